// Keyboard play on the tables: what Tab visits and in what order, what the
// marker walks through, and that neither offers what a mouse could not click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyboard.hpp"
#include "core/main_form.hpp"
#include "interaction/items.hpp"
#include "shell/windows.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

std::vector<std::string> Names(const Form& f, const std::vector<int>& elements) {
    std::vector<std::string> out;
    for (int i : elements) out.push_back(f.elements[i].name);
    return out;
}

std::vector<std::string> Reachable(const Form& f, const std::vector<int>& elements) {
    std::vector<int> kept;
    for (int i : elements)
        if (KeyboardReachable(f, i)) kept.push_back(i);
    return Names(f, kept);
}

TEST(Keyboard, TabVisitsEveryButtonAndArrowRowByRowLeftToRight) {
    const Form f = MakeMainForm();
    // The exit arrows sit a little higher than Examine Room and Examine Self
    // but read as one row with them.
    EXPECT_EQ(Names(f, TabStops(f)),
              (std::vector<std::string>{"CmdLook", "CmdTake", "CmdUse", "CmdTalk", "CmdInv", "LeftButton",
                                        "RightButton", "CmdNext", "CmdOK", "CmdExamine", "DownButton2",
                                        "DownButton", "CmdSelf"}));
    const Form help = MakeHelpForm();
    EXPECT_EQ(Names(help, TabStops(help)), std::vector<std::string>{"CmdReturn"});
}

TEST(Keyboard, ReadingOrderGroupsRowsByTheirMiddles) {
    Form f;
    // A tall picture and a short one beside its middle read as one row; one
    // lower down starts the next row even though it lies further left.
    f.elements = {MakeElement(Kind::Image, "tall", 3000, 100, 500, 1500),
                  MakeElement(Kind::Image, "beside", 600, 700, 300, 300),
                  MakeElement(Kind::Image, "below", 100, 1700, 300, 300),
                  MakeElement(Kind::Image, "first", 2000, 100, 300, 300)};
    EXPECT_EQ(Names(f, ReadingOrder(f, {0, 1, 2, 3})), (std::vector<std::string>{"first", "beside", "tall", "below"}))
        << "'first' is a row of its own: the middle of 'tall' lies far below its own";
    f.elements[3].top = 650;
    EXPECT_EQ(Names(f, ReadingOrder(f, {0, 1, 2, 3})), (std::vector<std::string>{"beside", "first", "tall", "below"}));
}

TEST(Keyboard, OnlyWhatAClickReachesTakesTheFocus) {
    Harness h;
    h.Boot();
    const Form& f = h.g.Main();
    EXPECT_EQ(Reachable(f, TabStops(f)),
              (std::vector<std::string>{"CmdLook", "CmdTake", "CmdUse", "CmdTalk", "LeftButton", "RightButton",
                                        "CmdExamine", "DownButton", "CmdSelf"}))
        << "the empty inventory button, the hidden dialogue buttons and the hidden return arrow are skipped";

    // In a conversation the verbs but TALK are off; where "OK!" lies under
    // "Next >>" it cannot take the focus.
    h.GoTo(RoomBar);
    h.Use(BarGirl);
    h.Talk(CloseBargirl);
    h.ClickEl(CmdNext);
    h.ClickEl(CloseBargirl);  // TALK again: the shorter conversation
    h.ClickEl(CmdNext);
    ASSERT_TRUE(h.Shown(CmdOK) && !h.g.El(CmdNext).visible);
    h.ClickEl(CloseBargirl);  // and again, while "OK!" is already up
    ASSERT_TRUE(h.Shown(CmdNext) && h.Shown(CmdOK));
    EXPECT_EQ(Reachable(f, TabStops(f)),
              (std::vector<std::string>{"CmdTalk", "CmdNext", "CmdExamine", "CmdSelf"}));
    EXPECT_FALSE(KeyboardReachable(f, CmdOK));
}

TEST(Keyboard, TheMarkerWalksTheSceneThenThePocketAndNeverACoveredObject) {
    Harness h;
    h.Boot();
    const Form& f = h.g.Main();
    ASSERT_EQ(h.g.s.CurrentRoom, RoomLobby);
    // The ring lies wholly behind the trash can: not offered.
    EXPECT_EQ(Names(f, PointerTargets(f)),
              (std::vector<std::string>{"LeftButton", "RightButton", "LobbyCan", "DownButton"}));
    h.Use(LobbyCan);  // the can moves aside
    h.Take(Ring);
    ASSERT_EQ(h.SlotOf(item::Ring), 1);
    h.Use(LobbyCan);
    const std::vector<std::string> targets = Names(f, PointerTargets(f));
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back(), "Inv(1)") << "what Rocco carries comes after the scene";

    h.g.inventory().AddItem(item::Rose);
    const std::vector<int> order = PointerTargets(f);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(Names(f, std::vector<int>(order.end() - 2, order.end())), (std::vector<std::string>{"Inv(1)", "Inv(2)"}));
}

TEST(Keyboard, StepTargetWrapsAndStartsAtEitherEnd) {
    Harness h;
    h.Boot();
    const Form& f = h.g.Main();
    const std::vector<int> t = PointerTargets(f);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(StepTarget(f, std::nullopt, +1), t.front());
    EXPECT_EQ(StepTarget(f, std::nullopt, -1), t.back());
    EXPECT_EQ(StepTarget(f, t[1], +1), t[2]);
    EXPECT_EQ(StepTarget(f, t.back(), +1), t.front());
    EXPECT_EQ(StepTarget(f, t.front(), -1), t.back());
    // A marker on something no longer offered starts over.
    EXPECT_EQ(StepTarget(f, Ring, +1), t.front());
    // Nothing to walk: no target.
    Form empty = MakeHelpForm();
    EXPECT_EQ(StepTarget(empty, std::nullopt, +1), std::nullopt);
}

TEST(Keyboard, DigitsChooseTheVerbsInTheirRowOnlyInTheMainWindow) {
    const Form main = MakeMainForm();
    const int want[] = {-1, CmdLook, CmdTake, CmdUse, CmdTalk, CmdInv, -1};
    for (int digit = 0; digit <= 6; ++digit) EXPECT_EQ(VerbKeyElement(main, digit), want[digit]) << digit;
    EXPECT_EQ(VerbKeyElement(MakeHelpForm(), 1), -1);
}

TEST(Keyboard, EscapeLeavesTheInformationWindowsButNeverTheEnding) {
    for (const Form& f : {MakeHelpForm(), MakeCreditsForm(), MakeAboutForm()}) {
        ASSERT_GE(f.cancelElement, 0) << f.name;
        EXPECT_EQ(f.elements[f.cancelElement].caption, "RETURN TO GAME") << f.name;
    }
    EXPECT_EQ(MakeEndForm().cancelElement, -1) << "GOOD BYE! ends the program: no key presses it by accident";
    EXPECT_EQ(MakeMainForm().cancelElement, -1);
}

}  // namespace
}  // namespace rv::test
