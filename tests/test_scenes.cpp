// Scenes, walking, hover texts, music, the new game, Examine Room, the light show.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "interaction/items.hpp"
#include "scenes/room_texts.hpp"
#include "scenes/scene_map.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

using Sound = HeadlessBackend::Sound;

// Which of the three walking arrows show in the current scene. The fields are compared one at a
// time, so a failure names the arrow that differs.
struct Arrows {
    bool left, right, down;
};

// Reads the arrows through Harness::Shown in left, right, down order, the same order as the Arrows
// fields.
Arrows ArrowsOf(const Harness& h) { return {h.Shown(LeftButton), h.Shown(RightButton), h.Shown(DownButton)}; }

// Walks the whole map by arrow clicks. After each step it checks the room, which arrows show, the
// picture the backend loaded last, and the standing invariants.
TEST(Walking, WholeMapBothWaysShowsEachScenesArrowsAndObjects) {
    Harness h;
    h.Boot();
    struct Step {
        E arrow;
        int room;
        Arrows arrows;
        const char* picture;
    };
    // Lobby -> bar -> lobby -> dance -> lobby -> street -> store front -> street ->
    // clothing -> lounge front -> clothing -> street.
    const Step walk[] = {
        {LeftButton, RoomBar, {false, true, false}, "bar.jpg"},
        {RightButton, RoomLobby, {true, true, true}, "lobby.jpg"},
        {RightButton, RoomDance, {true, false, false}, "dance.bmp"},
        {LeftButton, RoomLobby, {true, true, true}, "lobby.jpg"},
        {DownButton, RoomStreet, {true, true, false}, "street.jpg"},
        {LeftButton, RoomDrugstoreA, {false, true, false}, "dsfront.jpg"},
        {RightButton, RoomStreet, {true, true, false}, "street.jpg"},
        {RightButton, RoomClothing, {true, true, false}, "clothes.jpg"},
        {RightButton, RoomLounge, {true, false, false}, "lounge.bmp"},
        {LeftButton, RoomClothing, {true, true, false}, "clothes.jpg"},
        {LeftButton, RoomStreet, {true, true, false}, "street.jpg"},
    };
    // Each step starts where the one before ended, so the table order is the route. A wrong room
    // stops the test at once, because every later row would then be measured from the wrong place.
    for (const Step& s : walk) {
        h.ClickEl(s.arrow);
        ASSERT_EQ(h.g.s.CurrentRoom, s.room);
        const Arrows a = ArrowsOf(h);
        EXPECT_EQ(a.left, s.arrows.left) << "room " << s.room;
        EXPECT_EQ(a.right, s.arrows.right) << "room " << s.room;
        EXPECT_EQ(a.down, s.arrows.down) << "room " << s.room;
        // pictures.back() is the newest picture load, so this proves that the click itself loaded
        // the scene's background.
        EXPECT_EQ(h.be.pictures.back(), s.picture);
        const auto bad = InvariantViolations(h.g);
        // gtest builds the streamed message only when the check fails, so bad.front() is read only
        // when bad holds at least one complaint.
        EXPECT_TRUE(bad.empty()) << "room " << s.room << ": " << bad.front();
    }
    // The doors: into the store and out again, into the club.
    h.GoTo(RoomDrugstoreB);
    // Inside the store no side arrow shows, only the down arrow, and all five store objects are
    // shown.
    EXPECT_EQ(h.g.s.CurrentRoom, RoomDrugstoreB);
    EXPECT_FALSE(h.Shown(LeftButton) || h.Shown(RightButton));
    EXPECT_TRUE(h.Shown(DownButton));
    EXPECT_TRUE(h.Shown(Mints) && h.Shown(DSClerk) && h.Shown(DSsign) && h.Shown(DSrack) && h.Shown(DScounter));
    // The down arrow inside the store leads to the storefront, not to the street.
    h.ClickEl(DownButton);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomDrugstoreA);
    // GoTo from the storefront to the lobby has to pass through the club door from the street.
    h.GoTo(RoomLobby);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLobby);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

// In a room whose table has no way for an arrow, clicking or hovering over that arrow must change
// nothing: not the room, not the sounds, not the message text.
TEST(Walking, ArrowWithoutARowDoesNothingAtAll) {
    Harness h;
    h.Boot();
    // DoormanAdmits is still false here, so GoTo stops at the lounge front, as the ASSERT pins
    // down.
    h.GoTo(RoomLoungeB);  // the door stays shut without the pass
    ASSERT_EQ(h.g.s.CurrentRoom, RoomLounge);
    // Make the hidden arrow clickable to prove the handler itself ignores it.
    h.g.Show(RightButton);
    // A known caption and sound count let the test see that neither the click nor the move touched
    // them.
    h.g.SetCaption(Comments, "before");
    const size_t sounds = h.be.sounds.size();
    h.ClickEl(RightButton);
    // Over an arrow that has a way, MoveOver would write that arrow's direction text; here
    // "before" must stay.
    h.MoveOver(RightButton);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLounge);
    EXPECT_EQ(h.be.sounds.size(), sounds);
    EXPECT_EQ(h.Comments(), "before");
}

// In each row's room, moving over the arrow shows its direction text. Other hotspots leave that
// text alone, and the scene or the bare window blanks it to a single space.
TEST(Hover, ArrowsNameTheWayAndTheSceneBlanksIt) {
    Harness h;
    h.Boot();
    struct Row {
        int room;
        E arrow;
        const char* text;
    };
    const Row rows[] = {
        {RoomLobby, LeftButton, "***GO TO THE BAR***"},
        {RoomLobby, RightButton, "***GO TO THE DANCE FLOOR***"},
        {RoomLobby, DownButton, "***EXIT CLUB, GO TO STREET***"},
        {RoomBar, RightButton, "***GO TO THE FRONT LOBBY***"},
        {RoomDance, LeftButton, "***GO TO THE FRONT LOBBY***"},
        {RoomStreet, LeftButton, "***GO WEST DOWN THE STREET***"},
        {RoomStreet, RightButton, "***GO EAST DOWN THE STREET***"},
        {RoomDrugstoreA, RightButton, "***GO EAST DOWN THE STREET***"},
        {RoomLounge, LeftButton, "***GO WEST DOWN THE STREET***"},
        {RoomDrugstoreB, DownButton, "***EXIT STORE, RETURN TO STREET***"},
    };
    for (const Row& r : rows) {
        h.GoTo(r.room);
        ASSERT_EQ(h.g.s.CurrentRoom, r.room);
        // The scene blanks the text first, so the arrow text checked next cannot be left over from
        // an earlier row.
        h.MoveOverScene();
        EXPECT_EQ(h.Comments(), " ");
        h.MoveOver(r.arrow);
        EXPECT_EQ(h.Comments(), r.text);
        // A move over a hotspot keeps the text; the bare window blanks it.
        h.MoveOver(CmdLook);
        EXPECT_EQ(h.Comments(), r.text);
        // A move at this raw main-window point, with no hotspot under it, blanks the text just as
        // the scene does.
        h.g.MoveAt(FormId::MainForm, 2, 440);
        EXPECT_EQ(h.Comments(), " ");
    }
}

// A click changes the room but keeps the arrow's hover text. Only a move over the scene clears it.
TEST(Hover, HoverTextStaysAfterTheClickUntilThePointerCrossesTheScene) {
    Harness h;
    h.Boot();
    h.MoveOver(LeftButton);
    h.ClickEl(LeftButton);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomBar);
    EXPECT_EQ(h.Comments(), "***GO TO THE BAR***");
    h.MoveOver(BarBartender);  // objects have no mouse-move behaviour
    EXPECT_EQ(h.Comments(), "***GO TO THE BAR***");
    h.MoveOverScene();
    EXPECT_EQ(h.Comments(), " ");
}

// The down arrow out of the club stops the music with blank.wav (flag false), then starts the
// street theme (flag true). With music off it starts blank.wav (flag true) instead. Either way
// there are exactly two sound calls.
TEST(Music, LeavingBuildingsByTheDownArrowWithMusicOnAndOff) {
    for (bool musicOn : {true, false}) {
        Harness h;
        h.Boot();
        if (!musicOn) h.Menu(menuMusicOff);
        h.be.ClearRecords();
        h.ClickEl(DownButton);
        const std::vector<Sound> want{{"blank.wav", false}, {musicOn ? "street.wav" : "blank.wav", true}};
        EXPECT_EQ(h.be.sounds, want) << "music " << musicOn;
        // Walking along the street keeps the theme playing: no sound calls.
        h.be.ClearRecords();
        h.ClickEl(LeftButton);
        h.ClickEl(RightButton);
        EXPECT_TRUE(h.be.sounds.empty());
    }
}

// The store door and the club door each play blank.wav first and then the new theme. The lounge
// door starts lounge.wav with no blank.wav before it.
TEST(Music, DoorsChangeTheThemeAndTheLoungeDoorDoesNotStopFirst) {
    Harness h;
    h.Boot();
    h.GoTo(RoomDrugstoreA);
    h.be.ClearRecords();
    h.Use(DSdoor);
    EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{"blank.wav", false}, {"store.wav", true}}));
    h.ClickEl(DownButton);
    h.GoTo(RoomStreet);
    h.be.ClearRecords();
    h.Use(StrDoor);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLobby);
    EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{"blank.wav", false}, {"dance.wav", true}}));

    // The lounge door, once the doorman admits the hero.
    h.GoTo(RoomLounge);
    // Setting DoormanAdmits directly skips the talk that would otherwise grant entry.
    h.g.s.DoormanAdmits = true;
    h.be.ClearRecords();
    h.Use(Ldoor);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLoungeB);
    EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{"lounge.wav", true}}));
}

// In each area, turning the music off and then on plays that area's theme once, with flag true.
// Choosing the same menu entry a second time does nothing. The storefront counts as part of the
// street.
TEST(Music, MusicOnPlaysTheThemeOfTheAreaShownAndRepeatsNothing) {
    struct Row {
        int room;
        const char* theme;
    };
    const Row rows[] = {{RoomDrugstoreA, "street.wav"}, {RoomDrugstoreB, "store.wav"}, {RoomBar, "dance.wav"}};
    for (const Row& r : rows) {
        Harness h;
        h.Boot();
        h.GoTo(r.room);
        h.Menu(menuMusicOff);
        EXPECT_FALSE(h.g.s.MusicOn);
        h.be.ClearRecords();
        // A second off while the music is already off records no sound at all.
        h.Menu(menuMusicOff);  // already off: nothing
        EXPECT_TRUE(h.be.sounds.empty());
        h.Menu(menuMusicOn);
        EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{r.theme, true}}));
        EXPECT_TRUE(h.g.MenuChecked(menuMusicOn));
        EXPECT_FALSE(h.g.MenuChecked(menuMusicOff));
        h.Menu(menuMusicOn);  // already on: the theme does not restart
        // The size stays at one, so the second on did not play the theme again.
        EXPECT_EQ(h.be.sounds.size(), 1u);
    }
    // World::AreaTrack can be called without a game. Close-ups take the theme of their place:
    // RoomGirl3 gives lounge.wav and RoomBargirl gives dance.wav.
    EXPECT_STREQ(World::AreaTrack(RoomGirl3), "lounge.wav");
    EXPECT_STREQ(World::AreaTrack(RoomBargirl), "dance.wav");
}

// Changes many parts of a game, restarts it with Yes, and then compares its state and every
// main-window element with a freshly booted game.
TEST(NewGame, PutsEverythingBackAfterAChangedGame) {
    Harness h;
    h.Boot();
    // Change a lot: items held, the can moved, the doorman aside, the music off.
    h.Use(LobbyCan);
    h.Take(Ring);
    h.GoTo(RoomStreet);
    h.Use(StrMan);
    // The doorman is moved to 5320, so the restart must put it back at 4440, as checked below.
    h.g.MoveLeft(Ldoorman, 5320);
    h.g.s.DoormanAdmits = true;
    h.Menu(menuMusicOff);
    h.g.SetCaption(Comments, "kept");
    // The queued Yes answers the restart question.
    h.be.answers.push_back(BoxAnswer::Yes);
    h.Menu(menuRestart);
    // Restart takes two ResetTimer ticks. The first shows Loading; the second rebuilds the game.
    h.TickMain(ResetTimer);
    EXPECT_TRUE(h.Shown(Loading));
    h.TickMain(ResetTimer);

    Harness fresh;
    fresh.Boot();
    GameState want = fresh.g.s;
    // RestartPhase is the only state field allowed to differ from a fresh game.
    want.RestartPhase = 2;  // the restart's own step counter stays where it ended
    EXPECT_EQ(h.g.s, want) << "a restarted game equals a fresh one";
    for (int i = 0; i < kMainElementCount; ++i) {
        // Comments is skipped, because the restart keeps its text ("kept"), which is checked
        // separately.
        if (i == Comments) continue;
        Element got = h.g.Main().elements[i];
        // Loading is hidden in both games, so its enabled flag is copied from the fresh game
        // before the element comparison.
        if (i == Loading) got.enabled = fresh.g.El(Loading).enabled;  // hidden either way
        EXPECT_EQ(got, fresh.g.Main().elements[i]) << got.name;
    }
    EXPECT_EQ(h.g.El(LobbyCan).left, 3840);
    EXPECT_EQ(h.g.El(Ldoorman).left, 4440);
    EXPECT_EQ(h.Comments(), "kept");  // the message area keeps its text
    ASSERT_NE(h.be.Playing(), nullptr);
    // The lobby theme plays again even though the music was off before the restart.
    EXPECT_EQ(*h.be.Playing(), (Sound{"dance.wav", true}));
}

// Examine in the bar and on the dance floor appends a sentence about the girls to the room text,
// chosen from the presence flags.
TEST(ExamineRoom, BarAndDanceFloorSentencesFollowTheGirls) {
    Harness h;
    h.Boot();
    h.GoTo(RoomBar);
    h.ClickEl(CmdExamine);
    EXPECT_EQ(h.Comments(), std::string(txt::room::Bar) + txt::room::BarGirlHere);
    h.g.s.BarGirlPresent = false;
    h.ClickEl(CmdExamine);
    EXPECT_EQ(h.Comments(), txt::room::Bar);
    // With the girl gone the text is the bare Bar text, which must not end in a space. The
    // separator therefore belongs to the appended sentence.
    EXPECT_NE(h.Comments().back(), ' ');

    h.GoTo(RoomDance);
    struct Row {
        bool girl1, girl2;
        const char* sentence;
    };
    const Row rows[] = {{true, true, txt::room::DanceTwoGirls},
                        {false, true, txt::room::DanceOneGirl},
                        {false, false, txt::room::DanceNoGirls}};
    for (const Row& r : rows) {
        h.g.s.Girl1OnFloor = r.girl1;
        h.g.s.Girl2OnFloor = r.girl2;
        h.ClickEl(CmdExamine);
        // Each flag pair picks exactly one sentence: both girls, girl 2 alone, or none.
        EXPECT_EQ(h.Comments(), std::string(txt::room::Dance) + r.sentence);
    }
    // Each appended sentence must begin with exactly two spaces. For "  The" the first non-space
    // among the first three characters is at index 2. One leading space would give 1, and three
    // would give npos.
    for (const char* joined : {txt::room::BarGirlHere, txt::room::DanceTwoGirls, txt::room::DanceOneGirl,
                               txt::room::DanceNoGirls})
        EXPECT_EQ(std::string(joined).substr(0, 3).find_first_not_of(' '), 2u) << joined;
}

// Every place's Examine text matches its constant. A close-up gives the unnamed text until the
// girl's Introduced flag is set.
TEST(ExamineRoom, EveryPlaceHasItsTextAndCloseUpsNameTheGirlOnceIntroduced) {
    Harness h;
    h.Boot();
    struct Row {
        int room;
        const char* text;
    };
    const Row places[] = {{RoomLobby, txt::room::Lobby},       {RoomStreet, txt::room::Street},
                          {RoomDrugstoreA, txt::room::DsFront}, {RoomDrugstoreB, txt::room::DsInside},
                          {RoomClothing, txt::room::Clothing},  {RoomLounge, txt::room::Lounge}};
    // GoTo keeps walking from the previous place, so the table order is also the route.
    for (const Row& r : places) {
        h.GoTo(r.room);
        h.ClickEl(CmdExamine);
        EXPECT_EQ(h.Comments(), r.text);
    }
    EXPECT_NE(std::string(txt::room::DsFront).find("9-Eleven"), std::string::npos);
    EXPECT_NE(std::string(txt::room::Clothing).find("Hollywood's"), std::string::npos);
    EXPECT_NE(std::string(txt::room::Lounge).find("Helmsley's Lounge"), std::string::npos);
    EXPECT_NE(std::string(txt::room::Girl1Named).find("Dawn"), std::string::npos);
    EXPECT_NE(std::string(txt::room::Girl2Named).find("Julia"), std::string::npos);
    EXPECT_NE(std::string(txt::room::Girl3Named).find("Jennifer"), std::string::npos);

    h.GoTo(RoomDance);
    // Using DFgirl1 opens her close-up, and Examine there describes her.
    h.Use(DFgirl1);
    h.ClickEl(CmdExamine);
    EXPECT_EQ(h.Comments(), txt::room::Girl1Unnamed);
    h.g.s.Girl1Introduced = true;
    h.ClickEl(CmdExamine);
    EXPECT_EQ(h.Comments(), txt::room::Girl1Named);
}

// The dance-floor light show steps through three phases on DFTimer. Leaving hides it and stops the
// timer; coming back starts again at phase 1.
TEST(LightShow, PhasesCycleAndStopWhenLeaving) {
    Harness h;
    h.Boot();
    h.ClickEl(RightButton);
    ASSERT_EQ(h.g.s.CurrentRoom, RoomDance);
    // Returns 1, 2 or 3 when exactly one light strip and its matching floor colour are visible (L1
    // and red, L2 and blue, L3 and green), and 0 for any other mix.
    auto phase = [&] {
        const bool l1 = h.g.El(DFLights1).visible, l2 = h.g.El(DFLights2).visible, l3 = h.g.El(DFLights3).visible;
        const bool r = h.g.El(DFfloorRed).visible, b = h.g.El(DFfloorBlue).visible, g = h.g.El(DFfloorGreen).visible;
        if (l1 && r && !l2 && !l3 && !b && !g) return 1;
        if (l2 && b && !l1 && !l3 && !r && !g) return 2;
        if (l3 && g && !l1 && !l2 && !r && !b) return 3;
        return 0;
    };
    EXPECT_EQ(phase(), 1);
    EXPECT_TRUE(h.g.Main().timers[DFTimer].enabled);
    // Ticks go 1, 2, 3 and back to 1.
    for (int expected : {2, 3, 1, 2}) {
        h.TickMain(DFTimer);
        EXPECT_EQ(phase(), expected);
    }
    // Leaving the floor hides all six pictures and disables DFTimer.
    h.ClickEl(LeftButton);  // leave in phase 2
    EXPECT_EQ(phase(), 0);
    EXPECT_FALSE(h.g.Main().timers[DFTimer].enabled);
    for (E e : {DFLights1, DFLights2, DFLights3, DFfloorRed, DFfloorBlue, DFfloorGreen})
        EXPECT_FALSE(h.g.El(e).visible);
    // A tick on the disabled timer must not bring the lights back.
    h.TickMain(DFTimer);  // a stale tick after leaving changes nothing
    EXPECT_EQ(phase(), 0);
    // Coming back restarts at phase 1, not at phase 2 where the lights were left.
    h.ClickEl(RightButton);
    EXPECT_EQ(phase(), 1);

    // The phase is read back from what is visible: green strip -> red next,
    // neither green nor red strip -> green next.
    h.g.SetVisible(DFLights3, true);
    h.TickMain(DFTimer);
    EXPECT_EQ(phase(), 1);
    // Only the red strip is shown. Hiding it leaves neither green nor red, so the next tick picks
    // green, which is phase 3.
    h.g.SetVisible(DFLights1, false);
    h.TickMain(DFTimer);
    EXPECT_EQ(phase(), 3);
}

// In a close-up both down arrows show. The exit arrow sits beneath the return arrow, and only
// DownButton2 reacts.
TEST(CloseUps, LoungeGirlKeepsTheExitArrowBeneathTheReturnArrow) {
    Harness h;
    h.Boot();
    h.g.s.DoormanAdmits = true;
    h.GoTo(RoomLoungeB);
    // The verb is set to TAKE before using the girl, so the check below shows that the close-up
    // resets it.
    h.Verb(VerbTake);
    h.Use(Lgirl);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomGirl3);
    EXPECT_EQ(h.g.s.CurrentVerb, VerbLook);  // a close-up makes LOOK current
    EXPECT_TRUE(h.Shown(DownButton));
    EXPECT_TRUE(h.Shown(DownButton2));
    // The uncovered strip of DownButton does nothing here.
    h.g.SetCaption(Comments, "same");
    // This point lies on the part of DownButton that DownButton2 does not cover. A click and a
    // move there change neither the room nor the text.
    h.g.ClickAt(FormId::MainForm, TwipsToPixels(4043 + 1500), TwipsToPixels(4700));
    EXPECT_EQ(h.g.s.CurrentRoom, RoomGirl3);
    h.g.MoveAt(FormId::MainForm, TwipsToPixels(4043 + 1500), TwipsToPixels(4700));
    EXPECT_EQ(h.Comments(), "same");
    // DownButton2 leads back to the lounge.
    h.ClickEl(DownButton2);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLoungeB);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

}  // namespace
}  // namespace rv::test

namespace rv::test {
namespace {

// The front end keeps the pictures of the places one step away decoded, so the
// map must know every way the game walks: a way it misses costs a decode on
// the click, a wrong one keeps a picture for nothing.
TEST(Walking, TheMapKnowsEveryStepOfAWholeGame) {
    // Scene pictures by the pictures one step away (close-ups share one).
    std::map<std::string, std::set<std::string>> near;
    // Checks every room from RoomBar to RoomBargirl. Each neighbour must lead back. Neighbours are
    // gathered by background picture, so the close-ups, which all share close.bmp, pool their
    // neighbours.
    for (int room = RoomBar; room <= RoomBargirl; ++room) {
        ASSERT_FALSE(BackgroundOf(room).empty()) << "room " << room;
        for (int next : RoomsNextTo(room)) {
            near[BackgroundOf(room)].insert(BackgroundOf(next));
            const auto back = RoomsNextTo(next);
            EXPECT_NE(std::find(back.begin(), back.end(), room), back.end()) << room << " -> " << next << " has no way back";
        }
    }
    // Room 0 has no background picture.
    EXPECT_EQ(BackgroundOf(0), "");
    EXPECT_EQ(near["lobby.jpg"], (std::set<std::string>{"bar.jpg", "dance.bmp", "street.jpg"}));
    // This is the union of the neighbours of every close-up that uses close.bmp.
    EXPECT_EQ(near["close.bmp"], (std::set<std::string>{"bar.jpg", "dance.bmp", "lounge2.bmp", "clothes.jpg"}));

    Harness h;
    std::string why;
    // PlayShortestPath plays a complete game and fills why when it fails.
    ASSERT_TRUE(PlayShortestPath(h, &why)) << why;
    // Every scene picture the game loaded, in turn: each next to the one before.
    std::vector<std::string> shown;
    // Repeated loads of the same picture collapse into one entry, so only real scene changes
    // remain.
    for (const std::string& p : h.be.pictures)
        if (shown.empty() || shown.back() != p) shown.push_back(p);
    // The whole game shows ten distinct scene pictures.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 10u) << "the walk sees every scene picture";
    for (size_t i = 1; i < shown.size(); ++i) {
        // Leaving a close-up puts its place's picture back first, even when
        // the talk then takes Rocco elsewhere (the girl in red, to the suits).
        const bool fromCloseUp = i >= 2 && shown[i - 2] == "close.bmp" && near[shown[i - 2]].count(shown[i]);
        EXPECT_TRUE(near[shown[i - 1]].count(shown[i]) || fromCloseUp) << shown[i - 1] << " -> " << shown[i];
    }
}

}  // namespace
}  // namespace rv::test
