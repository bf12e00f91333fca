// The real windows played from the keyboard, offscreen: the focus mark, Enter,
// Escape, the verb keys, Tab, the hotspot reveal and the marker.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyboard.hpp"
#include "core/main_form.hpp"
#include "interaction/items.hpp"
#include "platform/qt/form_window.hpp"
#include "qt_session.hpp"
#include "shell/windows.hpp"

namespace rv::testing {
namespace {

// A key as the player presses it: to whatever has the focus in that window.
void Press(QtSession& s, FormId form, int key, Qt::KeyboardModifiers mods = {}) {
    QWidget* w = s.backend.Window(form);
    // A failed ASSERT inside a helper returns only from the helper, and the calling test goes on.
    ASSERT_NE(w, nullptr);
    // Keys go to the focused widget, as a real key press would. They go to the window only when
    // nothing has focus.
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
}

QImage Shot(QtSession& s) { return s.backend.Client(FormId::MainForm)->grab().toImage(); }

std::string FocusedName(QtSession& s, FormId form) {
    QWidget* f = s.backend.Window(form)->focusWidget();
    // "(none)" stands for no focus, so tests can compare the result as a string.
    return f ? f->objectName().toStdString() : std::string("(none)");
}

TEST(QtKeyboard, FocusMarkShowsOnceTheKeyboardIsUsed) {
    QtSession s;
    s.ToMainWindow();
    // The initial focus is already on the first button, even before any key is pressed.
    EXPECT_EQ(FocusedName(s, FormId::MainForm), "CmdLook") << "the first button the keyboard reaches";
    const QRect look = QtSession::PixelRect(s.game.El(CmdLook));
    // The dot lies 4 pixels inside the Look button's corner, and the gap is the pixel right after
    // it.
    const QPoint dot = look.topLeft() + QPoint(4, 4), gap = dot + QPoint(1, 0);
    // Before any key, that pixel is the button's own cyan.
    EXPECT_EQ(Shot(s).pixelColor(dot), QColor(0, 255, 255)) << "a mouse player sees no mark";
    // Control alone changes nothing in the game, but it counts as keyboard use and turns the mark
    // on.
    Press(s, FormId::MainForm, Qt::Key_Control);
    const QImage img = Shot(s);
    EXPECT_EQ(img.pixelColor(dot), QColor(Qt::black)) << "dotted: a dot in the corner";
    EXPECT_EQ(img.pixelColor(gap), QColor(0, 255, 255)) << "dotted: then a gap";
    // Going down, the dots also alternate: (4,5) is a gap and (4,6) is a dot.
    EXPECT_EQ(img.pixelColor(look.topLeft() + QPoint(4, 5)), QColor(0, 255, 255));
    EXPECT_EQ(img.pixelColor(look.topLeft() + QPoint(4, 6)), QColor(Qt::black));
}

TEST(QtKeyboard, DigitsChooseVerbsAndEnterPressesTheFocusedButton) {
    QtSession s;
    s.ToMainWindow();
    // The digit keys pick verbs by position: 1 Look, 2 Take, 3 Use.
    Press(s, FormId::MainForm, Qt::Key_2);
    EXPECT_EQ(s.game.s.CurrentVerb, VerbTake);
    // A disabled verb ignores its key, and the current verb stays as it was.
    Press(s, FormId::MainForm, Qt::Key_5);  // nothing in hand: the inventory verb is off
    EXPECT_EQ(s.game.s.CurrentVerb, VerbTake);
    Press(s, FormId::MainForm, Qt::Key_3);
    EXPECT_EQ(s.game.s.CurrentVerb, VerbUse);
    // The keypad's digit, which carries KeypadModifier, is treated the same.
    Press(s, FormId::MainForm, Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(s.game.s.CurrentVerb, VerbLook);

    // Giving focus with a Tab reason makes the focus look as if the keyboard moved it.
    s.backend.ElementWidget(FormId::MainForm, CmdSelf)->setFocus(Qt::TabFocusReason);
    // A single space is the empty comment line.
    ASSERT_EQ(s.game.Caption(Comments), " ");
    Press(s, FormId::MainForm, Qt::Key_Return);
    const std::string first = s.game.Caption(Comments);
    EXPECT_NE(first, " ") << "Enter pressed Examine Self";
    s.backend.ElementWidget(FormId::MainForm, CmdExamine)->setFocus(Qt::TabFocusReason);
    Press(s, FormId::MainForm, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(s.game.Caption(Comments), first) << "the keypad's Enter pressed Examine Room";
}

TEST(QtKeyboard, TabWalksTheReachableButtonsInReadingOrderAndRoundAgain) {
    QtSession s;
    s.ToMainWindow();
    std::vector<std::string> seen;
    // Ten reads cover nine buttons and then the wrap back to the first.
    for (int i = 0; i < 10; ++i) {
        seen.push_back(FocusedName(s, FormId::MainForm));
        Press(s, FormId::MainForm, Qt::Key_Tab);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"CmdLook", "CmdTake", "CmdUse", "CmdTalk", "LeftButton", "RightButton",
                                              "CmdExamine", "DownButton", "CmdSelf", "CmdLook"}));
    // An arrow with the focus is pressed like a button.
    s.backend.ElementWidget(FormId::MainForm, RightButton)->setFocus(Qt::TabFocusReason);
    // Space presses the right arrow, which walks to the dance floor.
    Press(s, FormId::MainForm, Qt::Key_Space);
    EXPECT_EQ(s.game.s.CurrentRoom, RoomDance);
}

TEST(QtKeyboard, TheMarkerWalksTheObjectsShowsTheHoverTextAndEnterClicks) {
    QtSession s;
    s.ToMainWindow();
    auto* main = static_cast<ui::FormWindow*>(s.backend.Window(FormId::MainForm));
    // The first Right starts the marker on the first object, the left arrow.
    Press(s, FormId::MainForm, Qt::Key_Right);
    ASSERT_EQ(main->Marker(), std::optional<int>(LeftButton));
    EXPECT_EQ(s.game.Caption(Comments), "***GO TO THE BAR***") << "the hover text, as under the pointer";
    const QRect left = QtSession::PixelRect(s.game.El(LeftButton));
    QImage img = Shot(s);
    EXPECT_EQ(img.pixelColor(left.topLeft()), QColor(Qt::black));
    // The frame is black at the very corner and yellow two pixels in.
    EXPECT_EQ(img.pixelColor(left.topLeft() + QPoint(2, 2)), QColor(255, 255, 0)) << "the marker's yellow frame";

    // PageUp steps backwards, and from the first object it wraps round to the last, the exit
    // arrow.
    Press(s, FormId::MainForm, Qt::Key_PageUp);  // back round the end: the exit arrow
    EXPECT_EQ(main->Marker(), std::optional<int>(DownButton));
    Press(s, FormId::MainForm, Qt::Key_Down);
    Press(s, FormId::MainForm, Qt::Key_Down);
    Press(s, FormId::MainForm, Qt::Key_Down);
    // Three steps down from the exit arrow reach the can.
    EXPECT_EQ(main->Marker(), std::optional<int>(LobbyCan));
    Press(s, FormId::MainForm, Qt::Key_3);  // ACTION / USE
    Press(s, FormId::MainForm, Qt::Key_Return);
    ASSERT_EQ(s.boxes.size(), 1u) << "the can moved: its box";
    // Using the can moves it to left 4700 and shows its box. This is what uncovers the ring.
    EXPECT_EQ(s.game.El(LobbyCan).left, 4700);

    // The ring is in view now and the marker reaches it.
    std::optional<int> m;
    // Up to eight steps are tried. The loop stops as soon as the marker lands on the ring.
    for (int i = 0; i < 8 && m != std::optional<int>(Ring); ++i) {
        Press(s, FormId::MainForm, Qt::Key_Right);
        m = main->Marker();
    }
    ASSERT_EQ(m, std::optional<int>(Ring));
    Press(s, FormId::MainForm, Qt::Key_2);
    Press(s, FormId::MainForm, Qt::Key_Return);
    // Take on the ring puts it in the inventory, and the inventory caption shows it.
    EXPECT_EQ(s.game.Caption(CmdInv), item::Ring);
    // Taken, the ring is gone from the scene and so is the marker.
    EXPECT_EQ(main->Marker(), std::nullopt);

    // Tab hands the keyboard back to the buttons.
    Press(s, FormId::MainForm, Qt::Key_Left);
    ASSERT_TRUE(main->Marker().has_value());
    Press(s, FormId::MainForm, Qt::Key_Tab);
    EXPECT_EQ(main->Marker(), std::nullopt);
    EXPECT_NE(FocusedName(s, FormId::MainForm), "(none)");
}

TEST(QtKeyboard, HoldingHFramesEveryObjectAClickReaches) {
    QtSession s;
    s.ToMainWindow();
    auto* main = static_cast<ui::FormWindow*>(s.backend.Window(FormId::MainForm));
    const QRect can = QtSession::PixelRect(s.game.El(LobbyCan));
    const QRect ring = QtSession::PixelRect(s.game.El(Ring));
    // The focus mark is turned on first, so the before and after shots differ only by the reveal.
    Press(s, FormId::MainForm, Qt::Key_Control);  // the focus mark shows from the first key on
    const QImage before = Shot(s);
    // A press with no release stands for holding H.
    QTest::keyPress(main->focusWidget(), Qt::Key_H);
    EXPECT_TRUE(main->Revealing());
    const QImage held = Shot(s);
    EXPECT_EQ(held.pixelColor(can.topLeft()), QColor(Qt::black));
    // Each reachable object gets a frame: black at the corner and white just inside, on all four
    // corners.
    EXPECT_EQ(held.pixelColor(can.topLeft() + QPoint(1, 1)), QColor(Qt::white));
    EXPECT_EQ(held.pixelColor(can.bottomRight() - QPoint(1, 1)), QColor(Qt::white));
    // The ring under the can has no frame: only the can's picture where it lies.
    EXPECT_EQ(held.pixelColor(ring.center()), before.pixelColor(ring.center()));
    QTest::keyRelease(main->focusWidget(), Qt::Key_H);
    EXPECT_FALSE(main->Revealing());
    // Releasing H restores the exact earlier picture.
    EXPECT_EQ(Shot(s), before);
}

TEST(QtKeyboard, AConversationPagesWithEnter) {
    QtSession s;
    s.ToMainWindow();
    // To the bar girl's close-up and TALK on her, by the keyboard alone.
    s.backend.ElementWidget(FormId::MainForm, LeftButton)->setFocus(Qt::TabFocusReason);
    // Enter on the focused left arrow walks to the bar.
    Press(s, FormId::MainForm, Qt::Key_Return);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomBar);
    auto* main = static_cast<ui::FormWindow*>(s.backend.Window(FormId::MainForm));
    Press(s, FormId::MainForm, Qt::Key_3);
    // Right is pressed at most twelve times while looking for the bar girl.
    for (int i = 0; i < 12 && main->Marker() != std::optional<int>(BarGirl); ++i) Press(s, FormId::MainForm, Qt::Key_Right);
    ASSERT_EQ(main->Marker(), std::optional<int>(BarGirl));
    Press(s, FormId::MainForm, Qt::Key_Return);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomBargirl);
    // Key 4 picks Talk.
    Press(s, FormId::MainForm, Qt::Key_4);
    Press(s, FormId::MainForm, Qt::Key_Right);
    ASSERT_EQ(main->Marker(), std::optional<int>(CloseBargirl));
    Press(s, FormId::MainForm, Qt::Key_Return);
    ASSERT_TRUE(s.game.El(CmdNext).visible);
    EXPECT_EQ(FocusedName(s, FormId::MainForm), "CmdNext") << "the paging button takes the focus as it shows";
    int pages = 0;
    // The paging is capped at forty pages, so a Next button that never hides fails the test
    // instead of hanging it.
    while (s.game.El(CmdNext).visible && pages < 40) {
        Press(s, FormId::MainForm, Qt::Key_Return);
        ++pages;
    }
    ASSERT_TRUE(s.game.El(CmdOK).visible);
    EXPECT_EQ(FocusedName(s, FormId::MainForm), "CmdOK") << "OK! takes the place and the focus of Next >>";
    Press(s, FormId::MainForm, Qt::Key_Return);
    EXPECT_FALSE(s.game.El(CmdOK).visible);
    // Look is enabled again, because the verbs return once the conversation closes.
    EXPECT_TRUE(s.game.El(CmdLook).enabled) << "the conversation is over";
    EXPECT_NE(FocusedName(s, FormId::MainForm), "CmdOK");
}

TEST(QtKeyboard, EscapeAndEnterCloseTheInformationWindowsButNotTheEnding) {
    QtSession s;
    s.ToMainWindow();
    // Both keys are tried on each of the three information windows, six openings in all.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        for (int item : {menuRef, menuCredits, menuAbout}) {
            s.backend.OnMenu(item);
            const FormId form = item == menuRef ? FormId::FrmHelp : item == menuCredits ? FormId::FrmCredits
                                                                                         : FormId::FrmAbout;
            ASSERT_NE(s.backend.Window(form), nullptr);
            // Each information window opens with the focus on its return button.
            EXPECT_EQ(FocusedName(s, form), s.game.F(form).elements[ReturnButtonOf(s.game.F(form))].name);
            Press(s, form, key);
            EXPECT_FALSE(s.game.F(form).loaded) << "key " << key << " on " << s.game.F(form).name;
        }
    }
    s.game.OpenWindow(FormId::FrmEnd, true);
    ASSERT_NE(s.backend.Window(FormId::FrmEnd), nullptr);
    Press(s, FormId::FrmEnd, Qt::Key_Escape);
    // Escape neither ends the game nor closes the ending window.
    EXPECT_FALSE(s.game.Ended());
    EXPECT_TRUE(s.game.F(FormId::FrmEnd).loaded);
}

}  // namespace
}  // namespace rv::testing
