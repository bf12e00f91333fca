// The start window, restart and exit, the information windows, and the rule
// that a tick never runs inside another handler.
#include <gtest/gtest.h>

#include "interaction/items.hpp"
#include "shell/windows.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

using Sound = HeadlessBackend::Sound;

// Reads an element's visibility on the start window only.
bool Visible(const Game& g, int e) { return g.F(FormId::FrmStart).elements[e].visible; }

// Follows the start window from the intro sound through the title cards and the START GAME button
// to the main window in the lobby.
TEST(StartWindow, TitleCardsTickByTickThenStartGame) {
    HeadlessBackend be;
    Game g(be);
    g.Start();
    EXPECT_EQ(be.sounds, (std::vector<Sound>{{"intro.wav", false}}));
    EXPECT_EQ(be.windows.size(), 1u);
    const Form& f = g.F(FormId::FrmStart);
    // The start window has a 495 by 310 client area, no border, no taskbar entry, and a 4000 ms
    // EventTimer running.
    EXPECT_EQ(ClientSize(f).x, 495);
    EXPECT_EQ(ClientSize(f).y, 310);
    EXPECT_EQ(f.border, Border::None);
    EXPECT_FALSE(f.showInTaskbar);
    EXPECT_TRUE(f.timers[EventTimer].enabled);
    EXPECT_EQ(f.timers[EventTimer].intervalMs, 4000);

    struct Step {
        bool t1, t2, t3, button;
    };
    // After tick 1 only Title1 shows, then only Title2, then only Title3. Tick 4 adds the button
    // and the timer stops.
    const Step after[] = {{true, false, false, false},
                          {false, true, false, false},
                          {false, false, true, false},
                          {false, false, true, true}};
    const Element& button = f.elements[cmdStart];
    const int bx = CentrePixel(button).x, by = CentrePixel(button).y;
    for (const Step& s : after) {
        // Clicking where the button will appear does nothing until the button is visible, so
        // Timer2 stays off.
        g.ClickAt(FormId::FrmStart, bx, by);  // not there yet: nothing
        EXPECT_FALSE(f.timers[Timer2].enabled);
        g.Tick(FormId::FrmStart, EventTimer);
        EXPECT_EQ(Visible(g, Title1), s.t1);
        EXPECT_EQ(Visible(g, Title2), s.t2);
        EXPECT_EQ(Visible(g, Title3), s.t3);
        EXPECT_EQ(Visible(g, cmdStart), s.button);
    }
    EXPECT_FALSE(f.timers[EventTimer].enabled);
    EXPECT_EQ(be.sounds.size(), 1u);  // the title music plays once

    g.ClickAt(FormId::FrmStart, bx, by);
    EXPECT_FALSE(Visible(g, cmdStart));
    EXPECT_TRUE(f.timers[Timer2].enabled);
    // Timer2's first tick swaps Title3 for TitleLoad. The second tick loads the main window and
    // unloads the start window.
    g.Tick(FormId::FrmStart, Timer2);
    EXPECT_TRUE(Visible(g, TitleLoad));
    EXPECT_FALSE(Visible(g, Title3));
    EXPECT_FALSE(g.F(FormId::MainForm).loaded);  // not after the first tick
    g.Tick(FormId::FrmStart, Timer2);
    EXPECT_TRUE(g.F(FormId::MainForm).loaded);
    EXPECT_FALSE(g.F(FormId::FrmStart).loaded);
    // The second sound is hello.wav, and the last sound is the looping dance.wav of the lobby.
    EXPECT_EQ(be.sounds[1], (Sound{"hello.wav", false}));
    EXPECT_EQ(be.sounds.back(), (Sound{"dance.wav", true}));
    EXPECT_EQ(g.s.CurrentRoom, RoomLobby);
    EXPECT_FALSE(g.Ended());
    // The start window is gone for good: its timers tick no more.
    g.Tick(FormId::FrmStart, Timer2);
    g.Tick(FormId::FrmStart, EventTimer);
    EXPECT_FALSE(g.F(FormId::FrmStart).loaded);
}

// Reaches room `room` (any of the thirteen) in a game with a little history.
void Reach(Harness& h, int room) {
    // DoormanAdmits is set first so that walks into the lounge can pass the door. Close-ups are
    // reached by using the girl in her place.
    h.g.s.DoormanAdmits = true;
    switch (room) {
        case RoomGirl1: h.GoTo(RoomDance); h.Use(DFgirl1); break;
        case RoomGirl2: h.GoTo(RoomDance); h.Use(DFgirl2); break;
        case RoomGirl3: h.GoTo(RoomLoungeB); h.Use(Lgirl); break;
        case RoomBargirl: h.GoTo(RoomBar); h.Use(BarGirl); break;
        default: h.GoTo(room); break;
    }
}

// The walks check the start window with the standing rules; each kind of
// broken start window must be reported, and a proper start never.
TEST(StartWindow, StandingRulesCatchABrokenTitleSequence) {
    // Each case ticks EventTimer a number of times, breaks the start window, and expects
    // InvariantViolations' first complaint to begin with the given text, or to report nothing when
    // expected is null.
    struct Case {
        const char* what;
        int ticks;                            // EventTimer ticks before the fault
        void (*breakIt)(Game& g);
        const char* expected;                 // start of the first complaint; null: none
    };
    const Case cases[] = {
        {"a proper start", 4, [](Game&) {}, nullptr},
        {"button before the cards ran", 2,
         [](Game& g) { g.F(FormId::FrmStart).elements[cmdStart].visible = g.F(FormId::FrmStart).elements[cmdStart].enabled = true; },
         "\"START GAME\" shown before"},
        {"two cards at once", 3, [](Game& g) { g.F(FormId::FrmStart).elements[Title1].visible = true; },
         "start window shows 2 pictures"},
        {"a card skipped", 1, [](Game& g) { ++g.shell().TitlePhase; }, "title phase 3 shows the wrong card"},
        {"both timers", 1, [](Game& g) { g.F(FormId::FrmStart).timers[Timer2].enabled = true; },
         "title cards still running"},
        {"start window closed early", 1, [](Game& g) { g.F(FormId::FrmStart).loaded = false; },
         "no window open"},
        {"main window beside it", 4, [](Game& g) { g.F(FormId::MainForm).loaded = true; },
         "start window and main window open together"},
    };
    // Each case gets a fresh backend and game, so one fault cannot leak into the next case.
    for (const Case& c : cases) {
        HeadlessBackend be;
        Game g(be);
        g.Start();
        for (int i = 0; i < c.ticks; ++i) g.Tick(FormId::FrmStart, EventTimer);
        c.breakIt(g);
        const auto bad = InvariantViolations(g);
        if (!c.expected) {
            EXPECT_TRUE(bad.empty()) << c.what << ": " << (bad.empty() ? "" : bad.front());
        } else {
            ASSERT_FALSE(bad.empty()) << c.what;
            // rfind with position 0 finds a match only at the start, so this is a starts-with
            // check.
            EXPECT_EQ(bad.front().rfind(c.expected, 0), 0u) << c.what << ": " << bad.front();
        }
    }
}

// Restart from each of the rooms 1 to 13 must end in the lobby, with no dialog, close-up control
// or timer left over from the old scene.
TEST(Restart, FromEveryRoomEndsInTheLobbyWithNothingOfTheOldScene) {
    for (int room = 1; room <= 13; ++room) {
        Harness h;
        h.Boot();
        Reach(h, room);
        ASSERT_EQ(h.g.s.CurrentRoom, room);
        // In a close-up a talk is opened first, so the restart also has to clear the dialog
        // controls.
        if (room >= RoomGirl1) h.Talk(room == RoomGirl1 ? CloseGirl1 : room == RoomGirl2 ? CloseGirl2
                                      : room == RoomGirl3 ? CloseGirl3 : CloseBargirl);
        h.be.ClearRecords();
        h.be.answers.push_back(BoxAnswer::Yes);
        h.Menu(menuRestart);
        EXPECT_EQ(h.be.boxes.back().title, "Restart?");
        EXPECT_EQ(h.be.boxes.back().text,
                  "This will restart the game, and all progress will be lost.  Are you sure you want to do this?");
        EXPECT_EQ(h.be.boxes.back().kind, BoxKind::YesNo);
        // blank.wav plays at once, inside the menu handler, before any ResetTimer tick.
        EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{"blank.wav", false}}));  // silence at once
        EXPECT_FALSE(h.g.s.MusicOn);
        h.TickMain(ResetTimer);
        EXPECT_TRUE(h.Shown(Loading));
        // The first tick only shows Loading; the room changes on the second.
        EXPECT_EQ(h.g.s.CurrentRoom, room);  // the loading picture first, over the old scene
        h.TickMain(ResetTimer);
        EXPECT_FALSE(h.g.El(Loading).visible);
        EXPECT_EQ(h.g.s.CurrentRoom, RoomLobby);
        // Only the can and the ring are visible hotspots in the lobby.
        EXPECT_EQ(h.VisibleHotspots(), (std::vector<E>{LobbyCan, Ring})) << "from room " << room;
        EXPECT_FALSE(h.g.El(CmdNext).visible || h.g.El(CmdOK).visible);
        EXPECT_FALSE(h.g.El(Dialog1).visible || h.g.El(DownButton2).visible);
        EXPECT_EQ(*h.be.Playing(), (Sound{"dance.wav", true}));
        EXPECT_FALSE(h.g.Main().timers[ResetTimer].enabled);
        const auto bad = InvariantViolations(h.g);
        EXPECT_TRUE(bad.empty()) << "from room " << room << ": " << (bad.empty() ? "" : bad.front());
    }
}

// With no answer queued, every box is answered No, and nothing in the game, window or timers
// changes.
TEST(Restart, NoToEveryQuestionChangesNothing) {
    Harness h;
    h.Boot();
    h.Use(LobbyCan);
    const GameState before = h.g.s;
    const auto elements = h.g.Main().elements;
    h.be.ClearRecords();
    h.Menu(menuRestart);
    h.Menu(menuExit);
    // The close box asks the same question as the exit menu.
    h.g.CloseBox(FormId::MainForm);
    EXPECT_EQ(h.be.BoxTitles(),
              (std::vector<std::string>{"Restart?", "Where are you going?", "Where are you going?"}));
    for (const auto& b : h.be.boxes) EXPECT_EQ(b.answer, BoxAnswer::No);
    EXPECT_EQ(h.be.boxes[1].text, "Are you sure you want to exit?");
    EXPECT_TRUE(h.be.sounds.empty());
    EXPECT_EQ(h.g.s, before);
    EXPECT_EQ(h.g.Main().elements, elements);
    EXPECT_FALSE(h.g.Main().timers[ResetTimer].enabled);
    EXPECT_FALSE(h.be.ended);
}

TEST(Exit, YesStopsTheMusicAndEndsWithoutAskingTwice) {
    Harness h;
    h.Boot();
    h.be.ClearRecords();
    h.be.answers.push_back(BoxAnswer::Yes);
    h.Menu(menuExit);
    EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{"blank.wav", false}}));
    EXPECT_EQ(h.be.boxes.size(), 1u);
    EXPECT_TRUE(h.be.ended);
    // Nothing runs after the end.
    h.ClickEl(CmdTake);
    EXPECT_EQ(h.g.s.CurrentVerb, VerbLook);
}

TEST(Exit, CloseBoxAsksThenClosesTheLastWindow) {
    Harness h;
    h.Boot();
    h.be.ClearRecords();
    h.be.answers.push_back(BoxAnswer::Yes);
    h.g.CloseBox(FormId::MainForm);
    EXPECT_EQ(h.be.sounds, (std::vector<Sound>{{"blank.wav", false}}));
    EXPECT_FALSE(h.g.F(FormId::MainForm).loaded);
    EXPECT_TRUE(h.be.ended);
}

// A restart after the winning gift clears GameWon, so closing the window asks again.
TEST(Restart, DuringTheFinalConversationClearsGameWon) {
    Harness h;
    h.Boot();
    h.MeetJennifer(item::Rose);
    h.Give(item::Rose, CloseGirl3);
    ASSERT_TRUE(h.g.s.GameWon);
    h.Restart();
    EXPECT_FALSE(h.g.s.GameWon);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLobby);
    // The close box asks again.
    h.g.CloseBox(FormId::MainForm);
    EXPECT_EQ(h.be.boxes.back().title, "Where are you going?");
}

// Each information window opens modal with its caption and size. It can only be closed by its
// RETURN TO GAME button, and it leaves the game, the message text and the sounds as they were.
TEST(InfoWindows, OpenAndReturnLeaveTheGameAsItWas) {
    struct Row {
        int menu;
        FormId form;
        const char* caption;
        int w, h;
    };
    const Row rows[] = {{menuRef, FormId::FrmHelp, "Quick Help", 8910, 6960},
                        {menuCredits, FormId::FrmCredits, "Soundtrack", 6585, 6030},
                        {menuAbout, FormId::FrmAbout, "Where am I?  What's going on???", 7125, 6780}};
    for (const Row& r : rows) {
        Harness h;
        h.Boot();
        h.ClickEl(RightButton);
        h.Verb(VerbTake);
        h.g.SetCaption(Comments, "as it was");
        const GameState before = h.g.s;
        h.be.ClearRecords();
        h.Menu(r.menu);
        const Form& f = h.g.F(r.form);
        EXPECT_TRUE(f.loaded && f.modal);
        EXPECT_EQ(f.caption, r.caption);
        EXPECT_EQ(f.clientWidth, r.w);
        EXPECT_EQ(f.clientHeight, r.h);
        EXPECT_EQ(f.border, Border::FixedDialog);
        EXPECT_FALSE(f.showInTaskbar);
        // The main window takes no input meanwhile; the light show goes on.
        h.ClickEl(LeftButton);
        EXPECT_EQ(h.g.s.CurrentRoom, RoomDance);
        h.TickMain(DFTimer);
        EXPECT_TRUE(h.g.El(DFLights2).visible);
        // CloseBox on the information window leaves it loaded.
        h.g.CloseBox(r.form);  // no close box: only the button closes it
        EXPECT_TRUE(f.loaded);
        // ReturnButtonOf gives the index of the window's return button.
        const Element& back = f.elements[ReturnButtonOf(f)];
        EXPECT_EQ(back.caption, "RETURN TO GAME");
        h.g.ClickAt(r.form, CentrePixel(back).x, CentrePixel(back).y);
        EXPECT_FALSE(h.g.F(r.form).loaded);
        EXPECT_EQ(h.g.s, before);
        EXPECT_EQ(h.Comments(), "as it was");
        EXPECT_TRUE(h.be.sounds.empty());
        EXPECT_TRUE(h.g.TakesInput(FormId::MainForm));
    }
}

// A tick that the backend delivers while a message box is open is held back until the menu handler
// returns.
TEST(Dispatch, TicksInsideAMessageBoxWaitUntilTheHandlerHasReturned) {
    Harness h;
    h.Boot();
    h.ClickEl(RightButton);  // the dance floor: the light show runs
    // lights2 starts true, so if the callback never runs, the first expectation fails.
    struct Seen { Harness* h; bool lights2 = true; } seen{&h};
    h.be.duringBox = [](void* c) {
        auto* s = static_cast<Seen*>(c);
        s->h->TickMain(DFTimer);  // the toolkit delivers a tick inside the box
        s->lights2 = s->h->g.El(DFLights2).visible;
    };
    h.be.duringBoxCtx = &seen;
    h.Menu(menuExit);  // answered No
    EXPECT_FALSE(seen.lights2);                 // not inside the box...
    EXPECT_TRUE(h.g.El(DFLights2).visible);     // ...but right after it
}

// The restart disables DFTimer after a tick has been queued inside its box, so that tick is
// dropped.
TEST(Dispatch, ATickQueuedForATimerThatWasSwitchedOffDoesNotRun) {
    Harness h;
    h.Boot();
    h.ClickEl(RightButton);
    h.be.duringBox = [](void* c) {
        auto* hh = static_cast<Harness*>(c);
        hh->TickMain(DFTimer);
    };
    h.be.duringBoxCtx = &h;
    h.be.answers.push_back(BoxAnswer::Yes);
    h.Menu(menuRestart);  // the restart will leave the dance floor
    // The callback is cleared so that later boxes do not queue more ticks.
    h.be.duringBox = nullptr;
    h.TickMain(ResetTimer);
    h.TickMain(ResetTimer);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLobby);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

TEST(Dispatch, ATickThatCameWhileItsTimerWasOffWaitsForAFreshInterval) {
    // Loading a dance-floor save from the lobby switches the light show on
    // inside the handler; a tick delivered under the question, while the
    // lights were off, must not step them the moment the handler returns.
    Harness h;
    h.Boot();
    h.GoTo(RoomDance);
    h.SaveTo(1, "Dancing");
    h.GoTo(RoomLobby);
    // In the lobby DFTimer is off, so the tick queued inside the load question arrives while the
    // timer is off.
    ASSERT_FALSE(h.g.Main().timers[DFTimer].enabled);
    h.be.duringBox = [](void* c) { static_cast<Harness*>(c)->TickMain(DFTimer); };
    h.be.duringBoxCtx = &h;
    h.LoadFrom(1);
    h.be.duringBox = nullptr;
    ASSERT_EQ(h.g.s.CurrentRoom, RoomDance);
    EXPECT_TRUE(h.g.Main().timers[DFTimer].enabled);
    // The lights are still at phase 1, so the queued tick did not step them.
    EXPECT_TRUE(h.g.El(DFLights1).visible) << "the lights stand as saved";
    EXPECT_FALSE(h.g.El(DFLights2).visible);
}

}  // namespace
}  // namespace rv::test
