#include "tests/support/harness.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "interaction/items.hpp"
#include "shell/windows.hpp"

namespace rv::test {

namespace {
int CentreX(const Element& e) { return CentrePixel(e).x; }
int CentreY(const Element& e) { return CentrePixel(e).y; }
}  // namespace

void Harness::Boot() {
    g.Start();
    for (int i = 0; i < 4; ++i) g.Tick(FormId::FrmStart, EventTimer);
    const Element& start = g.F(FormId::FrmStart).elements[cmdStart];
    g.ClickAt(FormId::FrmStart, CentreX(start), CentreY(start));
    g.Tick(FormId::FrmStart, Timer2);
    g.Tick(FormId::FrmStart, Timer2);
}

void Harness::ClickEl(E e) {
    const Element& el = g.El(e);
    g.ClickAt(FormId::MainForm, CentreX(el), CentreY(el));
}

void Harness::MoveOver(E e) {
    const Element& el = g.El(e);
    g.MoveAt(FormId::MainForm, CentreX(el), CentreY(el));
}

void Harness::MoveOverScene() {
    const Element& bg = g.El(Background);
    g.MoveAt(FormId::MainForm, TwipsToPixels(bg.left) + 1, TwipsToPixels(bg.top) + 1);
}

void Harness::Verb(int verb) {
    const int button = ButtonOfVerb(verb);
    if (button >= 0) ClickEl(static_cast<E>(button));
}

int Harness::SlotOf(const std::string& name) const {
    for (int i = 1; i <= g.s.ItemCount; ++i)
        if (g.Caption(Inv(i)) == name) return i;
    return 0;
}

void Harness::Give(const std::string& name, E target) {
    Verb(VerbTake);
    if (const int slot = SlotOf(name)) ClickEl(Inv(slot));
    ClickEl(target);
}

void Harness::PageToEnd() {
    for (int guard = 0; guard < 40 && Shown(CmdNext); ++guard) ClickEl(CmdNext);
    if (Shown(CmdOK)) ClickEl(CmdOK);
}

void Harness::Restart() {
    be.answers.push_back(BoxAnswer::Yes);
    Menu(menuRestart);
    TickMain(ResetTimer);
    TickMain(ResetTimer);
}

void Harness::ClickSlotsElement(int element) {
    const Element& el = g.F(FormId::FrmSlots).elements[element];
    g.ClickAt(FormId::FrmSlots, CentreX(el), CentreY(el));
}

void Harness::SaveTo(int slot, const std::string& name) {
    Menu(menuSave);
    if (!g.F(FormId::FrmSlots).loaded) return;
    be.answers.push_back(BoxAnswer::Yes);
    if (!name.empty()) be.texts.push_back(name);
    ClickSlotsElement(SlotLabel(slot));
    be.answers.clear();
    be.texts.clear();
}

void Harness::LoadFrom(int slot) {
    Menu(menuLoad);
    if (!g.F(FormId::FrmSlots).loaded) return;
    be.answers.push_back(BoxAnswer::Yes);
    ClickSlotsElement(SlotLabel(slot));
    be.answers.clear();
    // A load that was refused leaves the window open; close it.
    if (g.F(FormId::FrmSlots).loaded) ClickSlotsElement(kSlotsReturn);
}

void Harness::MeetJennifer(const char* item) {
    g.s.DoormanAdmits = true;
    Verb(VerbLook);
    g.inventory().AddItem(item);
    GoTo(RoomLoungeB);
    Use(Lgirl);
    Talk(CloseGirl3);
    PageToEnd();
}

void Harness::GoTo(int room) {
    // The map: the club west to east bar, lobby, dance floor; the street west to
    // east store front, outside the club, clothing store, lounge front; the store
    // and the lounge are entered from their fronts.
    static const std::map<int, int> kClubX{{RoomBar, 0}, {RoomLobby, 1}, {RoomDance, 2}};
    static const std::map<int, int> kStreetX{
        {RoomDrugstoreA, 0}, {RoomStreet, 1}, {RoomClothing, 2}, {RoomLounge, 3}};
    const bool wantClub = kClubX.count(room) > 0;
    int front = room;  // the place to walk to along the club or the street
    if (room == RoomDrugstoreB) front = RoomDrugstoreA;
    if (room == RoomLoungeB) front = RoomLounge;
    for (int guard = 0; guard < 20 && g.s.CurrentRoom != room; ++guard) {
        const int here = g.s.CurrentRoom;
        if (here == RoomDrugstoreB || here == RoomLoungeB) {
            ClickEl(DownButton);
        } else if (kClubX.count(here) && !wantClub) {
            if (here == RoomLobby) ClickEl(DownButton);
            else ClickEl(here == RoomBar ? RightButton : LeftButton);
        } else if (kStreetX.count(here) && wantClub) {
            if (here == RoomStreet) Use(StrDoor);
            else ClickEl(kStreetX.at(here) < 1 ? RightButton : LeftButton);
        } else if (here == front) {
            Use(room == RoomDrugstoreB ? DSdoor : Ldoor);
            if (g.s.CurrentRoom == here) return;  // the door stays shut
        } else {
            const auto& xs = wantClub ? kClubX : kStreetX;
            if (!xs.count(here)) return;  // a close-up: not walkable
            ClickEl(xs.at(here) < xs.at(front) ? RightButton : LeftButton);
        }
    }
}

const std::vector<E>& AllHotspots() {
    static const std::vector<E> all{
        BarBartender, BarFront, BarAshtray, BarPool, BarGirl, ticket, LobbyCan, Ring, DFgirl1, DFgirl2,
        StrDoor, StrMan, CSdoor, creditcard, RoseMan, Ldoor, Ldoorman, Lgirl, DSdoor, DSClerk,
        DScounter, DSsign, DSrack, Mints, CloseGirl1, CloseGirl2, CloseGirl3, CloseBargirl};
    return all;
}

std::vector<E> Harness::VisibleHotspots() const {
    std::vector<E> out;
    for (E e : AllHotspots())
        if (g.El(e).visible) out.push_back(e);
    return out;
}

namespace {

// What each room shows, worked out from the story's flags: the reference the
// invariant compares the window with.
std::set<E> ExpectedHotspots(const GameState& s) {
    std::set<E> e;
    switch (s.CurrentRoom) {
        case RoomBar:
            e = {BarBartender, BarFront, BarAshtray, BarPool};
            if (s.BarGirlPresent) e.insert(BarGirl);
            else if (!s.HasLotteryTicket) e.insert(ticket);
            break;
        case RoomLobby:
            e = {LobbyCan};
            if (!s.HasRing) e.insert(Ring);
            break;
        case RoomDance:
            if (s.Girl1OnFloor) e.insert(DFgirl1);
            if (s.Girl2OnFloor) e.insert(DFgirl2);
            break;
        case RoomDrugstoreA:
            e = {DSdoor};
            if (s.WearingNewSuit && !s.HasRose) e.insert(RoseMan);
            break;
        case RoomStreet:
            e = {StrDoor};
            if (!s.HasDrinkCoupon) e.insert(StrMan);
            break;
        case RoomClothing:
            e = {CSdoor};
            if (!s.HasCreditCard) e.insert(creditcard);
            break;
        case RoomLounge: e = {Ldoor, Ldoorman}; break;
        case RoomDrugstoreB:
            e = {DSClerk, DScounter, DSsign, DSrack};
            if (!s.HasMints) e.insert(Mints);
            break;
        case RoomLoungeB: e = {Lgirl}; break;
        case RoomGirl1: e = {CloseGirl1}; break;
        case RoomGirl2: e = {CloseGirl2}; break;
        case RoomGirl3: e = {CloseGirl3}; break;
        case RoomBargirl: e = {CloseBargirl}; break;
        default: break;
    }
    return e;
}

const char* ScenePicture(int room) {
    static const char* kPictures[] = {"", "bar.jpg", "lobby.jpg", "dance.bmp", "dsfront.jpg", "street.jpg",
                                      "clothes.jpg", "lounge.bmp", "dsinside.jpg", "lounge2.bmp", "close.bmp",
                                      "close.bmp", "close.bmp", "close.bmp"};
    return room >= 1 && room <= 13 ? kPictures[room] : "";
}

bool IsItemName(const std::string& s) {
    for (const char* n : {item::Coupon, item::Wine, item::Ticket, item::WinTicket, item::Mints, item::CreditCard,
                          item::Ring, item::Rose, item::LoungePass})
        if (s == n) return true;
    return false;
}

}  // namespace

namespace {

// The start window, from its first title card to the moment it hands over to
// the main window: one picture at a time, in the order of the titles, and
// "START GAME" only under the title card once the cards have run.
void StartWindowViolations(const Game& g, const std::function<void(std::string)>& fail) {
    const Form& f = g.F(FormId::FrmStart);
    auto shown = [&](int e) { return f.elements[e].visible; };
    const bool titles = f.timers[EventTimer].enabled, leaving = f.timers[Timer2].enabled;
    const int phase = g.shell().TitlePhase;
    int pictures = 0;
    for (int e : {TitleLoad, Title1, Title2, Title3}) pictures += shown(e) ? 1 : 0;
    if (pictures > 1) fail("start window shows " + std::to_string(pictures) + " pictures at once");
    const Element& start = f.elements[cmdStart];
    if (start.visible != start.enabled) fail("\"START GAME\" shown but disabled, or hidden but enabled");
    if (titles && leaving) fail("title cards still running while the start window is leaving");
    if (titles) {
        static const int kCard[] = {-1, -1, Title1, Title2, Title3};
        if (phase < 1 || phase > 4) fail("title phase " + std::to_string(phase) + " while the cards run");
        else if (kCard[phase] >= 0 ? !shown(kCard[phase]) : pictures != 0)
            fail("title phase " + std::to_string(phase) + " shows the wrong card");
        if (start.visible) fail("\"START GAME\" shown before the title cards have run");
    } else if (leaving) {
        if (start.visible) fail("\"START GAME\" still shown after it was pressed");
        if (phase == 1 ? !shown(Title3) : phase == 2 ? !shown(TitleLoad) : true)
            fail("leaving the start window in phase " + std::to_string(phase) + " with the wrong picture");
    } else if (phase != 5 || !start.visible || !shown(Title3)) {
        fail("start window stopped without \"START GAME\" under the title card (phase " + std::to_string(phase) +
             ")");
    }
}

}  // namespace

std::vector<std::string> InvariantViolations(const Game& g) {
    std::vector<std::string> bad;
    auto fail = [&](std::string msg) { bad.push_back(std::move(msg)); };
    if (g.Ended()) return bad;
    const bool startOpen = g.F(FormId::FrmStart).loaded, mainOpen = g.F(FormId::MainForm).loaded;
    // One of the two, until the program ends: the start window hands over to
    // the main window in one tick, and nothing else may close either.
    if (startOpen == mainOpen)
        fail(startOpen ? "start window and main window open together" : "no window open and the program still running");
    if (startOpen) StartWindowViolations(g, fail);
    if (!mainOpen) return bad;
    const GameState& s = g.s;
    const bool ended = g.F(FormId::FrmEnd).loaded;
    const bool talking = g.El(CmdNext).visible || g.El(CmdOK).visible;
    const bool restarting = g.F(FormId::MainForm).timers[ResetTimer].enabled;

    // "OK!" lies behind "Next >>" and may stay enabled there while a new
    // conversation pages over it, but the player must never be able to reach
    // both: whatever clicks, keys or a screen reader can press is one of them.
    const bool next = g.El(CmdNext).visible && g.El(CmdNext).enabled;
    const bool ok = g.El(CmdOK).visible && g.El(CmdOK).enabled;
    if (next && ok && (Reachable(g.Main(), CmdOK) || !Reachable(g.Main(), CmdNext)))
        fail("\"Next >>\" and \"OK!\" can both be pressed");

    if (s.CurrentRoom < 1 || s.CurrentRoom > 13) fail("CurrentRoom out of range");
    if (s.CurrentVerb < 1 || s.CurrentVerb > 5) fail("CurrentVerb out of range");

    // The scene on display is the one CurrentRoom names (the ending leaves the
    // lounge on screen without its girl).
    if (!ended) {
        if (g.El(Background).picture != ScenePicture(s.CurrentRoom))
            fail("scene picture " + g.El(Background).picture + " does not belong to room " +
                 std::to_string(s.CurrentRoom));
        const std::set<E> want = ExpectedHotspots(s);
        for (E e : AllHotspots()) {
            const Element& el = g.El(e);
            const bool shown = el.visible && el.enabled;
            const bool hidden = !el.visible && !el.enabled;
            if (want.count(e) && !shown) fail(el.name + " should be shown in room " + std::to_string(s.CurrentRoom));
            if (!want.count(e) && !hidden) fail(el.name + " should be hidden in room " + std::to_string(s.CurrentRoom));
        }
        const bool closeUp = s.CurrentRoom >= RoomGirl1;
        if (g.El(Dialog1).visible != closeUp || g.El(Dialog2).visible != closeUp)
            fail("dialogue panel shown outside a close-up, or missing in one");
        if (!closeUp && g.El(DownButton2).visible) fail("return arrow shown outside a close-up");
        if (closeUp && !talking && !g.El(DownButton2).visible) fail("return arrow missing in an idle close-up");
        if (talking && g.El(DownButton2).visible) fail("return arrow shown during a conversation");
        const bool lightsOn = g.F(FormId::MainForm).timers[DFTimer].enabled;
        if (lightsOn != (s.CurrentRoom == RoomDance)) fail("light show timer does not match the dance floor");
        int lit = 0;
        for (E e : {DFLights1, DFLights2, DFLights3}) lit += g.El(e).visible ? 1 : 0;
        if (lit != (s.CurrentRoom == RoomDance ? 1 : 0)) fail("light strips: " + std::to_string(lit) + " visible");
    }

    // Inventory.
    if (s.ItemCount < 0 || s.ItemCount > 6) fail("ItemCount out of range");
    for (int i = 1; i <= 6; ++i) {
        const Element& slot = g.El(Inv(i));
        if (i <= s.ItemCount) {
            if (!IsItemName(slot.caption)) fail("slot " + std::to_string(i) + " holds '" + slot.caption + "'");
            if (!talking && !slot.enabled) fail("held slot " + std::to_string(i) + " disabled");
        } else {
            if (slot.caption != " " || slot.enabled) fail("empty slot " + std::to_string(i) + " not blank and off");
        }
        const bool framed = slot.borderStyle == 1;
        if (framed != (i == s.SelectedSlot)) fail("frame on slot " + std::to_string(i) + " is wrong");
    }
    if (s.SelectedSlot < 0 || s.SelectedSlot > s.ItemCount) fail("SelectedSlot out of range");
    if (s.ItemCount > 0 && s.SelectedSlot == 0) fail("items held but none in hand");
    if (!talking && g.El(CmdInv).enabled != (s.ItemCount > 0)) fail("inventory button enabled wrongly");
    const std::string held = s.SelectedSlot > 0 ? g.Caption(Inv(s.SelectedSlot)) : " ";
    if (g.Caption(CmdInv) != held) fail("inventory button shows '" + g.Caption(CmdInv) + "', hand holds '" + held + "'");
    if (s.ItemCount > 3) fail("more than three items held");

    // Verbs: the current one is cyan, the rest light grey.
    for (const VerbButton& b : kVerbButtons) {
        const auto& c = g.El(b.button).backColor;
        const Rgb want = b.verb == s.CurrentVerb ? kCyan : kLightGrey;
        if (!c || !(*c == want)) fail("verb button colour wrong for verb " + std::to_string(b.verb));
    }
    if (!talking && (!g.El(CmdLook).enabled || !g.El(CmdTake).enabled || !g.El(CmdUse).enabled))
        fail("a verb button is disabled outside a conversation");
    if (talking && (g.El(CmdLook).enabled || g.El(CmdTake).enabled || g.El(CmdUse).enabled || g.El(CmdInv).enabled))
        fail("a verb button is enabled during a conversation");
    if (!g.El(CmdTalk).enabled || !g.El(CmdExamine).enabled || !g.El(CmdSelf).enabled)
        fail("TALK, Examine Room or Examine Self disabled");

    // Music marks follow MusicOn (a confirmed restart switches the music off
    // before the new game switches it on again).
    if (!restarting) {
        if (g.MenuChecked(menuMusicOn) != s.MusicOn) fail("Music ON mark does not follow MusicOn");
        if (g.MenuChecked(menuMusicOff) == s.MusicOn) fail("Music OFF mark does not follow MusicOn");
    }
    if (s.BreathFresh == false && s.WearingNewSuit) fail("new suit with bad breath");
    return bad;
}

bool PlayShortestPath(Harness& h, std::string* why,
                      const std::function<void(Harness&, const char* stage)>& between) {
    auto check = [&](bool ok, const char* what) {
        if (!ok && why && why->empty()) *why = what;
        if (ok && between) between(h, what);
        return ok;
    };
    h.Boot();
    bool ok = check(h.g.s.CurrentRoom == RoomLobby, "boot ends in the lobby");
    // The ring behind the trash can.
    h.Use(LobbyCan);
    h.Take(Ring);
    ok &= check(h.SlotOf(item::Ring) > 0, "ring taken");
    // The coupon from the street man, the wine from the bartender.
    h.GoTo(RoomStreet);
    h.Use(StrMan);
    ok &= check(h.SlotOf(item::Coupon) > 0, "coupon received");
    h.GoTo(RoomBar);
    h.Give(item::Coupon, BarBartender);
    ok &= check(h.SlotOf(item::Wine) > 0, "wine ordered");
    // Chastity: talk first, then the wine; she leaves her ticket behind.
    h.Use(BarGirl);
    h.Talk(CloseBargirl);
    h.PageToEnd();
    h.Give(item::Wine, CloseBargirl);
    h.PageToEnd();
    ok &= check(h.g.s.CurrentRoom == RoomBar && h.Shown(ticket), "the bar girl left her ticket");
    h.Take(ticket);
    h.Verb(VerbUse);
    h.ClickEl(Inv(h.SlotOf(item::Ticket)));
    ok &= check(h.SlotOf(item::WinTicket) > 0, "ticket scratched");
    // The clerk trades the winning ticket for mints; eat them.
    h.GoTo(RoomDrugstoreB);
    h.Give(item::WinTicket, DSClerk);
    ok &= check(h.SlotOf(item::Mints) > 0, "mints received");
    h.Verb(VerbUse);
    h.ClickEl(Inv(h.SlotOf(item::Mints)));
    ok &= check(h.g.s.BreathFresh, "mints eaten");
    // The credit card lies in front of the clothing store.
    h.GoTo(RoomClothing);
    h.Take(creditcard);
    // Dawn: talk, then her card; she hands over the new suit.
    h.GoTo(RoomDance);
    h.Use(DFgirl1);
    h.Talk(CloseGirl1);
    h.PageToEnd();
    h.Give(item::CreditCard, CloseGirl1);
    h.PageToEnd();
    ok &= check(h.g.s.WearingNewSuit && h.g.s.CurrentRoom == RoomClothing, "new suit on");
    // Julia: talk, then her ring; Robbie hands over the lounge pass.
    h.GoTo(RoomDance);
    h.Use(DFgirl2);
    h.Talk(CloseGirl2);
    h.PageToEnd();
    h.Give(item::Ring, CloseGirl2);
    h.PageToEnd();
    ok &= check(h.SlotOf(item::LoungePass) > 0, "lounge pass received");
    // The rose man now waits in front of the store.
    h.GoTo(RoomDrugstoreA);
    h.Use(RoseMan);
    ok &= check(h.SlotOf(item::Rose) > 0, "rose received");
    // The pass for the doorman, then Jennifer.
    h.GoTo(RoomLounge);
    h.Give(item::LoungePass, Ldoorman);
    h.GoTo(RoomLoungeB);
    ok &= check(h.g.s.CurrentRoom == RoomLoungeB, "inside the lounge");
    h.Use(Lgirl);
    h.Talk(CloseGirl3);
    h.PageToEnd();
    h.Give(item::Rose, CloseGirl3);
    h.PageToEnd();
    ok &= check(h.g.F(FormId::FrmEnd).loaded, "ending window open");
    return ok;
}

}  // namespace rv::test
