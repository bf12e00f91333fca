// Close-ups, the dialogue panel, the fourteen scripts and their outcomes.
#include <gtest/gtest.h>

#include <set>

#include "dialogue/scripts.hpp"
#include "dialogue/texts.hpp"
#include "interaction/items.hpp"
#include "interaction/texts.hpp"
#include "scenes/room_texts.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

using Sound = HeadlessBackend::Sound;

// Each of the fourteen conversations must have its listed number of lines, and every speaker must
// be one of the listed labels or "YOU" written without a colon.
TEST(Scripts, ShapeOfEveryConversation) {
    // Line counts for conversation ids 1 to 14 in order: lines[id - 1] is the expected size of
    // ScriptFor(id).
    const int lines[] = {7, 2, 9, 7, 11, 2, 13, 6, 10, 2, 9, 13, 2, 16};
    // The empty label marks a stage direction, which must be a non-empty text wrapped in
    // parentheses.
    const std::set<std::string> labels{"YOU:", "GIRL:", "CHASTITY:", "DAWN:", "JULIA:", "JENNIFER:", "ROBBIE:", ""};
    int youWithoutColon = 0;
    for (int id = 1; id <= 14; ++id) {
        const auto script = ScriptFor(id);
        ASSERT_EQ(static_cast<int>(script.size()), lines[id - 1]) << "conversation " << id;
        for (const ScriptLine& l : script) {
            const std::string speaker = l.speaker, text = l.text;
            // A bare "YOU" skips the label and text checks and is only counted; the count must
            // come to exactly one.
            if (speaker == "YOU") {
                ++youWithoutColon;
                continue;
            }
            EXPECT_TRUE(labels.count(speaker)) << "conversation " << id << " label '" << speaker << "'";
            EXPECT_FALSE(text.empty());
            if (speaker.empty()) EXPECT_TRUE(text.front() == '(' && text.back() == ')') << text;
        }
    }
    EXPECT_EQ(youWithoutColon, 1);
    // That single colon-less "YOU" is the ninth line (index 8) of Jennifer's introduction.
    EXPECT_STREQ(ScriptFor(ConvGirl3Intro)[8].speaker, "YOU");
    // Ids outside 1 to 14 give an empty script rather than failing.
    EXPECT_TRUE(ScriptFor(0).empty());
    EXPECT_TRUE(ScriptFor(15).empty());
}

struct CloseUp : ::testing::Test {
    Harness h;
    // Boots, walks to the bar and opens Chastity's close-up; the ASSERT stops the test at once if
    // the close-up room was not entered.
    void OpenBarGirl() {
        h.Boot();
        h.GoTo(RoomBar);
        h.Use(BarGirl);
        ASSERT_EQ(h.g.s.CurrentRoom, RoomBargirl);
    }
    // Paging means "Next >>" can be pressed. Closing means "OK!" is shown and "Next >>" is not
    // visible at all, so it cannot cover it.
    bool Paging() const { return h.Shown(CmdNext); }
    bool Closing() const { return h.Shown(CmdOK) && !h.g.El(CmdNext).visible; }
};

TEST_F(CloseUp, LongScriptPagesLineByLineThenOkRestoresThePanel) {
    OpenBarGirl();
    // Gives slot 1 an item, so that Inv(1) is a real slot whose enabled state the checks below can
    // watch.
    h.g.inventory().AddItem(item::Ring);
    // An idle dialogue caption is a single space, and OK! puts that space back.
    EXPECT_EQ(h.g.Caption(Dialog1), " ");
    // The talk must not overwrite the comments line, so a marker value is planted there first.
    h.g.SetCaption(Comments, "kept");
    h.Talk(CloseBargirl);
    const auto script = ScriptFor(ConvBargirlIntro);
    EXPECT_TRUE(h.g.s.BarGirlIntroduced);  // set as the talk begins
    EXPECT_EQ(h.g.Caption(Dialog1), script[0].speaker);
    EXPECT_EQ(h.g.Caption(Dialog2), script[0].text);
    // LineIndex is the 1-based number of the next line to show: after script[0] it is 2, and after
    // script[1] it is 3.
    EXPECT_EQ(h.g.s.LineIndex, 2);
    EXPECT_EQ(h.Comments(), "kept");
    // Everything but TALK and the two Examine buttons is off while she talks.
    for (E e : {CmdLook, CmdTake, CmdUse, CmdInv, Inv(1)}) EXPECT_FALSE(h.g.El(e).enabled) << h.g.El(e).name;
    EXPECT_FALSE(h.g.El(DownButton2).visible);
    for (E e : {CmdTalk, CmdExamine, CmdSelf}) EXPECT_TRUE(h.g.El(e).enabled);
    for (int line = 2; line <= 7; ++line) {
        EXPECT_TRUE(Paging()) << line;
        h.ClickEl(CmdNext);
        EXPECT_EQ(h.g.Caption(Dialog2), script[line - 1].text);
        EXPECT_EQ(h.g.s.LineIndex, line + 1);
    }
    EXPECT_TRUE(Closing());
    EXPECT_TRUE(InvariantViolations(h.g).empty());
    h.ClickEl(CmdOK);
    EXPECT_FALSE(h.g.El(CmdOK).visible || h.g.El(CmdNext).visible);
    EXPECT_EQ(h.g.Caption(Dialog1), " ");
    EXPECT_EQ(h.g.Caption(Dialog2), " ");
    EXPECT_TRUE(h.Shown(DownButton2));
    for (E e : {CmdLook, CmdTake, CmdUse, CmdInv, Inv(1)}) EXPECT_TRUE(h.g.El(e).enabled) << h.g.El(e).name;
    // Closing the panel keeps TALK as the chosen verb.
    EXPECT_EQ(h.g.s.CurrentVerb, VerbTalk);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomBargirl);  // no outcome: she stays
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

TEST_F(CloseUp, TwoLineScriptNeedsOneNext) {
    OpenBarGirl();
    // With the flag already set, TALK selects the two-line follow-up instead of the introduction.
    h.g.s.BarGirlIntroduced = true;
    h.Talk(CloseBargirl);
    EXPECT_EQ(h.g.s.ConversationId, ConvBargirlAgain);
    EXPECT_TRUE(Paging());
    h.ClickEl(CmdNext);
    EXPECT_TRUE(Closing());
    // Chastity's label stays on the second line, because both lines of this script are hers.
    EXPECT_EQ(h.g.Caption(Dialog1), "CHASTITY:");
}

TEST_F(CloseUp, TalkDuringATalkRestartsTheConversationTheFlagsNowSelect) {
    OpenBarGirl();
    h.Talk(CloseBargirl);
    h.ClickEl(CmdNext);
    // BarGirlIntroduced was set when the first talk began, so the restart now selects the
    // follow-up, at its first line.
    h.ClickEl(CloseBargirl);  // TALK is still current
    EXPECT_EQ(h.g.s.ConversationId, ConvBargirlAgain);
    EXPECT_EQ(h.g.s.LineIndex, 2);
    EXPECT_TRUE(Paging());
    // With "OK!" already up, a restart brings "Next >>" back in front of it.
    h.ClickEl(CmdNext);
    ASSERT_TRUE(Closing());
    // Restarting while closing shows "Next >>" again on top of "OK!", as both Shown checks
    // confirm.
    h.ClickEl(CloseBargirl);
    EXPECT_TRUE(h.Shown(CmdNext) && h.Shown(CmdOK));
    h.ClickEl(CmdOK);  // the click lands on "Next >>", in front
    EXPECT_TRUE(Closing());
    // With "Next >>" gone, the same spot now reaches "OK!", which closes the panel.
    h.ClickEl(CmdOK);
    EXPECT_FALSE(h.g.El(CmdOK).visible);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

// The long-running walks rely on this rule to catch a press that reaches the
// covered "OK!": it must hold for the covered button and fail once "OK!" can be
// reached beside "Next >>".
TEST_F(CloseUp, StandingRulesRefuseAnOkThatCanBeReachedWhileNextPages) {
    OpenBarGirl();
    h.Talk(CloseBargirl);
    h.PageToEnd();
    h.Talk(CloseBargirl);  // closing, so "OK!" is up when the next talk starts
    h.ClickEl(CmdNext);
    ASSERT_TRUE(Closing());
    h.ClickEl(CloseBargirl);
    ASSERT_TRUE(h.Shown(CmdNext) && h.Shown(CmdOK));
    EXPECT_TRUE(InvariantViolations(h.g).empty());
    const Element& next = h.g.El(CmdNext);
    // Moves "OK!" so that its left edge sits at the horizontal centre of "Next >>". Half of "OK!"
    // is then uncovered and can be pressed, and the standing rules must report this.
    h.g.MoveLeft(CmdOK, next.left + next.width / 2);
    const auto bad = InvariantViolations(h.g);
    ASSERT_FALSE(bad.empty());
    // The message must be the first violation listed, word for word, because the walks match on
    // it.
    EXPECT_EQ(bad.front(), "\"Next >>\" and \"OK!\" can both be pressed");
}

TEST_F(CloseUp, ExamineButtonsWorkDuringATalkAndLeaveThePanelAlone) {
    OpenBarGirl();
    h.Talk(CloseBargirl);
    const std::string line = h.g.Caption(Dialog2);
    // EXAMINE shows the room's own text in the comments line, and SELF shows some other text.
    h.ClickEl(CmdExamine);
    EXPECT_EQ(h.Comments(), txt::room::Bargirl);
    h.ClickEl(CmdSelf);
    EXPECT_NE(h.Comments(), txt::room::Bargirl);
    EXPECT_EQ(h.g.Caption(Dialog2), line);
    // An information window mid-talk: the conversation goes on at the same line.
    h.Menu(menuRef);
    EXPECT_FALSE(h.g.TakesInput(FormId::MainForm));
    const Form& help = h.g.F(FormId::FrmHelp);
    // The help window's last element is taken to be its return button; it is clicked at its centre
    // pixel, like a player's click.
    const Element& back = help.elements.back();
    h.g.ClickAt(FormId::FrmHelp, CentrePixel(back).x, CentrePixel(back).y);
    EXPECT_FALSE(h.g.F(FormId::FrmHelp).loaded);
    EXPECT_EQ(h.g.Caption(Dialog2), line);
    h.ClickEl(CmdNext);
    // Once the window is gone, "Next >>" continues from the second line, so the talk had not moved
    // on.
    EXPECT_EQ(h.g.Caption(Dialog2), ScriptFor(ConvBargirlIntro)[1].text);
}

// Giving an item before the introduction, even the right one, only brings a refusal: the item
// stays in slot 1, no dialogue starts, and the state is unchanged apart from the verb.
TEST(Girls, EachRefusesItemsUntilIntroducedEvenTheRightOne) {
    struct Row {
        int place;
        E figure;
        E picture;
        const char* item;
        const char* refusal;
    };
    const Row rows[] = {{RoomBar, BarGirl, CloseBargirl, item::Wine, txt::closebargirl::InvBeforeTalk},
                        {RoomDance, DFgirl1, CloseGirl1, item::CreditCard, txt::StrangerReply},
                        {RoomDance, DFgirl2, CloseGirl2, item::Ring, txt::StrangerReply}};
    for (const Row& r : rows) {
        Harness h;
        h.Boot();
        h.g.inventory().AddItem(r.item);
        h.GoTo(r.place);
        h.Use(r.figure);
        // The state is taken after the close-up opens, so only the effects of the gift are
        // compared.
        const GameState before = h.g.s;
        h.Give(r.item, r.picture);
        EXPECT_EQ(h.Comments(), r.refusal);
        EXPECT_EQ(h.SlotOf(r.item), 1);
        EXPECT_FALSE(h.Shown(CmdNext));
        GameState after = h.g.s;
        // Give switches to TAKE on the slot, so the verb is excluded from the comparison.
        after.CurrentVerb = before.CurrentVerb;
        EXPECT_EQ(after, before);
    }
    // Jennifer too.
    Harness h;
    h.Boot();
    h.g.inventory().AddItem(item::Rose);
    // The doorman's leave is set by hand so that GoTo can reach the lounge.
    h.g.s.DoormanAdmits = true;
    h.GoTo(RoomLoungeB);
    h.Use(Lgirl);
    h.Give(item::Rose, CloseGirl3);
    EXPECT_EQ(h.Comments(), txt::StrangerReply);
    EXPECT_FALSE(h.g.s.GameWon);
}

// Each row runs its setup, opens the close-up and talks as many times as the talks list has
// entries, checking which conversation each TALK starts. This shows how the flags pick the
// introduction, the follow-up or a brush-off.
TEST(Girls, StagesOfEachGirl) {
    struct Row {
        const char* what;
        int place;
        E figure;
        E picture;
        void (*setup)(GameState&);
        std::vector<int> talks;  // conversation started by each TALK in turn
    };
    const Row rows[] = {
        {"Chastity", RoomBar, BarGirl, CloseBargirl, [](GameState&) {}, {ConvBargirlIntro, ConvBargirlAgain, ConvBargirlAgain}},
        {"Dawn, bad breath", RoomDance, DFgirl1, CloseGirl1, [](GameState&) {}, {ConvGirl1Breath, ConvGirl1Breath}},
        {"Dawn, fresh breath", RoomDance, DFgirl1, CloseGirl1, [](GameState& s) { s.BreathFresh = true; },
         {ConvGirl1Intro, ConvGirl1Again, ConvGirl1Again}},
        {"Julia, old clothes", RoomDance, DFgirl2, CloseGirl2, [](GameState&) {}, {ConvGirl2Suit, ConvGirl2Suit}},
        {"Julia, new suit", RoomDance, DFgirl2, CloseGirl2,
         [](GameState& s) { s.BreathFresh = s.WearingNewSuit = true; s.Girl1OnFloor = false; },
         {ConvGirl2Intro, ConvGirl2Again}},
        {"Jennifer", RoomLoungeB, Lgirl, CloseGirl3, [](GameState& s) { s.DoormanAdmits = true; },
         {ConvGirl3Intro, ConvGirl3Again}},
    };
    for (const Row& r : rows) {
        Harness h;
        h.Boot();
        r.setup(h.g.s);
        h.GoTo(r.place);
        h.Use(r.figure);
        // Reaching any close-up room is checked as an id at or above RoomGirl1.
        ASSERT_GE(h.g.s.CurrentRoom, RoomGirl1) << r.what;
        for (int conv : r.talks) {
            h.Talk(r.picture);
            EXPECT_EQ(h.g.s.ConversationId, conv) << r.what;
            h.PageToEnd();
            EXPECT_TRUE(InvariantViolations(h.g).empty()) << r.what;
        }
        // Repeating the bad-breath or old-clothes brush-off never counts as an introduction.
        if (std::string(r.what) == "Dawn, bad breath") EXPECT_FALSE(h.g.s.Girl1Introduced);
        if (std::string(r.what) == "Julia, old clothes") EXPECT_FALSE(h.g.s.Girl2Introduced);
    }
}

// Each gift handed to its girl right after her introduction, with only what
// that gift needs set beforehand. `alsoHeld` goes into the inventory first.
void GiveWine(Harness& h, const char* alsoHeld = nullptr) {
    if (alsoHeld) h.g.inventory().AddItem(alsoHeld);
    h.g.inventory().AddItem(item::Wine);
    h.GoTo(RoomBar);
    h.Use(BarGirl);
    h.Talk(CloseBargirl);
    h.PageToEnd();
    h.Give(item::Wine, CloseBargirl);
}

void GiveCreditCard(Harness& h, const char* alsoHeld = nullptr) {
    h.g.s.BreathFresh = true;
    h.g.s.HasCreditCard = true;
    if (alsoHeld) h.g.inventory().AddItem(alsoHeld);
    h.g.inventory().AddItem(item::CreditCard);
    h.GoTo(RoomDance);
    h.Use(DFgirl1);
    h.Talk(CloseGirl1);
    h.PageToEnd();
    h.Give(item::CreditCard, CloseGirl1);
}

void GiveRing(Harness& h, const char* alsoHeld = nullptr) {
    h.g.s.BreathFresh = h.g.s.WearingNewSuit = true;
    // These are the same three flags as in the new-suit row of StagesOfEachGirl, which there led
    // to Julia's introduction.
    h.g.s.Girl1OnFloor = false;
    if (alsoHeld) h.g.inventory().AddItem(alsoHeld);
    h.g.inventory().AddItem(item::Ring);
    h.GoTo(RoomDance);
    h.Use(DFgirl2);
    h.Talk(CloseGirl2);
    h.PageToEnd();
    h.Give(item::Ring, CloseGirl2);
}

void GiveRose(Harness& h, const char* alsoHeld = nullptr) {
    if (alsoHeld) h.g.inventory().AddItem(alsoHeld);
    // MeetJennifer adds the rose itself and handles the doorman, so only alsoHeld is added here.
    h.MeetJennifer(item::Rose);
    h.Give(item::Rose, CloseGirl3);
}

TEST(Outcomes, ChastityLeavesHerTicketInTheBar) {
    Harness h;
    h.Boot();
    GiveWine(h);
    EXPECT_EQ(h.g.s.ConversationId, ConvBargirlWine);
    EXPECT_EQ(h.SlotOf(item::Wine), 0);  // gone before line 1
    EXPECT_FALSE(h.g.s.BarGirlPresent);
    // With the inventory now empty, the verb falls back to LOOK.
    EXPECT_EQ(h.g.s.CurrentVerb, VerbLook);  // the wine was the only item
    // Counts taken before paging show that Chastity's exit adds no sound and no message box.
    const size_t sounds = h.be.sounds.size(), boxes = h.be.boxes.size();
    h.PageToEnd();
    EXPECT_EQ(h.g.s.CurrentRoom, RoomBar);
    EXPECT_TRUE(h.Shown(ticket));
    EXPECT_FALSE(h.Shown(BarGirl));
    EXPECT_EQ(h.be.sounds.size(), sounds);
    EXPECT_EQ(h.be.boxes.size(), boxes);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

TEST(Outcomes, DawnsSuitEndsInFrontOfHerStoreWithTheStreetTheme) {
    for (bool musicOn : {true, false}) {
        Harness h;
        h.Boot();
        // With music off, the street theme is replaced by blank.wav, which is also looped.
        if (!musicOn) h.Menu(menuMusicOff);
        GiveCreditCard(h);
        EXPECT_TRUE(h.g.s.WearingNewSuit);  // already on from line 1
        h.ClickEl(CmdSelf);
        // The SELF text changes with the new suit, which is shown here by its closing '!'.
        EXPECT_EQ(h.Comments().back(), '!');
        // Clears the recorded sounds and boxes, so only those caused by the outcome remain.
        h.be.ClearRecords();
        h.PageToEnd();
        EXPECT_EQ(h.g.s.CurrentRoom, RoomClothing);
        EXPECT_FALSE(h.Shown(creditcard));
        // Each Sound pairs a file with whether it loops: a one-shot blank first, then the looped
        // theme.
        EXPECT_EQ(h.be.sounds,
                  (std::vector<Sound>{{"blank.wav", false}, {musicOn ? "street.wav" : "blank.wav", true}}));
        ASSERT_EQ(h.be.boxes.size(), 1u);
        EXPECT_EQ(h.be.boxes[0].title, "Hey, that's a nice suit!");
        // Dawn has left the dance floor for good.
        h.GoTo(RoomDance);
        EXPECT_FALSE(h.Shown(DFgirl1));
        EXPECT_TRUE(InvariantViolations(h.g).empty());
    }
}

TEST(Outcomes, JuliasRingEarnsTheLoungePass) {
    struct Row {
        bool ringOnly;
        int verbAfter;
        const char* comments;
    };
    // Holding Mints as well keeps the inventory verb current, so its usage hint appears instead of
    // the pass's LOOK text.
    const Row rows[] = {{true, VerbLook, nullptr}, {false, VerbInventory,
                        "(Inventory items only work with the LOOK and ACTION/USE functions.)"}};
    for (const Row& r : rows) {
        Harness h;
        h.Boot();
        GiveRing(h, r.ringOnly ? nullptr : item::Mints);
        EXPECT_EQ(h.g.s.ConversationId, ConvGirl2Ring);
        h.PageToEnd();
        EXPECT_EQ(h.g.s.CurrentRoom, RoomDance);
        EXPECT_FALSE(h.Shown(DFgirl2));
        // Mints fill slot 1 first, so the pass lands in slot 2; with the ring alone, the pass
        // takes slot 1.
        const int passSlot = r.ringOnly ? 1 : 2;
        EXPECT_EQ(h.g.Caption(Inv(passSlot)), "Lounge Pass");
        EXPECT_EQ(h.g.s.SelectedSlot, passSlot);
        EXPECT_EQ(h.g.Caption(CmdInv), "Lounge Pass");
        EXPECT_EQ(h.g.s.CurrentVerb, r.verbAfter);
        EXPECT_EQ(h.Comments(), r.comments ? r.comments : txt::item::PassLook);
        EXPECT_EQ(h.be.boxes.back().title, "Excellent!");
        EXPECT_TRUE(InvariantViolations(h.g).empty());
    }
}

// Once an item has been given, the girl's outcome must come: talking over her
// (TALK on her picture while she speaks) leaves her conversation running,
// whether "Next >>" or already "OK!" is up, and "OK!" then brings the outcome.
TEST(Outcomes, TalkingOverAGiftConversationCannotLoseItsOutcome) {
    struct Case {
        const char* name;
        void (*giveItem)(Harness&, const char*);
        const char* alsoHeld;  // keeps the inventory verb current after the gift
        E picture;
        int conversation;
        bool (*outcome)(const Harness&);
    };
    const Case cases[] = {
        {"wine", GiveWine, item::Mints, CloseBargirl, ConvBargirlWine,
         [](const Harness& h) { return h.g.s.CurrentRoom == RoomBar && h.Shown(ticket); }},
        {"credit card", GiveCreditCard, nullptr, CloseGirl1, ConvGirl1Card,
         [](const Harness& h) {
             return h.g.s.CurrentRoom == RoomClothing && h.be.boxes.back().title == "Hey, that's a nice suit!";
         }},
        {"ring", GiveRing, nullptr, CloseGirl2, ConvGirl2Ring,
         [](const Harness& h) { return h.g.s.CurrentRoom == RoomDance && h.SlotOf(item::LoungePass) == 1; }},
        {"rose", GiveRose, nullptr, CloseGirl3, ConvGirl3Rose,
         [](const Harness& h) { return h.g.F(FormId::FrmEnd).loaded; }},
    };
    for (const Case& c : cases) {
        for (bool atLastLine : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (atLastLine ? ", OK! up" : ", paging"));
            Harness h;
            h.Boot();
            c.giveItem(h, c.alsoHeld);
            // The helper left the gift conversation running, with its first line shown.
            ASSERT_EQ(h.g.s.ConversationId, c.conversation);
            h.ClickEl(CmdNext);
            if (atLastLine) {
                while (h.Shown(CmdNext)) h.ClickEl(CmdNext);
                ASSERT_TRUE(h.Shown(CmdOK));
            }
            // The gift may have changed the verb, so TALK is chosen again before the two clicks on
            // her picture.
            h.Verb(VerbTalk);
            const GameState before = h.g.s;
            const std::string line = h.g.Caption(Dialog2);
            h.ClickEl(c.picture);
            h.ClickEl(c.picture);  // and once more for good measure
            // Neither click may change any state, not even restart the conversation.
            EXPECT_EQ(h.g.s, before);
            EXPECT_EQ(h.g.Caption(Dialog2), line);
            EXPECT_EQ(h.Shown(CmdNext), !atLastLine);
            EXPECT_TRUE(InvariantViolations(h.g).empty());
            // The outcome must not have arrived early; it comes only through paging to the end and
            // "OK!".
            EXPECT_FALSE(c.outcome(h));
            h.PageToEnd();
            EXPECT_TRUE(c.outcome(h));
        }
    }
}

TEST(Outcomes, TheEndingPlaysMusicUnderTheBoxThenSilenceAndTheEndWindow) {
    Harness h;
    h.Boot();
    h.MeetJennifer(item::Rose);
    h.Give(item::Rose, CloseGirl3);
    EXPECT_TRUE(h.g.s.GameWon);
    // The close box does nothing now, and asks nothing, also while she talks.
    const size_t boxes = h.be.boxes.size();
    // After the win, a close request on the main window is ignored and opens no question box.
    h.g.CloseBox(FormId::MainForm);
    EXPECT_EQ(h.be.boxes.size(), boxes);
    EXPECT_TRUE(h.g.F(FormId::MainForm).loaded);

    // The backend's box hook records which sound is playing at the moment a box is shown.
    struct Seen { HeadlessBackend* be; std::string playing; } seen{&h.be};
    h.be.duringBox = [](void* c) {
        auto* s = static_cast<Seen*>(c);
        if (s->be->Playing()) s->playing = s->be->Playing()->file;
    };
    h.be.duringBoxCtx = &seen;
    h.PageToEnd();
    EXPECT_EQ(h.be.boxes.back().title, "Congratulations!");
    // The lounge theme is still playing under the congratulations box, and a non-looping blank
    // replaces it afterwards.
    EXPECT_EQ(seen.playing, "lounge.wav");
    EXPECT_EQ(*h.be.Playing(), (Sound{"blank.wav", false}));
    EXPECT_TRUE(h.g.F(FormId::FrmEnd).loaded);
    EXPECT_TRUE(h.g.F(FormId::MainForm).loaded);
    EXPECT_FALSE(h.Shown(CloseGirl3));
    EXPECT_FALSE(h.Shown(Lgirl));
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLoungeB);
    // The ending window is modal and has no close box.
    EXPECT_FALSE(h.g.TakesInput(FormId::MainForm));
    // Closing the ending window is refused, so it stays loaded and the backend never ends.
    h.g.CloseBox(FormId::FrmEnd);
    EXPECT_TRUE(h.g.F(FormId::FrmEnd).loaded);
    EXPECT_FALSE(h.be.ended);
}

TEST(Outcomes, JenniferRefusesOtherItemsAfterTheIntroduction) {
    Harness h;
    h.Boot();
    h.MeetJennifer(item::Ring);
    h.Give(item::Ring, CloseGirl3);
    // After her introduction Jennifer turns down the ring with this line, and it stays in slot 1.
    EXPECT_EQ(h.Comments(), "She already has one of those.");
    EXPECT_EQ(h.SlotOf(item::Ring), 1);
}

}  // namespace
}  // namespace rv::test
