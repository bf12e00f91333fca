// Saving and loading: the file, the slot window and its questions, the menu
// items, and a game that goes on after a load exactly as it would have.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/save_file.hpp"
#include "shell/state_description.hpp"
#include "interaction/items.hpp"
#include "shell/saves.hpp"
#include "shell/windows.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

using savefile::Fault;
using Sound = HeadlessBackend::Sound;

// Matches only a fragment of the player-facing message, so the checks hold however the wording
// around the key phrase grows.
bool Has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// A save's text with its checksum made right again, as a careful hand-editor would.
std::string Resign(std::string text) {
    // Cuts at the last "checksum: ", so the CRC is taken over exactly the text before the checksum
    // line; that is why a Set-edited save fails on the edited value and not on its checksum.
    const size_t last = text.rfind("checksum: ");
    text.resize(last);
    char sum[16];
    // %08x writes eight zero-padded lowercase hex digits, which fits in sum[16] with the
    // terminator; the cast gives %x the unsigned it expects.
    std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(savefile::Crc32(text)));
    return text + "checksum: " + sum + "\n";
}

// The line "key: ..." replaced by `line` (empty: removed), re-signed.
std::string EditLine(const std::string& text, const std::string& key, const std::string& line) {
    // Searching with a leading newline anchors the key at the start of a line, so a key is not
    // found inside a value or inside a longer key. The header line is never matched this way. The
    // EXPECT names any key that is not found.
    const size_t at = text.find("\n" + key + ": ");
    EXPECT_NE(at, std::string::npos) << key;
    // Traced on "a\nk: 1\nb\n" with key "k": at is 1 and end is 6, so the result is "a\n" + line +
    // "\n" + "b\n".
    const size_t end = text.find('\n', at + 1);
    // An empty line drops the field, as the "a field missing" case uses. A line with an embedded
    // newline inserts several lines, as the "a key twice" case uses.
    std::string out = text.substr(0, at + 1) + (line.empty() ? "" : line + "\n") + text.substr(end + 1);
    return Resign(out);
}
// Values go in verbatim, so a text value must bring its own quotes, as in Set(good, "name",
// "\"Front Lobby\"").
std::string Set(const std::string& text, const std::string& key, const std::string& value) {
    return EditLine(text, key, key + ": " + value);
}

// Everything a player can see or click in the main window.
struct Look {
    // The whole main-window element list is compared, so any visible difference after a load fails
    // the test.
    std::vector<Element> elements;
    // The two music marks are read from the menu checks, and lights is whether the main window's
    // DFTimer is running.
    bool musicOn, musicOff, lights;
    std::string key;
    // The defaulted comparison checks every member in declaration order, including each Element.
    bool operator==(const Look&) const = default;
};
Look LookOf(const Game& g) {
    return {g.Main().elements, g.MenuChecked(menuMusicOn), g.MenuChecked(menuMusicOff),
            g.Main().timers[DFTimer].enabled, StateKey(g)};
}

// The name and time are fixed so the text only depends on the booted game, which stands in the
// lobby.
std::string LobbySave() {
    Harness h;
    h.Boot();
    return MakeSaveText(h.g, "Front Lobby", "2026-12-13 21:45");
}

// ---------------------------------------------------------------- the file

TEST(SaveFile, AGoodSaveReadsBack) {
    const std::string text = LobbySave();
    // rfind(prefix, 0) returns 0 only when the text starts with the prefix, so the header, the
    // format and the name must be the first three lines in that order.
    EXPECT_EQ(text.rfind("Rocco Velvet saved game\nformat: 1\nname: \"Front Lobby\"\n", 0), 0u);
    const CheckedSave c = CheckSave(text);
    ASSERT_TRUE(c.ok()) << c.problem;
    EXPECT_EQ(c.name, "Front Lobby");
    EXPECT_EQ(c.when, "2026-12-13 21:45");
    EXPECT_EQ(c.state.CurrentRoom, RoomLobby);
    // A freshly booted game carries nothing.
    EXPECT_TRUE(c.items.empty());
}

TEST(SaveFile, TextsSurviveQuotesBackslashesAndLineBreaks) {
    Harness h;
    h.Boot();
    // The name mixes an apostrophe, quotes and backslashes, and the message below adds a line
    // break, so escaping and unescaping are both exercised.
    const std::string name = "Rocco's \"big\" night \\o/";
    h.g.SetCaption(Comments, "Line one\nline \"two\"");
    const CheckedSave c = CheckSave(MakeSaveText(h.g, name, "now"));
    ASSERT_TRUE(c.ok()) << c.problem;
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.message, "Line one\nline \"two\"");
}

// Each case pairs one kind of damage with its fault class and a phrase of the message, so
// different damage is checked to be classified and explained differently.
TEST(SaveFile, BadFilesAreToldApart) {
    const std::string good = LobbySave();
    struct Case {
        const char* what;
        std::string text;
        Fault fault;
        const char* says;  // a piece of what the player is told
    };
    // Changing the value without Resign leaves the old checksum, so only the checksum check can
    // catch it.
    std::string flipped = good;
    // "CurrentRoom: " is 13 characters, so the offset lands on the value's digit. This relies on
    // the lobby save holding "CurrentRoom: 2".
    flipped[flipped.find("CurrentRoom: 2") + 13] = '3';  // edited without fixing the checksum
    std::string crlf;
    // Only the line ends change, with \r inserted before each \n.
    for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The cases run from framing faults (empty, cut, foreign, oversized, newer format) through
    // corruption to single bad values. The Set and EditLine cases are re-signed, so each trips
    // only on its edit. "far too big" is one byte over kMaxBytes.
    const Case cases[] = {
        {"empty file", "", Fault::Truncated, "empty"},
        {"cut in the first line", good.substr(0, 10), Fault::Truncated, "cut short"},
        {"cut in the middle", good.substr(0, good.size() / 2), Fault::Truncated, "cut short"},
        {"last byte missing", good.substr(0, good.size() - 1), Fault::Truncated, "cut short"},
        {"checksum line missing", good.substr(0, good.rfind("checksum: ")), Fault::Truncated, "cut short"},
        {"a picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", Fault::NotASave, "isn't a saved game"},
        {"a text file", "Dear diary,\ntonight I met a girl.\n", Fault::NotASave, "isn't a saved game"},
        {"far too big", std::string(savefile::kMaxBytes + 1, 'x'), Fault::TooBig, "too big"},
        {"from a newer game", Set(good, "format", "2"), Fault::FutureVersion, "newer version"},
        {"format zero", Set(good, "format", "0"), Fault::Corrupt, "format"},
        {"format not a number", Set(good, "format", "one"), Fault::Corrupt, "format"},
        {"edited, checksum not fixed", flipped, Fault::Corrupt, "checksum"},
        {"line ends changed", crlf, Fault::Corrupt, "line ends"},
        {"something after the checksum", good + "HasRose: 1\n", Fault::Corrupt, "after its checksum"},
        {"not a key: value line", EditLine(good, "HasRose", "HasRose=1"), Fault::Corrupt, "line"},
        {"an unterminated text", Set(good, "name", "\"Front Lobby"), Fault::Corrupt, "garbled text"},
        {"a key twice", EditLine(good, "HasRose", "HasRose: 0\nHasRose: 1"), Fault::BadValue, "twice"},
        {"a field missing", EditLine(good, "HasRose", ""), Fault::BadValue, "\"HasRose\" is missing"},
        {"an unknown key", EditLine(good, "HasRose", "HasRose: 0\nInfiniteMoney: 1"), Fault::BadValue,
         "\"InfiniteMoney\" is not something a save holds"},
        {"a room out of range", Set(good, "CurrentRoom", "14"), Fault::BadValue, "\"CurrentRoom\" is out of range"},
        {"a flag of 2", Set(good, "HasRing", "2"), Fault::BadValue, "\"HasRing\" is out of range"},
        {"a huge number", Set(good, "ItemCount", "-99999"), Fault::BadValue, "out of range"},
        {"a number in quotes", Set(good, "CurrentRoom", "\"2\""), Fault::BadValue, "should be a number"},
        {"an unknown item", Set(good, "Inv(1).caption", "\"Banana\""), Fault::BadValue, "doesn't know"},
        {"a name that is not text", Set(good, "name", "7"), Fault::BadValue, "\"name\" is not a proper text"},
        {"a name of broken UTF-8", Set(good, "name", "\"\xc3(\""), Fault::BadValue, "not a proper text"},
    };
    for (const Case& c : cases) {
        const CheckedSave got = CheckSave(c.text);
        // Printing the case name and the problem identifies which case failed.
        EXPECT_EQ(got.fault, c.fault) << c.what << ": " << got.problem;
        EXPECT_TRUE(Has(got.problem, c.says)) << c.what << ": " << got.problem;
    }
}

TEST(SaveFile, EveryCutOfASaveIsRefused) {
    // Harness{} is never booted; the save is only used for its framing.
    const std::string good = MakeSaveText(Harness{}.g, "x", "y");  // a save of any game frames the same
    // Every prefix from the empty text up to one byte short must be refused. The full text itself
    // is not tried.
    for (size_t n = 0; n < good.size(); ++n) {
        const CheckedSave c = CheckSave(good.substr(0, n));
        // ASSERT stops at the first accepted cut, naming its length.
        ASSERT_FALSE(c.ok()) << "cut at " << n;
        ASSERT_FALSE(c.problem.empty());
    }
}

// Every edit below keeps each value in its own range, but the combination cannot arise from play,
// so only the cross-field checks can refuse it.
TEST(SaveFile, GamesThatPlayCannotReachAreRefused) {
    // A save of the bar, ring and coupon in the pockets.
    Harness h;
    h.Boot();
    h.Use(LobbyCan);
    h.Take(Ring);
    h.GoTo(RoomStreet);
    h.Use(StrMan);
    h.GoTo(RoomBar);
    // The cases rely on this save carrying exactly two items, the ring and the coupon, which is
    // why ItemCount 3 overcounts and a second "Diamond Ring" repeats an item.
    const std::string good = MakeSaveText(h.g, "At the bar", "now");
    // The untouched save must be accepted, so each case's refusal comes from its one edit.
    ASSERT_TRUE(CheckSave(good).ok()) << CheckSave(good).problem;
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // The last case nests two Sets, each re-signing. Together they make the close-up disagree with
    // whether the girl is present.
    const Case cases[] = {
        {"more items counted than carried", Set(good, "ItemCount", "3"), "pockets"},
        {"an item given without counting it", Set(good, "Inv(3).caption", "\"Rose\""), "pockets"},
        {"the same item twice", Set(good, "Inv(2).caption", "\"Diamond Ring\""), "twice"},
        {"the hand past the pockets", Set(good, "SelectedSlot", "4"), "hand"},
        {"the ring carried but never found", Set(good, "HasRing", "0"), "Diamond Ring"},
        {"the suit without fresh breath", Set(good, "WearingNewSuit", "1"), "suit"},
        {"the game already won", Set(good, "GameWon", "1"), "won"},
        {"halfway through a restart", Set(good, "RestartPhase", "1"), "restart"},
        {"in the middle of a conversation", Set(good, "CmdNext.visible", "1"), "conversation"},
        {"a room that shows another room's window", Set(good, "CurrentRoom", "5"), "window doesn't fit"},
        {"the bar girl hidden while she is there", Set(good, "BarGirl.visible", "0"), "BarGirl.visible"},
        {"the trash can in two places", Set(good, "LobbyCan.left", "4000"), "LobbyCan.left"},
        {"the music mark against the music", Set(good, "menuMusicOn.checked", "0"), "menuMusicOn.checked"},
        {"a close-up of a girl who has gone", Set(Set(good, "CurrentRoom", "13"), "BarGirlPresent", "0"),
         "doesn't add up"},
    };
    for (const Case& c : cases) {
        const CheckedSave got = CheckSave(c.text);
        // Fault::Inconsistent rather than BadValue confirms the range checks passed.
        EXPECT_EQ(got.fault, Fault::Inconsistent) << c.what << ": " << got.problem;
        EXPECT_TRUE(Has(got.problem, c.says)) << c.what << ": " << got.problem;
    }
}

TEST(SaveFile, NamesAreCleanedForTheLabel) {
    // Blanks at both ends are trimmed.
    EXPECT_EQ(CleanSaveName("  Friday Fever  "), "Friday Fever");
    // Each newline and tab becomes one space.
    EXPECT_EQ(CleanSaveName("two\nlines\there"), "two lines here");
    // A name of blanks only cleans to empty, which the saving tests show is replaced by the
    // scene's name.
    EXPECT_EQ(CleanSaveName("   "), "");
    // Fifty characters are cut to kSaveNameMax.
    EXPECT_EQ(CleanSaveName(std::string(50, 'a')), std::string(kSaveNameMax, 'a'));
    // Thirty characters, not thirty bytes, and never half a character.
    const std::string e = "\xc3\xa9";  // é
    std::string many;
    // Each é is two bytes, so 40 of them are 80 bytes. The result must be kSaveNameMax whole
    // characters, that is 2*kSaveNameMax bytes with no dangling lead byte.
    for (int i = 0; i < 40; ++i) many += e;
    std::string thirty;
    for (int i = 0; i < kSaveNameMax; ++i) thirty += e;
    EXPECT_EQ(CleanSaveName(many), thirty);
}

// ---------------------------------------------------------------- the menu

TEST(SaveMenu, OnlyWhereThePlayerIsFreeToAct) {
    Harness h;
    // Saving and loading must be enabled together, so one lambda checks both items.
    auto allowed = [&] { return h.g.Main().menuItems[menuSave].enabled && h.g.Main().menuItems[menuLoad].enabled; };
    // Start without Boot leaves the start window up, where the shell itself refuses saving.
    h.g.Start();
    EXPECT_FALSE(h.g.shell().SavingAllowed()) << "start window";
    h.Boot();
    EXPECT_TRUE(allowed()) << "the lobby";
    // The captions are pinned so the enabled checks are known to read the right menu items.
    ASSERT_EQ(h.g.Main().menuItems[menuSave].caption, "Save Game...");
    ASSERT_EQ(h.g.Main().menuItems[menuLoad].caption, "Load Game...");
    EXPECT_EQ(h.g.Main().menuItems[menuRestart].caption, "Restart Game");

    // Under a message box.
    struct Seen {
        Harness* h;
        std::vector<bool> enabled;
    } seen{&h, {}};
    // The hook takes a context pointer instead of captures, so the lambda captures nothing and
    // reaches the harness through Seen. It records the save item's state each time a box is shown.
    h.be.duringBox = [](void* ctx) {
        auto* s = static_cast<Seen*>(ctx);
        s->enabled.push_back(s->h->g.Main().menuItems[menuSave].enabled);
    };
    h.be.duringBoxCtx = &seen;
    h.Use(LobbyCan);  // "Taken!"-style box
    // Cleared so that later boxes in this test append nothing.
    h.be.duringBox = nullptr;
    ASSERT_FALSE(seen.enabled.empty());
    // Only the first recorded box matters: the one raised by using the can.
    EXPECT_FALSE(seen.enabled[0]) << "under a message box";
    EXPECT_TRUE(allowed()) << "after the box";

    // While a conversation pages; an idle close-up is fine.
    h.GoTo(RoomBar);
    h.Use(BarGirl);
    EXPECT_TRUE(allowed()) << "idle close-up";
    h.Talk(CloseBargirl);
    EXPECT_FALSE(allowed()) << "conversation paging";
    // With the item disabled, choosing it must not open the slots window.
    h.Menu(menuSave);
    EXPECT_FALSE(h.g.F(FormId::FrmSlots).loaded);
    h.PageToEnd();
    EXPECT_TRUE(allowed()) << "after the conversation";

    // Another window open.
    h.Menu(menuRef);
    EXPECT_FALSE(allowed()) << "help window";
    h.g.ClickAt(FormId::FrmHelp, 0, 0);
    h.g.Click(FormId::FrmHelp, ReturnButtonOf(h.g.F(FormId::FrmHelp)));
    EXPECT_TRUE(allowed());

    // A confirmed restart, before the new game has started.
    h.be.answers.push_back(BoxAnswer::Yes);
    h.Menu(menuRestart);
    EXPECT_FALSE(allowed()) << "restarting";
    // Two ResetTimer ticks are needed before the new game lets the player act again.
    h.TickMain(ResetTimer);
    h.TickMain(ResetTimer);
    EXPECT_TRUE(allowed());
}

TEST(SaveMenu, NotOnTheEndingWindow) {
    Harness h;
    std::string why;
    ASSERT_TRUE(PlayShortestPath(h, &why)) << why;
    // After the ending, both the shell and the menu item refuse saving.
    EXPECT_FALSE(h.g.shell().SavingAllowed());
    EXPECT_FALSE(h.g.Main().menuItems[menuSave].enabled);
}

// ---------------------------------------------------------------- saving

TEST(Saving, AsksANameOfferingTheSceneAndWritesTheSlot) {
    Harness h;
    h.Boot();
    h.GoTo(RoomStreet);
    h.Menu(menuSave);
    const Form& w = h.g.F(FormId::FrmSlots);
    ASSERT_TRUE(w.loaded);
    EXPECT_TRUE(w.modal);
    EXPECT_EQ(w.caption, "Save Game");
    EXPECT_EQ(w.elements[SlotLabel(3)].caption, "Slot 3: empty\nNothing saved here yet.");
    // The slot is empty, so the name is asked straight away. The offered default is the scene's
    // name, after a line break in the prompt.
    h.ClickSlotsElement(SlotLabel(3));
    ASSERT_EQ(h.be.asked.size(), 1u);
    EXPECT_TRUE(Has(h.be.asked[0].text, "\nStreet Outside the Club")) << h.be.asked[0].text;
    // Either no box or an OK box: a Yes/No overwrite question must not appear for an empty slot.
    EXPECT_TRUE(h.be.boxes.empty() || h.be.boxes.back().kind == BoxKind::Ok) << "no question for an empty slot";
    EXPECT_EQ(h.be.BoxTitles().back(), "Saved!");
    EXPECT_TRUE(Has(h.be.boxes.back().text, "slot 3"));
    EXPECT_FALSE(w.loaded);
    ASSERT_TRUE(h.be.slots.count(3));
    const CheckedSave c = CheckSave(h.be.slots[3]);
    ASSERT_TRUE(c.ok()) << c.problem;
    EXPECT_EQ(c.name, "Street Outside the Club");
    // The time saved is the backend clock's text.
    EXPECT_EQ(c.when, h.be.clock);

    // The window lists it next time.
    h.Menu(menuLoad);
    // The same slots window is reused for loading, with a new caption.
    EXPECT_EQ(w.caption, "Load Game");
    EXPECT_EQ(w.elements[SlotLabel(3)].caption,
              "Slot 3: Street Outside the Club\nWhere: Street Outside the Club\nCarrying: nothing but charm\n"
              "Saved: 2026-12-13 21:45");
    // The slot picture is the scene's picture. An empty slot has none.
    EXPECT_EQ(w.elements[SlotShot(3)].picture, "street.jpg");
    EXPECT_EQ(w.elements[SlotShot(2)].picture, "");
    h.ClickSlotsElement(kSlotsReturn);
    EXPECT_FALSE(w.loaded);
}

TEST(Saving, ACloseUpIsNamedForItsGirlShownByHerPlaceAndLoadsBackIntoHerCloseUp) {
    struct Row {
        int place;
        E figure;
        int closeUp;
        const char* name;
        // The picture shows the place she is met in, not the close-up's own background.
        const char* picture;  // the slot's picture: the place she is met in
        E girl;
    };
    const Row rows[] = {
        {RoomBar, BarGirl, RoomBargirl, "Close-Up: Girl at the Bar", "bar.jpg", CloseBargirl},
        {RoomDance, DFgirl1, RoomGirl1, "Close-Up: Girl in Red", "dance.bmp", CloseGirl1},
    };
    for (const Row& r : rows) {
        Harness h;
        h.Boot();
        h.GoTo(r.place);
        h.Use(r.figure);
        ASSERT_EQ(h.g.s.CurrentRoom, r.closeUp) << r.name;
        // An empty name takes the name offered for the scene.
        h.SaveTo(4, "");  // the name offered
        h.Menu(menuLoad);
        const Form& w = h.g.F(FormId::FrmSlots);
        EXPECT_TRUE(Has(w.elements[SlotLabel(4)].caption, std::string("Slot 4: ") + r.name + "\nWhere: " + r.name))
            << w.elements[SlotLabel(4)].caption;
        EXPECT_EQ(w.elements[SlotShot(4)].picture, r.picture) << r.name;
        h.ClickSlotsElement(kSlotsReturn);

        // Leaving the close-up and walking away makes the load change both the room and the
        // background.
        h.ClickEl(DownButton2);
        h.GoTo(RoomStreet);
        h.LoadFrom(4);
        EXPECT_EQ(h.g.s.CurrentRoom, r.closeUp) << r.name;
        // Every close-up loads with the shared close.bmp background, and the right girl must be
        // shown on it.
        EXPECT_EQ(h.g.El(Background).picture, "close.bmp") << r.name;
        EXPECT_TRUE(h.Shown(r.girl)) << r.name;
        EXPECT_TRUE(InvariantViolations(h.g).empty()) << r.name;
    }
}

TEST(Saving, AsksBeforeOverwritingAndCancelsCleanly) {
    Harness h;
    h.Boot();
    h.SaveTo(1, "First");
    const std::string first = h.be.slots[1];
    h.GoTo(RoomBar);

    // No to the question: the old save stays, the window stays open.
    h.be.boxes.clear();
    h.Menu(menuSave);
    h.be.answers.push_back(BoxAnswer::No);
    // Clicking the slot's picture acts like clicking its label.
    h.ClickSlotsElement(SlotShot(1));
    ASSERT_EQ(h.be.boxes.size(), 1u);
    EXPECT_EQ(h.be.boxes[0].title, "Overwrite?");
    EXPECT_EQ(h.be.boxes[0].text, "Slot 1 already holds \"First\".  Save over it?");
    EXPECT_EQ(h.be.slots[1], first);
    // After a No, the only name asked so far is the one from SaveTo.
    EXPECT_TRUE(h.be.asked.size() == 1u) << "the name is not asked after a No";
    EXPECT_TRUE(h.g.F(FormId::FrmSlots).loaded);

    // Yes, then cancel the name: still nothing written.
    h.be.answers.push_back(BoxAnswer::Yes);
    // A nullopt text answers the name prompt as a cancel.
    h.be.texts.push_back(std::nullopt);
    h.ClickSlotsElement(SlotLabel(1));
    EXPECT_EQ(h.be.slots[1], first);
    EXPECT_TRUE(h.g.F(FormId::FrmSlots).loaded);

    // Yes and a name made of blanks: the scene's name is used.
    h.be.answers.push_back(BoxAnswer::Yes);
    h.be.texts.push_back("   ");
    h.ClickSlotsElement(SlotLabel(1));
    EXPECT_FALSE(h.g.F(FormId::FrmSlots).loaded);
    // Blanks clean to an empty name, so the scene's name is used instead.
    EXPECT_EQ(CheckSave(h.be.slots[1]).name, "The Bar");
}

TEST(Saving, AFailedWriteSaysWhyAndKeepsTheWindow) {
    Harness h;
    h.Boot();
    // The backend refuses writes with this reason, which must reach the player's box.
    h.be.failWrites = "the disk is full";
    h.SaveTo(6, "Doomed");
    ASSERT_FALSE(h.be.boxes.empty());
    EXPECT_EQ(h.be.boxes.back().title, "Uh-oh!");
    EXPECT_TRUE(Has(h.be.boxes.back().text, "Slot 6")) << h.be.boxes.back().text;
    EXPECT_TRUE(Has(h.be.boxes.back().text, "the disk is full")) << h.be.boxes.back().text;
    // A failed write leaves no slot behind and keeps the window open for another try.
    EXPECT_FALSE(h.be.slots.count(6));
    EXPECT_TRUE(h.g.F(FormId::FrmSlots).loaded);
}

TEST(Saving, ADamagedSlotShowsAsDamagedAndCanBeSavedOver) {
    Harness h;
    h.Boot();
    // A save cut off in the middle of a key, so the slot label reports it as cut short.
    h.be.slots[5] = "Rocco Velvet saved game\nformat: 1\nCurrentRo";
    h.Menu(menuSave);
    const std::string label = h.g.F(FormId::FrmSlots).elements[SlotLabel(5)].caption;
    EXPECT_EQ(label, "Slot 5: DAMAGED\nThe file is cut short.\nSave over it to use the slot.");
    h.be.answers.push_back(BoxAnswer::Yes);
    h.ClickSlotsElement(SlotLabel(5));
    ASSERT_FALSE(h.be.boxes.empty());
    // Over a damaged save, the question is about the damage rather than a named save.
    EXPECT_TRUE(Has(h.be.boxes[0].text, "Slot 5 holds a damaged save.")) << h.be.boxes[0].text;
    // After the Yes the slot holds a complete, readable save.
    EXPECT_TRUE(CheckSave(h.be.slots[5]).ok());
}

// ---------------------------------------------------------------- loading

TEST(Loading, BadSlotsGetABoxNamingTheSlotAndTheGameGoesOn) {
    const std::string good = LobbySave();
    struct Case {
        const char* what;
        // An absent text leaves slot 4 unwritten, so the empty-slot box is expected.
        std::optional<std::string> text;  // nothing: an empty slot
        const char* title;
        const char* says;
    };
    const Case cases[] = {
        {"empty slot", std::nullopt, "Nothing Here!", "Slot 4 is empty."},
        {"truncated", good.substr(0, 200), "Damaged Save", "Slot 4 can't be loaded: the file is cut short."},
        {"not a save", "#!/bin/sh\nrm -rf /\n", "Damaged Save", "Slot 4 can't be loaded: it isn't a saved game"},
        {"future version", Set(good, "format", "9"), "Damaged Save", "newer version of the game (format 9"},
        {"corrupt", good.substr(0, 100) + "X" + good.substr(101), "Damaged Save", "checksum"},
        {"nonsense values", Set(good, "CurrentRoom", "99"), "Damaged Save", "\"CurrentRoom\" is out of range"},
        {"a game that doesn't add up", Set(good, "HasRose", "1"), "Damaged Save", "doesn't add up"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Boot();
        h.GoTo(RoomBar);
        // Taking the ashtray makes the game differ from the lobby save, so a wrongly applied load
        // would change the Look.
        h.Take(BarAshtray);
        if (c.text) h.be.slots[4] = *c.text;
        const Look before = LookOf(h.g);
        const std::string comments = h.Comments();
        h.be.ClearRecords();
        h.Menu(menuLoad);
        h.ClickSlotsElement(SlotLabel(4));
        ASSERT_EQ(h.be.boxes.size(), 1u) << c.what;
        EXPECT_EQ(h.be.boxes[0].title, c.title) << c.what;
        EXPECT_TRUE(Has(h.be.boxes[0].text, c.says)) << c.what << ": " << h.be.boxes[0].text;
        EXPECT_EQ(h.be.boxes[0].kind, BoxKind::Ok);
        EXPECT_TRUE(h.g.F(FormId::FrmSlots).loaded) << c.what << ": the window stays for another pick";
        // No sounds means no music was restarted, as happens on a successful load.
        EXPECT_TRUE(h.be.sounds.empty()) << c.what;
        h.ClickSlotsElement(kSlotsReturn);
        // Only after the window is closed is the game compared, including the comments line.
        EXPECT_EQ(LookOf(h.g), before) << c.what;
        EXPECT_EQ(h.Comments(), comments) << c.what;
    }
}

TEST(Loading, AsksFirstAndNoKeepsTheGame) {
    Harness h;
    h.Boot();
    h.SaveTo(2, "Lobby");
    h.GoTo(RoomDance);
    const Look before = LookOf(h.g);
    h.be.boxes.clear();
    h.Menu(menuLoad);
    h.be.answers.push_back(BoxAnswer::No);
    h.ClickSlotsElement(SlotLabel(2));
    ASSERT_EQ(h.be.boxes.size(), 1u);
    EXPECT_EQ(h.be.boxes[0].title, "Load?");
    EXPECT_EQ(h.be.boxes[0].text,
              "This will load \"Lobby\" from slot 2, and the game in progress will be lost.  Are you sure you want "
              "to do this?");
    EXPECT_EQ(h.be.boxes[0].kind, BoxKind::YesNo);
    EXPECT_TRUE(h.g.F(FormId::FrmSlots).loaded);
    h.ClickSlotsElement(kSlotsReturn);
    // The No leaves the game exactly as it was, with the window still open until Return.
    EXPECT_EQ(LookOf(h.g), before);
}

TEST(Loading, TheGameGoesOnExactlyAsSavedMusicAndLightsIncluded) {
    Harness h;
    h.Boot();
    h.Use(LobbyCan);
    h.Take(Ring);
    h.GoTo(RoomDance);
    // The tick moves the light show into a later phase, so the save must carry the phase as well
    // as the scene.
    h.TickMain(DFTimer);  // the blue phase
    // Looking sets a comment, which the load must also restore.
    h.Look(DFgirl1);
    const Look saved = LookOf(h.g);
    const std::string comments = h.Comments();
    h.SaveTo(7, "Dancing");

    // Somewhere else, music off, then back to the save.
    h.GoTo(RoomStreet);
    h.Menu(menuMusicOff);
    h.be.ClearRecords();
    h.LoadFrom(7);
    EXPECT_EQ(LookOf(h.g), saved);
    EXPECT_EQ(h.Comments(), comments);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
    // The save had the music on, so the load starts the dance theme looped, even though the music
    // was off before loading.
    EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{"dance.wav", true}}));
    EXPECT_TRUE(h.g.El(DFLights2).visible);
    h.TickMain(DFTimer);
    // The next tick steps on from the saved phase rather than restarting the show.
    EXPECT_TRUE(h.g.El(DFLights3).visible) << "the light show steps on from the saved phase";

    // A save made with the music off loads silent, with the mark on Music OFF.
    h.Menu(menuMusicOff);
    h.SaveTo(8, "Quiet");
    h.Menu(menuMusicOn);
    h.be.ClearRecords();
    h.LoadFrom(8);
    EXPECT_TRUE(h.g.MenuChecked(menuMusicOff));
    EXPECT_FALSE(h.g.s.MusicOn);
    // A music-off save loads with blank.wav looped and the mark on Music OFF; turning the music on
    // brings back the scene's theme.
    EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{"blank.wav", true}}));
    h.Menu(menuMusicOn);
    EXPECT_EQ(h.be.sounds.back(), (Sound{"dance.wav", true}));
}

TEST(Loading, SaveRestartLoadAtEveryStageStillReachesTheEnding) {
    Harness h;
    std::vector<std::string> stages;
    std::string why;
    // The callback runs at each named stage of the shortest path.
    const bool ok = PlayShortestPath(h, &why, [&](Harness& hh, const char* stage) {
        // At the ending window saving is refused, so that stage is skipped.
        if (!hh.g.shell().SavingAllowed()) return;  // the ending window
        const Look before = LookOf(hh.g);
        hh.SaveTo(1, stage);
        // The restart between save and load makes sure the load, not leftover state, restores the
        // game.
        hh.Restart();
        hh.LoadFrom(1);
        EXPECT_EQ(LookOf(hh.g), before) << stage;
        EXPECT_TRUE(InvariantViolations(hh.g).empty()) << stage;
        stages.push_back(stage);
    });
    EXPECT_TRUE(ok) << why;
    // At least ten stages must have been checked, so a path that ends early or skips the callback
    // cannot pass.
    EXPECT_GE(stages.size(), 10u);
}

TEST(Loading, AFolderStoreKeepsOneWholeFilePerSlot) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "rv-saves-test";
    // Cleared first so files from an earlier run cannot skew the file list.
    std::filesystem::remove_all(dir);
    Harness h;
    h.be.saveDir = dir.string();
    h.Boot();
    h.Use(LobbyCan);
    h.SaveTo(3, "Can moved");
    // Saving twice to slot 3 must replace the file, not add a second one.
    h.SaveTo(3, "Can moved again");
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(dir)) files.push_back(f.path().filename().string());
    // One whole file per slot, named by slot number.
    EXPECT_EQ(files, std::vector<std::string>{"slot3.sav"});
    const Look saved = LookOf(h.g);
    h.Restart();
    h.LoadFrom(3);
    EXPECT_EQ(LookOf(h.g), saved);
    // Removed again so repeated runs start clean.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rv::test
