// The thirteen scenes: what each Load procedure shows and each Unload procedure
// hides. Within one procedure the order of steps has no visible effect (the
// window repaints only after the handler), so the places share one routine.
#include <initializer_list>

#include "scenes/area_table.hpp"
#include "scenes/scene_map.hpp"
#include "scenes/scene_table.hpp"
#include "scenes/world.hpp"

namespace rv {

namespace {

enum class ArrowSet : std::uint8_t { Keep, Show, Hide };

using StateTest = bool (*)(const GameState&);

struct Conditional {
    E element;
    StateTest shownOnLoad;    // Load shows it when this holds
    StateTest hiddenOnUnload; // Unload hides it when this holds
};

struct PlaceRow {
    int room;
    const char* name;   // what the save slots call the place
    const char* picture;
    ArrowSet left, right, down;
    std::initializer_list<E> fixed;
    std::initializer_list<Conditional> conditional;
    bool lightShow = false;           // the light show runs while the place is shown
    bool arrowsBackOnLeaving = false;  // Unload sets the arrows again as Load does
};

bool TicketLies(const GameState& s) { return !s.HasLotteryTicket && !s.BarGirlPresent; }
bool BarGirlThere(const GameState& s) { return s.BarGirlPresent; }
bool RingLies(const GameState& s) { return !s.HasRing; }
bool Girl1There(const GameState& s) { return s.Girl1OnFloor; }
bool Girl2There(const GameState& s) { return s.Girl2OnFloor; }
// The rose man turns up for a man in a good suit, and leaves once he has
// handed over his rose; leaving the store front hides him whenever no rose
// has been given, suit or not.
bool RoseManWaits(const GameState& s) { return s.WearingNewSuit && !s.HasRose; }
bool NoRoseYet(const GameState& s) { return !s.HasRose; }
bool CouponManThere(const GameState& s) { return !s.HasDrinkCoupon; }
bool CardLies(const GameState& s) { return !s.HasCreditCard; }
bool MintsForSale(const GameState& s) { return !s.HasMints; }

using A = ArrowSet;
// clang-format off
const PlaceRow kPlaces[] = {
 // room            name                          picture        Left     Right    Down     fixed hotspots                                conditional hotspots (ticket before the girl)                  light show  arrows back
 {RoomBar,        "The Bar",                    "bar.jpg",      A::Hide, A::Show, A::Hide, {BarBartender, BarAshtray, BarPool, BarFront}, {{ticket, TicketLies, TicketLies}, {BarGirl, BarGirlThere, BarGirlThere}}, false,      false},
 {RoomLobby,      "Front Lobby",                "lobby.jpg",    A::Show, A::Show, A::Show, {LobbyCan},                                    {{Ring, RingLies, RingLies}},                                         false,      false},
 {RoomDance,      "Dance Floor",                "dance.bmp",    A::Show, A::Hide, A::Hide, {},                                            {{DFgirl1, Girl1There, Girl1There}, {DFgirl2, Girl2There, Girl2There}}, true,       false},
 {RoomDrugstoreA, "Outside the 24-Hour Store",  "dsfront.jpg",  A::Hide, A::Show, A::Hide, {DSdoor},                                      {{RoseMan, RoseManWaits, NoRoseYet}},                                 false,      false},
 {RoomStreet,     "Street Outside the Club",    "street.jpg",   A::Show, A::Show, A::Hide, {StrDoor},                                     {{StrMan, CouponManThere, CouponManThere}},                           false,      false},
 {RoomClothing,   "Clothing Store",             "clothes.jpg",  A::Show, A::Show, A::Hide, {CSdoor},                                      {{creditcard, CardLies, CardLies}},                                   false,      false},
 {RoomLounge,     "Lounge Entrance",            "lounge.bmp",   A::Show, A::Hide, A::Hide, {Ldoor, Ldoorman},                             {},                                                                   false,      false},
 {RoomDrugstoreB, "Inside the 24-Hour Store",   "dsinside.jpg", A::Hide, A::Hide, A::Show, {DSClerk, DSrack, DScounter, DSsign},          {{Mints, MintsForSale, MintsForSale}},                                false,      false},
 {RoomLoungeB,    "Inside the Lounge",          "lounge2.bmp",  A::Hide, A::Hide, A::Show, {Lgirl},                                       {},                                                                   false,      true},
};

struct CloseUpRow {
    int room;
    const char* name;         // what the save slots call the close-up
    E girl;
    ArrowSet left, right;     // as the close-up's Load sets them
    int home;                 // the place the close-up belongs to; its picture comes back on the way out
    bool homeShowsLeft;       // the close-up's Unload shows LeftButton (else hides it)
};

const CloseUpRow kCloseUps[] = {
 // room          name                          girl          Left     Right    home         Left shown on the way out
 {RoomGirl1,    "Close-Up: Girl in Red",      CloseGirl1,   A::Hide, A::Keep, RoomDance,   true},
 {RoomGirl2,    "Close-Up: Girl in Teal",     CloseGirl2,   A::Hide, A::Keep, RoomDance,   true},
 {RoomGirl3,    "Close-Up: Lounge Girl",      CloseGirl3,   A::Hide, A::Keep, RoomLoungeB, false},
 {RoomBargirl,  "Close-Up: Girl at the Bar",  CloseBargirl, A::Keep, A::Hide, RoomBar,     false},
};
// clang-format on

const PlaceRow* FindPlace(int room) {
    for (const PlaceRow& row : kPlaces)
        if (row.room == room) return &row;
    return nullptr;
}

const CloseUpRow* FindCloseUp(int room) {
    for (const CloseUpRow& row : kCloseUps)
        if (row.room == room) return &row;
    return nullptr;
}

}  // namespace

std::string BackgroundOf(int room) {
    if (const PlaceRow* row = FindPlace(room)) return row->picture;
    if (FindCloseUp(room)) return kCloseUpPicture;
    return "";
}

int HomeOf(int room) {
    const CloseUpRow* row = FindCloseUp(room);
    return row ? row->home : room;
}

std::string PlaceName(int room) {
    if (const PlaceRow* row = FindPlace(room)) return row->name;
    if (const CloseUpRow* row = FindCloseUp(room)) return row->name;
    return "";
}

namespace {
void SetArrow(Stage& st, E arrow, ArrowSet how) {
    if (how == ArrowSet::Show) st.Show(arrow);
    else if (how == ArrowSet::Hide) st.Hide(arrow);
}
}  // namespace

void World::ChangeScene(int to) {
    const AreaRow& from = AreaOf(s.CurrentRoom);
    const AreaRow& into = AreaOf(to);
    const bool newArea = &from != &into;
    // The scene left closes before the old theme stops: Dawn's close-up puts
    // the dance floor's picture back as it closes, and only then does the
    // club's music stop for the drive to the store. Leaving a place asks
    // nothing of the machine, so for a door the order makes no difference.
    UnloadScene(s.CurrentRoom);
    if (newArea && into.silencedOnEntry) StopSound();
    LoadScene(to);
    if (newArea) PlayAreaMusic(into.theme);
}

void World::LoadScene(int room) {
    if (const PlaceRow* row = FindPlace(room)) {
        LoadBackground(row->picture);
        s.CurrentRoom = static_cast<std::int16_t>(room);
        SetArrow(stage_, LeftButton, row->left);
        SetArrow(stage_, RightButton, row->right);
        SetArrow(stage_, DownButton, row->down);
        for (E e : row->fixed) Show(e);
        for (const Conditional& c : row->conditional)
            if (c.shownOnLoad(s)) Show(c.element);
        if (row->lightShow) LightShowStart();
        return;
    }
    if (const CloseUpRow* row = FindCloseUp(room)) {
        LoadBackground(kCloseUpPicture);
        s.CurrentRoom = static_cast<std::int16_t>(room);
        SelectVerb(VerbLook);
        SetArrow(stage_, LeftButton, row->left);
        SetArrow(stage_, RightButton, row->right);
        Show(DownButton2);
        Show(row->girl);
        Show(Dialog1);
        Show(Dialog2);
    }
}

void World::UnloadScene(int room) {
    if (const PlaceRow* row = FindPlace(room)) {
        if (row->lightShow) LightShowStop();
        for (E e : row->fixed) Hide(e);
        for (const Conditional& c : row->conditional)
            if (c.hiddenOnUnload(s)) Hide(c.element);
        if (row->arrowsBackOnLeaving) {
            SetArrow(stage_, LeftButton, row->left);
            SetArrow(stage_, RightButton, row->right);
            SetArrow(stage_, DownButton, row->down);
        }
        return;
    }
    if (const CloseUpRow* row = FindCloseUp(room)) {
        LoadBackground(BackgroundOf(row->home));
        s.CurrentRoom = static_cast<std::int16_t>(row->home);
        if (row->homeShowsLeft) Show(LeftButton);
        else Hide(LeftButton);
        Hide(DownButton2);
        Hide(row->girl);
        Hide(Dialog1);
        Hide(Dialog2);
    }
}

namespace {
ArrowShown Shown(ArrowSet a) {
    return a == ArrowSet::Show ? ArrowShown::Show : a == ArrowSet::Hide ? ArrowShown::Hide : ArrowShown::Keep;
}
}  // namespace

std::vector<SceneInfo> SceneTable() {
    std::vector<SceneInfo> out;
    for (const PlaceRow& row : kPlaces) {
        SceneInfo info{row.room, row.picture, Shown(row.left), Shown(row.right), Shown(row.down), {}};
        for (E e : row.fixed) info.objects.push_back({e, true});
        for (const Conditional& c : row.conditional) info.objects.push_back({c.element, false});
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<CloseUpInfo> CloseUpTable() {
    std::vector<CloseUpInfo> out;
    for (const CloseUpRow& row : kCloseUps) out.push_back({row.room, row.girl, row.home});
    return out;
}

}  // namespace rv
