// Saving and loading. A save is written through the game's one description of
// its state (shell/state_description), so whatever the description holds a
// save holds; loading reads every field back by name and believes none of it
// until the whole game it describes has been checked.
#include "shell/saves.hpp"

#include <map>
#include <set>

#include "interaction/items.hpp"
#include "scenes/scene_map.hpp"
#include "scenes/world.hpp"
#include "shell/shell.hpp"
#include "shell/state_description.hpp"
#include "shell/windows.hpp"

namespace rv {

namespace {

using savefile::Entry;
using savefile::Fault;

// ---------------------------------------------------------------- texts

namespace say {
// These are the captions and box titles of the slot window and its messages; the wording switches
// on slotsSaving_.
constexpr const char* SaveCaption = "Save Game";
constexpr const char* LoadCaption = "Load Game";
constexpr const char* SaveHeading = txt::saving::SaveHeading;
constexpr const char* LoadHeading = txt::saving::LoadHeading;
constexpr const char* SaveHint = txt::saving::SaveHint;
constexpr const char* LoadHint = txt::saving::LoadHint;
constexpr const char* NameTitle = "Name Your Save";
constexpr const char* NameText = "What shall we call this one?";
constexpr const char* OverwriteTitle = "Overwrite?";
constexpr const char* SavedTitle = "Saved!";
constexpr const char* SaveFailedTitle = "Uh-oh!";
constexpr const char* EmptyTitle = "Nothing Here!";
constexpr const char* DamagedTitle = "Damaged Save";
constexpr const char* LoadTitle = "Load?";
// SlotLabelText puts this after "Carrying:" when a save holds no items.
constexpr const char* NothingCarried = "nothing but charm";
}  // namespace say

// Gives the lower-case slot name for use inside a sentence, e.g. Slot(3) gives "slot 3"; the
// capitalised "Slot 3" forms are built where they are used.
std::string Slot(int slot) { return "slot " + std::to_string(slot); }

// ---------------------------------------------------------------- scratch games

// A backend for games that only exist to be checked: no sound, no windows.
class NullBackend : public Backend {
public:
    void PlaySound(const std::string&, bool) override {}
    // Picture loading hands back the file name itself, so a scratch game still records which
    // picture each scene asked for.
    std::string LoadPictureFile(const std::string& file) override { return file; }
    // A scratch game answers No to every question and Ok to a plain notice, so it never agrees to
    // anything.
    BoxAnswer ShowMessageBox(const std::string&, const std::string&, BoxKind kind) override {
        return kind == BoxKind::Ok ? BoxAnswer::Ok : BoxAnswer::No;
    }
    void ShowWindow(FormId, bool) override {}
    void CloseWindow(FormId) override {}
    void Refresh(const Forms&) override {}
    void EndProgram() override {}
};

// The parts of a game that make a new one, for comparing a save's window
// with the window a new game would show.
struct ScratchGame {
    // Member order matters: members are built in declaration order, and each is made from the ones
    // above it (the stage from the backend, the world from the stage, the shell from both).
    NullBackend nb;
    Stage stage{nb, MakeForm};
    World world{stage};
    Shell shell{stage, world};
};

// Walks the text one sequence at a time. The lead byte gives the number of continuation bytes and
// the top bits of the code point, and each continuation byte adds six bits. Example: C3 A9 gives
// more 1 and cp 0x03, then (0x03 << 6) | 0x29 = 0xE9, which passes because 0xE9 is at least 0x80.
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int more = 0;
        unsigned cp = 0;
        // A byte below 0x80 is a whole character on its own.
        if (c < 0x80) { ++i; continue; }
        // A continuation byte in lead position, or a byte from F8 up, falls through to the final
        // else and fails.
        if ((c & 0xE0) == 0xC0) { more = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { more = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { more = 3; cp = c & 0x07; }
        else return false;
        // The last byte of the sequence, at i + more, must still lie inside the text.
        if (i + more >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past the last code point.
        if ((more == 1 && cp < 0x80) || (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += more + 1;
    }
    return true;
}

// True only for the nine item names listed here; any other pocket caption, including the blank "
// ", is not an item.
bool IsItem(const std::string& s) {
    for (const char* n : {item::Coupon, item::Wine, item::Ticket, item::WinTicket, item::Mints, item::CreditCard,
                          item::Ring, item::Rose, item::LoungePass})
        if (s == n) return true;
    return false;
}

// The rules of the story that every game in play keeps, as the first one a
// game breaks; empty if it keeps them all.
std::string StoryRuleBroken(const Stage& g) {
    // The checks run from the most basic outward. Each failure is a lower-case phrase that the
    // label and the boxes complete into a sentence.
    const GameState& s = g.s;
    // RoomBar and VerbLook serve as the lowest room and verb ids, so any value below them names no
    // room or no verb.
    if (s.CurrentRoom < RoomBar) return "it doesn't say where Rocco is";
    if (s.CurrentVerb < VerbLook) return "it doesn't say which verb is chosen";
    if (s.GameWon || g.F(FormId::FrmEnd).loaded) return "the game in it is already won";
    // Either mark of a restart in progress fails: the phase that shows the Loading picture, or the
    // reset timer still running.
    if (s.RestartPhase == 1 || g.Main().timers[ResetTimer].enabled) return "it was made halfway through a restart";
    if (g.El(CmdNext).visible || g.El(CmdOK).visible) return "it was made in the middle of a conversation";

    // The pockets: the first ItemCount slots hold items, each once, the rest nothing.
    std::set<std::string> held;
    // Slots 1 to ItemCount must each hold a different item and the rest the blank " ". For
    // example, ItemCount 2 with Ring, Rose, " " passes, but Ring, " ", Rose fails at slot 2.
    for (int i = 1; i <= 6; ++i) {
        const std::string& c = g.Caption(Inv(i));
        if (i <= s.ItemCount) {
            if (!IsItem(c)) return "the pockets don't match the number of items";
            if (!held.insert(c).second) return "Rocco carries the same thing twice";
        } else if (c != " ") {
            return "the pockets don't match the number of items";
        }
    }
    // Together these make SelectedSlot 0 exactly when ItemCount is 0; otherwise it names one of
    // the filled slots.
    if (s.SelectedSlot > s.ItemCount) return "the item in hand isn't in the pockets";
    if (s.ItemCount > 0 && s.SelectedSlot == 0) return "Rocco carries things but has none of them in hand";
    if (s.CurrentVerb == VerbInventory && s.SelectedSlot == 0) return "the item verb is chosen with nothing in hand";

    // What is carried agrees with how far the story has come.
    struct Need {
        const char* item;
        bool ok;
    };
    // Each carried item must still be held by the story's flags. For example, the coupon is gone
    // once the wine is ordered, and the wine once the bar girl has left. Items not carried are not
    // checked.
    const Need needs[] = {
        {item::Coupon, s.HasDrinkCoupon && !s.WineOrdered},
        {item::Wine, s.WineOrdered && s.BarGirlPresent},
        {item::Ticket, s.HasLotteryTicket && !s.HasMints},
        {item::WinTicket, s.HasLotteryTicket && !s.HasMints},
        {item::Mints, s.HasMints && !s.BreathFresh},
        {item::CreditCard, s.HasCreditCard && !s.WearingNewSuit},
        {item::Ring, s.HasRing},
        {item::Rose, s.HasRose},
        {item::LoungePass, s.HasRing && !s.Girl2OnFloor},
    };
    for (const Need& n : needs)
        if (held.count(n.item) && !n.ok) return std::string("the ") + n.item + " in the pockets doesn't fit the story";

    // The puzzle chain runs in one order.
    if (s.WearingNewSuit && !s.BreathFresh) return "Rocco wears the new suit without fresh breath";
    if (s.BreathFresh && !s.HasMints) return "Rocco's breath is fresh without any mints";
    if (s.HasMints && !s.HasLotteryTicket) return "Rocco has the mints without the lottery ticket";
    if (!s.BarGirlPresent && !s.WineOrdered) return "the bar girl has left without her wine";
    if (s.WineOrdered && !s.HasDrinkCoupon) return "the wine was ordered without the coupon";
    if (s.HasRose && !s.WearingNewSuit) return "Rocco has the rose without the new suit";

    // A close-up needs its girl; the lounge needs the doorman's leave.
    if (s.CurrentRoom == RoomGirl1 && !s.Girl1OnFloor) return "the close-up shows a girl who has left";
    if (s.CurrentRoom == RoomGirl2 && !s.Girl2OnFloor) return "the close-up shows a girl who has left";
    if (s.CurrentRoom == RoomBargirl && !s.BarGirlPresent) return "the close-up shows a girl who has left";
    if ((s.CurrentRoom == RoomLoungeB || s.CurrentRoom == RoomGirl3) && !s.DoormanAdmits)
        return "Rocco is inside the lounge without the doorman's leave";
    return {};
}

// The window as play leaves it for this story: the room's scene as its Load
// procedure shows it, the pockets, the two things that puzzles move, the music
// marks. The light show's phase is the one thing taken as it was saved.
std::string WindowRuleBroken(const Stage& g) {
    const GameState& s = g.s;
    // The scratch game starts as a new game with the lobby unloaded, so its window shows no scene
    // before the saved state goes in.
    ScratchGame scratch;
    Stage& h = scratch.stage;
    scratch.shell.NewGame();
    scratch.world.UnloadScene(RoomLobby);
    // The saved flags go in before any scene loads, because the rows' conditional hotspots are
    // shown or hidden by them.
    h.s = s;
    for (int i = 1; i <= 6; ++i) {
        h.SetCaption(Inv(i), g.Caption(Inv(i)));
        h.SetEnabled(Inv(i), i <= s.ItemCount);
        h.SetBorder(Inv(i), i == s.SelectedSlot ? 1 : 0);
    }
    h.SetCaption(CmdInv, s.SelectedSlot > 0 ? g.Caption(Inv(s.SelectedSlot)) : " ");
    h.SetEnabled(CmdInv, s.ItemCount > 0);
    // Each element a puzzle moves sits at its moved position when its flag is set, and at its
    // designed position otherwise.
    for (const MovedPlace& m : kMovedPlaces) h.MoveLeft(m.element, s.*m.moved ? m.left : DesignedLeft(m.element));
    const int home = HomeOf(s.CurrentRoom);
    // For a close-up, the home place is loaded and then unloaded first. The arrows the close-up
    // keeps are then the ones the home place set, as they are in play.
    if (home != s.CurrentRoom) {
        scratch.world.LoadScene(home);
        scratch.world.UnloadScene(home);
    }
    scratch.world.LoadScene(s.CurrentRoom);
    h.s = s;  // a close-up's Load chooses LOOK; the save says what was chosen
    // The light show's phase is not in the state, so the saved lights must match one of three
    // phases. In phase p+1 exactly the lights at k = p and k = p+3 are on, e.g. phase 1 shows
    // DFLights1 and DFfloorRed. The saved lights are then copied in.
    if (s.CurrentRoom == RoomDance) {
        const E lights[] = {DFLights1, DFLights2, DFLights3, DFfloorRed, DFfloorBlue, DFfloorGreen};
        int phase = 0;
        for (int p = 0; p < 3; ++p) {
            bool match = true;
            for (int k = 0; k < 6; ++k) match = match && g.El(lights[k]).visible == (k % 3 == p);
            if (match) phase = p + 1;
        }
        if (!phase) return "the dance floor's lights are in no phase of the light show";
        for (E e : lights) h.SetVisible(e, g.El(e).visible);
    }
    h.SetMenuChecked(menuMusicOn, s.MusicOn);
    h.SetMenuChecked(menuMusicOff, !s.MusicOn);
    // A restart leaves its loading picture hidden and disabled.
    h.SetEnabled(Loading, s.RestartPhase == 0);

    // The first pass records each expected value, with an empty name for fields that aren't live.
    // The second pass walks the same fields in the same order, so want[i] pairs with the i-th
    // saved field, and only the first live field that differs is named.
    std::vector<std::pair<std::string, int>> want;
    ReadStateFields(h, [&](const StateField& f, int v) { want.emplace_back(f.live ? f.name : "", v); });
    std::string broken;
    size_t i = 0;
    ReadStateFields(g, [&](const StateField& f, int v) {
        const auto& [name, expected] = want[i++];
        if (broken.empty() && f.live && !name.empty() && v != expected) broken = f.name;
    });
    if (!broken.empty()) return "the window doesn't fit the story (" + broken + ")";
    return {};
}

// Builds a failing result that carries only the fault and its lower-case reason.
CheckedSave Failed(Fault fault, std::string problem) {
    CheckedSave c;
    c.fault = fault;
    c.problem = std::move(problem);
    return c;
}

// Keys appear in problem texts in double quotes, e.g. "name" is missing.
std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

}  // namespace

// ---------------------------------------------------------------- names

std::string SceneName(int room) {
    // A room that is neither a place nor a close-up reads as Nowhere in Particular.
    const std::string name = PlaceName(room);
    return name.empty() ? "Nowhere in Particular" : name;
}

// A close-up's slot picture is its home place's background, not the shared close-up backdrop.
std::string ScenePictureOf(int room) { return BackgroundOf(HomeOf(room)); }

// Control characters become spaces. If the result is still not valid UTF-8, every byte from 0x80
// up becomes '?', so a broken sequence never reaches the save.
std::string CleanSaveName(std::string_view typed) {
    std::string s;
    for (char c : typed) s.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c);
    if (!ValidUtf8(s)) {
        std::string ascii;
        for (char c : s) ascii.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        s = ascii;
    }
    // A name of only spaces, or nothing at all, comes back empty; SaveToSlot then uses the scene
    // name instead.
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    // At most kSaveNameMax characters, never cutting one in half.
    int chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (++chars > kSaveNameMax) {
            s.resize(i);
            break;
        }
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string SlotLabelText(int slot, const CheckedSave* save, bool empty) {
    const std::string head = "Slot " + std::to_string(slot) + ": ";
    // A missing save reads as an empty slot too.
    if (empty || !save) return head + "empty\nNothing saved here yet.";
    if (!save->ok()) {
        std::string why = save->problem;
        // Only an ASCII lower-case first letter is raised, so a reason starting with anything else
        // stays as it is.
        if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 'a' + 'A');
        return head + "DAMAGED\n" + why + ".\nSave over it to use the slot.";
    }
    std::string items;
    for (const std::string& it : save->items) items += (items.empty() ? "" : ", ") + it;
    if (items.empty()) items = say::NothingCarried;
    return head + save->name + "\nWhere: " + SceneName(save->state.CurrentRoom) + "\nCarrying: " + items +
           "\nSaved: " + save->when;
}

// ---------------------------------------------------------------- writing and reading

std::string MakeSaveText(const Stage& g, const std::string& name, const std::string& when) {
    // The three texts go first as quoted entries, then every state field in the order
    // ReadStateFields gives them.
    std::vector<Entry> entries = {
        {"name", name, true},
        {"saved", when, true},
        {"message", g.Caption(Comments), true},
    };
    ReadStateFields(g, [&](const StateField& f, int v) {
        // A named field inside its range is written as its quoted name, e.g. value 2 with lo 0
        // writes valueNames[2]. Any other value is written as an unquoted number, which CheckSave
        // rejects for a named field.
        if (!f.valueNames.empty() && v >= f.lo && v <= f.hi)
            entries.push_back({f.name, f.valueNames[v - f.lo], true});
        else
            entries.push_back({f.name, std::to_string(v), false});
    });
    return savefile::Write(entries);
}

// Checks in stages and returns the first failure: the framing, the three texts, every state field,
// no unknown keys, then the story and window rules.
CheckedSave CheckSave(std::string_view text) {
    const savefile::Parsed parsed = savefile::Read(text);
    if (parsed.fault != Fault::None) return Failed(parsed.fault, parsed.detail);

    std::map<std::string, const Entry*, std::less<>> byKey;
    // If a key repeats, the later entry wins, because each one overwrites the map slot.
    for (const Entry& e : parsed.entries) byKey[e.key] = &e;
    std::set<std::string, std::less<>> used;

    CheckedSave out;
    // The three texts of the save itself.
    struct Text {
        const char* key;
        size_t maxBytes;
        bool lineBreaks;
        std::string* into;
    };
    // The name allows four bytes per character, the longest UTF-8 sequence, so any name
    // CleanSaveName keeps fits. Only the message may hold line breaks.
    const Text texts[] = {
        {"name", 4 * kSaveNameMax, false, &out.name},
        {"saved", 40, false, &out.when},
        {"message", 2000, true, &out.message},
    };
    for (const Text& t : texts) {
        const auto it = byKey.find(t.key);
        if (it == byKey.end()) return Failed(Fault::BadValue, Quoted(t.key) + " is missing");
        const Entry& e = *it->second;
        if (!e.quoted || e.value.size() > t.maxBytes || !ValidUtf8(e.value) ||
            (!t.lineBreaks && e.value.find('\n') != std::string::npos))
            return Failed(Fault::BadValue, Quoted(t.key) + " is not a proper text");
        *t.into = e.value;
        used.insert(t.key);
    }
    // An empty message becomes the single space, the blank caption used for empty texts.
    if (out.message.empty()) out.message = " ";

    // Every field of the game, by name, each in its range.
    NullBackend nb;
    // The fields go into a scratch stage, so the game in play is untouched until ApplySave.
    Stage scratch(nb, MakeForm);
    std::string why;
    const bool written = WriteStateFields(scratch, [&](const StateField& f, int& v) {
        // Each failure stores lo - 1, one below the field's range, and records its reason in why;
        // a later failure replaces an earlier reason.
        const int bad = f.lo - 1;
        const auto it = byKey.find(f.name);
        if (it == byKey.end()) {
            why = Quoted(f.name) + " is missing";
            v = bad;
            return;
        }
        used.insert(f.name);
        const Entry& e = *it->second;
        // A named field must hold one of its quoted names, and its value is lo plus that name's
        // index, e.g. the third name with lo 0 gives 2.
        if (!f.valueNames.empty()) {
            v = bad;
            if (e.quoted)
                for (size_t i = 0; i < f.valueNames.size(); ++i)
                    if (e.value == f.valueNames[i]) v = f.lo + static_cast<int>(i);
            if (v == bad) why = Quoted(f.name) + " holds something the game doesn't know";
        } else if (e.quoted) {
            why = Quoted(f.name) + " should be a number";
            v = bad;
        } else {
            v = std::stoi(e.value);  // at most six digits: the framing made sure
            if (v < f.lo || v > f.hi) {
                why = Quoted(f.name) + " is out of range";
                v = bad;
            }
        }
        // Every field's number is kept in field order; ApplySave writes them back by position.
        out.values.push_back(v);
    });
    if (!written) return Failed(Fault::BadValue, why.empty() ? "a value is out of range" : why);
    // A key that neither the texts nor the fields used makes the save invalid.
    for (const Entry& e : parsed.entries)
        if (!used.count(e.key)) return Failed(Fault::BadValue, Quoted(e.key) + " is not something a save holds");

    // Together the fields must make a game that play can reach.
    std::string broken = StoryRuleBroken(scratch);
    // The window check, which builds a whole scratch game, runs only on a state that already
    // passes the story rules.
    if (broken.empty()) broken = WindowRuleBroken(scratch);
    if (!broken.empty()) return Failed(Fault::Inconsistent, "the game in it doesn't add up: " + broken);

    out.state = scratch.s;
    // The pocket captions are collected in slot order for the slot label.
    for (int i = 1; i <= scratch.s.ItemCount; ++i) out.items.push_back(scratch.Caption(Inv(i)));
    return out;
}

bool ApplySave(World& world, const CheckedSave& save) {
    if (!save.ok()) return false;
    Stage& g = world.stage();
    size_t i = 0;
    const bool written = WriteStateFields(g, [&](const StateField& f, int& v) {
        // The values are matched to fields by position; any field past the end of the list gets lo
        // - 1.
        v = i < save.values.size() ? save.values[i] : f.lo - 1;
        ++i;
    });
    if (!written) return false;
    g.SetCaption(Comments, save.message);
    if (g.Main().timers[DFTimer].enabled) {
        // The light show steps on from the loaded phase, a full interval later.
        g.EnableTimer(g.Main(), DFTimer, false);
        g.EnableTimer(g.Main(), DFTimer, true);
    }
    // No scene is loaded here: the window comes from the saved fields, which CheckSave matched
    // against what the room's Load shows. Only the music has to be started.
    world.PlayAreaMusic(World::AreaTrack(g.s.CurrentRoom));
    return true;
}

// ---------------------------------------------------------------- the game's side

bool Shell::SavingAllowed() const {
    const Form& m = Main();
    // On the live game these mirror the save checks: any extra window (the ending among them), a
    // won game, a restart in progress or a paging conversation blocks saving.
    if (stage_.Ended() || !m.loaded || stage_.BoxOpen()) return false;
    for (const Form& f : stage_.AllForms())
        if (f.loaded && f.id != FormId::MainForm) return false;  // start, ending, information or slot window
    if (s.GameWon || s.RestartPhase == 1 || m.timers[ResetTimer].enabled) return false;
    if (El(CmdNext).visible || El(CmdOK).visible) return false;  // a conversation pages
    return true;
}

void Shell::UpdateSaveMenu() {
    const bool allowed = SavingAllowed();
    // Save and Load are always enabled or disabled together.
    Main().menuItems[menuSave].enabled = allowed;
    Main().menuItems[menuLoad].enabled = allowed;
}

void Shell::menuSave_Click() {
    // The check is repeated at the click, so a click does nothing when saving isn't allowed,
    // whatever state the menu shows.
    if (SavingAllowed()) OpenSlotsWindow(true);
}

void Shell::menuLoad_Click() {
    if (SavingAllowed()) OpenSlotsWindow(false);
}

void Shell::OpenSlotsWindow(bool saving) {
    // slotsSaving_ must be set before filling, because the captions and the later slot click both
    // read it.
    slotsSaving_ = saving;
    FillSlotsWindow();
    OpenWindow(FormId::FrmSlots, true);
}

void Shell::FillSlotsWindow() {
    Form& f = F(FormId::FrmSlots);
    f.caption = slotsSaving_ ? say::SaveCaption : say::LoadCaption;
    f.elements[LblSlotsHeading].caption = slotsSaving_ ? say::SaveHeading : say::LoadHeading;
    f.elements[LblSlotsHint].caption = slotsSaving_ ? say::SaveHint : say::LoadHint;
    // Every slot is read and fully checked each time the window fills. An unreadable file shows as
    // damaged, an empty one as empty, and only a save that passes gets a scene picture.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const SlotRead read = stage_.Machine().ReadSlot(slot);
        // For an empty slot the default result stays as it is; SlotLabelText ignores it because
        // empty is passed.
        CheckedSave save;
        if (read.state == SlotRead::State::Unreadable)
            save = Failed(Fault::Corrupt, "the file can't be read (" + read.problem + ")");
        else if (read.state == SlotRead::State::Ok)
            save = CheckSave(read.text);
        const bool empty = read.state == SlotRead::State::Empty;
        f.elements[SlotLabel(slot)].caption = SlotLabelText(slot, &save, empty);
        f.elements[SlotShot(slot)].picture =
            !empty && save.ok() ? stage_.Machine().LoadPictureFile(ScenePictureOf(save.state.CurrentRoom)) : "";
    }
}

void Shell::LeaveSlots() { UnloadWindow(FormId::FrmSlots); }

void Shell::SlotsWindowClick(int element) {
    // A click on an element that isn't a slot gives 0 and is ignored.
    const int slot = SlotOfElement(element);
    if (!slot) return;
    if (slotsSaving_) SaveToSlot(slot);
    else LoadFromSlot(slot);
}

void Shell::SaveToSlot(int slot) {
    const SlotRead read = stage_.Machine().ReadSlot(slot);
    // Any slot that isn't empty asks before it is overwritten; an unreadable or failing save is
    // described as damaged.
    if (read.state != SlotRead::State::Empty) {
        const CheckedSave old = read.state == SlotRead::State::Ok ? CheckSave(read.text) : CheckedSave{};
        const std::string text =
            read.state == SlotRead::State::Ok && old.ok()
                ? "Slot " + std::to_string(slot) + " already holds \"" + old.name + "\".  Save over it?"
                : "Slot " + std::to_string(slot) + " holds a damaged save.  Save over it?";
        if (ShowMessageBox(text, say::OverwriteTitle, BoxKind::YesNo) != BoxAnswer::Yes) return;
    }
    // The scene name is offered as the default, and it is also used when the typed name cleans
    // down to nothing.
    const auto typed = stage_.AskText(say::NameText, say::NameTitle, SceneName(s.CurrentRoom), kSaveNameMax);
    // If the player cancels, nothing is written and the slot window stays open.
    if (!typed) return;  // cancelled: the slot window stays open
    std::string name = CleanSaveName(*typed);
    if (name.empty()) name = SceneName(s.CurrentRoom);

    const std::string text = MakeSaveText(stage_, name, stage_.Machine().LocalTime());
    std::string problem;
    // On a failed write the window stays open and is filled again, so it shows what the slot holds
    // now.
    if (!stage_.Machine().WriteSlot(slot, text, &problem)) {
        ShowMessageBox("Slot " + std::to_string(slot) + " could not be saved: " + problem +
                           ".  Nothing was changed; try again, or pick another slot.",
                       say::SaveFailedTitle);
        FillSlotsWindow();
        return;
    }
    // The slot window closes before the confirmation box appears.
    UnloadWindow(FormId::FrmSlots);
    ShowMessageBox("Your night so far is safe in " + Slot(slot) + ".  Smooth move, Rocco.", say::SavedTitle);
}

void Shell::LoadFromSlot(int slot) {
    const SlotRead read = stage_.Machine().ReadSlot(slot);
    const std::string which = "Slot " + std::to_string(slot);
    // The window is filled again after each refusal, so its label agrees with what was just read.
    if (read.state == SlotRead::State::Empty) {
        ShowMessageBox(which + " is empty.  There's nothing in it to load but dust.", say::EmptyTitle);
        FillSlotsWindow();
        return;
    }
    const CheckedSave save = read.state == SlotRead::State::Ok
                                 ? CheckSave(read.text)
                                 : Failed(Fault::Corrupt, "the file can't be read (" + read.problem + ")");
    if (!save.ok()) {
        ShowMessageBox(which + " can't be loaded: " + save.problem + ".  Your game goes on just as it was.",
                       say::DamagedTitle);
        FillSlotsWindow();
        return;
    }
    // Nothing in the game changes until the player agrees; answering No leaves the slot window
    // open.
    if (ShowMessageBox("This will load \"" + save.name + "\" from " + Slot(slot) +
                           ", and the game in progress will be lost.  Are you sure you want to do this?",
                       say::LoadTitle, BoxKind::YesNo) != BoxAnswer::Yes)
        return;
    // The slot window is unloaded before the saved fields are written into the live stage.
    UnloadWindow(FormId::FrmSlots);
    ApplySave(world_, save);
}

}  // namespace rv
