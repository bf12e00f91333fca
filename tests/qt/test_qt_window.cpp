// The real windows, drawn offscreen: what the player sees and what a click does.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/main_form.hpp"
#include "platform/qt/form_window.hpp"
#include "platform/qt/window_hints.hpp"
#include "qt_session.hpp"
#include "shell/windows.hpp"

namespace rv::testing {
namespace {

namespace fs = std::filesystem;

QColor At(const QImage& img, QPoint p) { return img.pixelColor(p); }
// Makes an opaque QColor from the game's Rgb, channel for channel, so game colour constants can be
// compared with grabbed pixels.
QColor Rgb3(Rgb c) { return QColor(c.r, c.g, c.b); }

::testing::AssertionResult AllPixels(const QImage& img, QRect r, QColor want) {
    // Scans rows top to bottom and stops at the first pixel that differs, naming its place and
    // both colours; QRect's bottom and right are inclusive, and an empty rectangle passes.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) != want)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << img.pixelColor(x, y).name().toStdString()
                       << ", wanted " << want.name().toStdString();
    return ::testing::AssertionSuccess();
}

// The face of a button inside its 2-pixel edge, away from the caption.
QRect FaceStrip(QRect button) { return QRect(button.left() + 3, button.top() + 3, 4, button.height() - 6); }

// Drives the title sequence by hand through the game's ticks, then checks the main window's frame
// and that the chosen verb's button face is cyan while the others are light grey.
TEST(QtWindows, StartWindowLeadsToTheMainWindowAndVerbFacesShowTheirColours) {
    QtSession s;
    s.game.Start();
    QWidget* start = s.backend.Window(FormId::FrmStart);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(s.backend.Client(FormId::FrmStart)->size(), QSize(495, 310));
    EXPECT_TRUE(start->windowFlags() & Qt::FramelessWindowHint);
    // Hidden and disabled for the first sixteen seconds: a click there does nothing.
    s.ClickElement(FormId::FrmStart, cmdStart);
    EXPECT_FALSE(s.backend.ElementWidget(FormId::FrmStart, cmdStart)->isVisible());
    EXPECT_EQ(s.backend.Window(FormId::MainForm), nullptr);

    // The EventTimer runs every 4000 ms, so four ticks are the sixteen seconds after which START
    // GAME appears.
    for (int i = 0; i < 4; ++i) s.game.Tick(FormId::FrmStart, EventTimer);
    auto* startButton = qobject_cast<QPushButton*>(s.backend.ElementWidget(FormId::FrmStart, cmdStart));
    ASSERT_NE(startButton, nullptr);
    EXPECT_TRUE(startButton->isVisible());
    EXPECT_EQ(startButton->text(), "START GAME");
    s.ClickElement(FormId::FrmStart, cmdStart);
    // The first Timer2 tick after START GAME only shows the loading picture; the main window waits
    // for the second.
    s.game.Tick(FormId::FrmStart, Timer2);
    EXPECT_EQ(s.backend.Window(FormId::MainForm), nullptr) << "the main window opens on the second tick";
    EXPECT_TRUE(s.backend.ElementWidget(FormId::FrmStart, TitleLoad)->isVisible());
    s.game.Tick(FormId::FrmStart, Timer2);
    // Lets queued events run so that the start window's closing has been handled before it is
    // looked up.
    QApplication::processEvents();
    EXPECT_EQ(s.backend.Window(FormId::FrmStart), nullptr);

    QWidget* main = s.backend.Window(FormId::MainForm);
    ASSERT_NE(main, nullptr);
    QWidget* client = s.backend.Client(FormId::MainForm);
    EXPECT_EQ(main->windowTitle(), "Rocco Velvet");
    EXPECT_EQ(client->size(), QSize(768, 445));
    // The client's top, mapped into the main window, plus its 445 rows must equal the window's
    // height: the menu bar sits above the client and nothing lies below it.
    EXPECT_EQ(client->mapTo(main, QPoint(0, 0)).y() + 445, main->height()) << "client area ends the window";
    EXPECT_EQ(main->minimumSize(), main->maximumSize()) << "fixed size";
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(main->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(main->windowFlags() & Qt::WindowCloseButtonHint);

    // Look is the verb chosen at start, so its face is cyan; clicking Take must swap the two
    // colours.
    const QRect look = QtSession::PixelRect(s.game.El(CmdLook));
    const QRect take = QtSession::PixelRect(s.game.El(CmdTake));
    QImage before = client->grab().toImage();
    EXPECT_TRUE(AllPixels(before, FaceStrip(look), Rgb3(kCyan)));
    EXPECT_TRUE(AllPixels(before, FaceStrip(take), Rgb3(kLightGrey)));
    // The corner at 5,5 is covered by no element, so it shows the client's own background.
    EXPECT_EQ(At(before, QPoint(5, 5)), QColor(0, 0, 64)) << "the window's dark blue";

    s.ClickElement(FormId::MainForm, CmdTake);
    QImage after = client->grab().toImage();
    EXPECT_TRUE(AllPixels(after, FaceStrip(take), Rgb3(kCyan)));
    EXPECT_TRUE(AllPixels(after, FaceStrip(look), Rgb3(kLightGrey)));
}

TEST(QtWindows, ElementsAreStackedFrontToBackAsTheTableSays) {
    QtSession s;
    s.ToMainWindow();
    QWidget* client = s.backend.Client(FormId::MainForm);
    // Qt keeps a widget's children in stacking order from back to front, so a lower index lies
    // further back.
    const QObjectList& children = client->children();
    // Starting above any valid index lets element 0 pass; each later element must then have a
    // smaller index, that is, lie behind the one before it.
    int previous = static_cast<int>(children.size());
    for (int i = 0; i < kMainElementCount; ++i) {
        const int z = static_cast<int>(children.indexOf(s.backend.ElementWidget(FormId::MainForm, i)));
        ASSERT_GE(z, 0) << s.game.El(static_cast<E>(i)).name;
        EXPECT_LT(z, previous) << s.game.El(static_cast<E>(i)).name << " lies behind the element before it";
        previous = z;
    }
    // Stretched pictures fill their element; the others keep their picture's size.
    EXPECT_EQ(s.backend.ElementWidget(FormId::MainForm, Background)->geometry(), QRect(80, 64, 482, 233));
    EXPECT_EQ(s.backend.ElementWidget(FormId::MainForm, LobbyCan)->size(), QSize(32, 71));
    EXPECT_EQ(s.backend.ElementWidget(FormId::MainForm, LeftButton)->size(), QSize(39, 100));
}

TEST(QtWindows, MessageAreaWrapsLongTextAndCutsItAtItsBottomEdge) {
    QtSession s;
    s.ToMainWindow();
    std::string text;
    // Forty copies of a 14-character phrase make 560 characters, far more than the area can hold
    // on one line.
    for (int i = 0; i < 40; ++i) text += "velvet nights ";
    s.game.SetCaption(Comments, text);
    s.backend.Refresh();
    const QImage img = s.backend.Client(FormId::MainForm)->grab().toImage();
    const QRect area = QtSession::PixelRect(s.game.El(Comments));
    // Counts pixels darker than lightness 100 in a band of rows, skipping the area's outermost
    // column on each side, so only text is counted.
    auto darkPixels = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = area.left() + 1; x < area.right(); ++x)
                if (img.pixelColor(x, y).lightness() < 100) ++n;
        return n;
    };
    // The first fourteen rows inside the top edge hold the first line of text.
    EXPECT_GT(darkPixels(area.top() + 1, area.top() + 14), 50) << "first line";
    // Dark pixels in the last rows show the text was wrapped down to the bottom line, not left on
    // one line.
    EXPECT_GT(darkPixels(area.bottom() - 16, area.bottom() - 1), 50) << "the text goes on to the last line";
    // Below the area only the window's dark blue.
    EXPECT_TRUE(AllPixels(img, QRect(area.left(), area.bottom() + 2, area.width(), 445 - area.bottom() - 2),
                          QColor(0, 0, 64)));
    // The accessible name carries the whole text, including the part cut off below the area.
    auto* label = qobject_cast<QLabel*>(s.backend.ElementWidget(FormId::MainForm, Comments));
    EXPECT_EQ(label->accessibleName().toStdString(), text);
}

TEST(QtWindows, HoverWritesTheMessageAreaAndShowsTheHandOverArrows) {
    QtSession s;
    s.ToMainWindow();
    QWidget* client = s.backend.Client(FormId::MainForm);
    // A hover writes its caption into the message area; a single space is the empty caption.
    s.MoveOver(FormId::MainForm, DownButton);
    const std::string hover = s.game.Caption(Comments);
    EXPECT_NE(hover, " ") << "the exit arrow names the way";
    auto* comments = s.backend.ElementWidget(FormId::MainForm, Comments);
    EXPECT_EQ(comments->accessibleName().toStdString(), hover);
    EXPECT_EQ(client->cursor().shape(), Qt::BitmapCursor);
    // At 1x the hand's hot spot is 12,1; the view test expects 24,2 at twice the size.
    EXPECT_EQ(client->cursor().hotSpot(), QPoint(12, 1));

    // 3,440 lies near the bottom left corner, over no element, so the caption is cleared and the
    // cursor turns back to the arrow.
    QTest::mouseMove(client, QPoint(3, 440));  // the bare window
    EXPECT_EQ(s.game.Caption(Comments), " ");
    EXPECT_EQ(client->cursor().shape(), Qt::ArrowCursor);
}

TEST(QtWindows, DoubleClickIsOneClickOnPicturesAndLabelsAndTwoOnButtons) {
    QtSession s;
    s.ToMainWindow();
    QWidget* client = s.backend.Client(FormId::MainForm);
    // The ticket is both flagged in the game state and put in the inventory, and Use is chosen, so
    // clicking its slot scratches it.
    s.game.s.HasLotteryTicket = true;
    s.game.inventory().AddItem("Lottery Ticket");
    s.ClickElement(FormId::MainForm, CmdUse);
    // One double click on the ticket's slot scratches it once; a second click
    // would have used the winning ticket at once.
    // A double click reaches a widget as a press, then a double-click press.
    auto doubleClick = [&](QPoint p) {
        // The first press of the pair acts as a click; the following double-click press is ignored
        // on a picture or label but counted again on a button.
        QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, p);
    };
    const QPoint slot = QtSession::PixelRect(s.game.El(Inv(1))).center();
    doubleClick(slot);
    // Only one scratch happened: the ticket is now the winning one and the next single click gives
    // a different message.
    EXPECT_EQ(s.game.Caption(Inv(1)), "Winning Lottery Ticket");
    const std::string scratched = s.game.Caption(Comments);
    s.ClickElement(FormId::MainForm, Inv(1));
    EXPECT_NE(s.game.Caption(Comments), scratched) << "a single click now answers differently";

    // "Next >>" is a button: a double click pages two lines.
    s.game.world().LoadScene(RoomBargirl);
    s.ClickElement(FormId::MainForm, CmdTalk);
    s.ClickElement(FormId::MainForm, CloseBargirl);
    ASSERT_EQ(s.game.s.LineIndex, 2);
    doubleClick(QtSession::PixelRect(s.game.El(CmdNext)).center());
    // Two presses on the Next button advance the dialogue by two lines, from 2 to 4.
    EXPECT_EQ(s.game.s.LineIndex, 4);
}

TEST(QtWindows, TimersFollowTheTablesAndStopWithTheirWindow) {
    QtSession s;
    s.game.Start();
    QWidget* start = s.backend.Window(FormId::FrmStart);
    auto* event = start->findChild<QTimer*>("EventTimer");
    auto* timer2 = start->findChild<QTimer*>("Timer2");
    ASSERT_TRUE(event && timer2);
    EXPECT_TRUE(event->isActive());
    // The timers are built from the form's table with its interval; Timer2 waits until START GAME
    // enables it.
    EXPECT_EQ(event->interval(), 4000);
    EXPECT_FALSE(timer2->isActive());
    for (int i = 0; i < 4; ++i) s.game.Tick(FormId::FrmStart, EventTimer);
    EXPECT_FALSE(event->isActive()) << "the title sequence stops its timer at START GAME";

    // The real timers drive the rest: the two 1 ms ticks open the main window.
    s.ClickElement(FormId::FrmStart, cmdStart);
    EXPECT_TRUE(timer2->isActive());
    EXPECT_EQ(timer2->interval(), 1);
    // Polls up to 200 times 5 ms, about one second, letting the real 1 ms timer fire until the
    // main window appears.
    for (int i = 0; i < 200 && !s.backend.Window(FormId::MainForm); ++i) QTest::qWait(5);
    ASSERT_NE(s.backend.Window(FormId::MainForm), nullptr);
    auto* df = s.backend.Window(FormId::MainForm)->findChild<QTimer*>("DFTimer");
    ASSERT_NE(df, nullptr);
    EXPECT_FALSE(df->isActive()) << "no light show in the lobby";
    // EnableTimer changes only the game's state; Refresh carries it over to the QTimer, which then
    // runs at 425 ms.
    s.game.EnableTimer(s.game.Main(), DFTimer, true);
    s.backend.Refresh();
    EXPECT_TRUE(df->isActive());
    EXPECT_EQ(df->interval(), 425);
    s.game.EnableTimer(s.game.Main(), DFTimer, false);
    s.backend.Refresh();
    EXPECT_FALSE(df->isActive());
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets every event, paints included, still reach the widget; the filter only
    // counts.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(QtWindows, LoadingPictureIsPaintedBeforeTheNextMillisecondTick) {
    QtSession s;
    s.game.Start();
    for (int i = 0; i < 4; ++i) s.game.Tick(FormId::FrmStart, EventTimer);
    PaintCounter counter;
    // The filter goes on before START GAME, so every paint of the loading picture from its first
    // showing is counted.
    s.backend.ElementWidget(FormId::FrmStart, TitleLoad)->installEventFilter(&counter);
    s.ClickElement(FormId::FrmStart, cmdStart);  // the 1 ms timer runs from here
    // The same polling as above; any paint must happen before the main window opens and the start
    // window goes away.
    for (int i = 0; i < 200 && !s.backend.Window(FormId::MainForm); ++i) QTest::qWait(5);
    ASSERT_NE(s.backend.Window(FormId::MainForm), nullptr);
    EXPECT_GE(counter.paints, 1) << "the loading picture was never on screen";
}

TEST(QtWindows, MusicMenuMarksFollowTheGame) {
    QtSession s;
    s.ToMainWindow();
    auto* main = s.backend.Window(FormId::MainForm);
    auto* bar = main->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList menus;
    for (QAction* a : bar->actions()) menus << a->text();
    // The design's three menus as they are, then the window's own View menu.
    EXPECT_EQ(menus, QStringList({"&Game", "&Sound", "&Info", "&View"}));
    auto* on = main->findChild<QAction*>("menuMusicOn");
    auto* off = main->findChild<QAction*>("menuMusicOff");
    ASSERT_TRUE(on && off);
    EXPECT_TRUE(on->isChecked());
    EXPECT_FALSE(off->isChecked());
    // Choosing Off clears On: the two marks act as one choice.
    off->trigger();
    EXPECT_FALSE(on->isChecked());
    EXPECT_TRUE(off->isChecked());
    // Choosing the mark already set leaves it set: the game, not Qt, decides.
    off->trigger();
    EXPECT_EQ(off->isChecked(), s.game.MenuChecked(menuMusicOff));
    EXPECT_EQ(on->isChecked(), s.game.MenuChecked(menuMusicOn));
}

TEST(QtWindows, InformationWindowIsAModalFixedDialogCentredOverTheMainWindow) {
    QtSession s;
    s.ToMainWindow();
    QWidget* main = s.backend.Window(FormId::MainForm);
    // The Info menu's reference entry opens the help form through the game, as a click would.
    main->findChild<QAction*>("menuRef")->trigger();
    QWidget* help = s.backend.Window(FormId::FrmHelp);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Quick Help");
    EXPECT_EQ(s.backend.Client(FormId::FrmHelp)->size(), QSize(594, 464));
    const Qt::WindowFlags flags = help->windowFlags();
    // The window type bits alone are compared, since the flags also hold the hint bits checked
    // next.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(help->windowModality(), Qt::ApplicationModal);
    // Centred within two pixels of Manhattan distance, which allows for rounding when the sizes
    // differ by an odd number.
    EXPECT_LE((help->geometry().center() - main->geometry().center()).manhattanLength(), 2);
    EXPECT_EQ(help->windowHandle()->transientParent(), main->windowHandle());

    // Only its own button closes it.
    help->close();
    // Processing events lets the close request be handled; the window must still be the same open
    // one afterwards.
    QApplication::processEvents();
    ASSERT_EQ(s.backend.Window(FormId::FrmHelp), help);
    EXPECT_TRUE(help->isVisible());
    // While it is open the main window takes no input.
    s.ClickElement(FormId::MainForm, CmdTake);
    // The click on Take was swallowed by the modal dialog, so the verb is still Look.
    EXPECT_EQ(s.game.s.CurrentVerb, VerbLook);

    // The help form's return button, found from its table, is the one way that closes it.
    s.ClickElement(FormId::FrmHelp, ReturnButtonOf(s.game.F(FormId::FrmHelp)));
    EXPECT_EQ(s.backend.Window(FormId::FrmHelp), nullptr);
    s.ClickElement(FormId::MainForm, CmdTake);
    EXPECT_EQ(s.game.s.CurrentVerb, VerbTake);
}

TEST(QtWindows, MainWindowCloseBoxAsksAndTheGameDecides) {
    QtSession s;
    s.ToMainWindow();
    QWidget* main = s.backend.Window(FormId::MainForm);
    // The session's box hook answers from this queue and records each box; No keeps the window
    // open, Yes ends the game.
    s.answers = {BoxAnswer::No};
    main->close();
    QApplication::processEvents();
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].kind, BoxKind::YesNo);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(s.backend.Ended());

    s.answers = {BoxAnswer::Yes};
    main->close();
    QApplication::processEvents();
    EXPECT_TRUE(s.backend.Ended());
    EXPECT_FALSE(main->isVisible());
}

TEST(QtWindows, MessageBoxesHaveTheirButtonsAndIcons) {
    QtSession s;
    // With no hook, ShowMessageBox opens a real modal QMessageBox, which must be answered from
    // inside its own event loop.
    s.backend.boxHook = nullptr;  // the real QMessageBox
    s.ToMainWindow();
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
    } seen;
    auto answer = [&](QMessageBox::StandardButton press) {
        // A zero-delay single shot runs once the box's modal loop is spinning; it records what the
        // box shows and presses the chosen button, which returns from ShowMessageBox.
        QTimer::singleShot(0, [&seen, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // If no modal box is open the shot does nothing, and `seen` keeps the values of the
            // previous box.
            if (!box) return;
            seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
            box->button(press)->click();
        });
    };
    answer(QMessageBox::Ok);
    EXPECT_EQ(s.backend.ShowMessageBox("You take it.", "Taken!", BoxKind::Ok), BoxAnswer::Ok);
    EXPECT_EQ(seen.title, "Taken!");
    EXPECT_EQ(seen.text, "You take it.");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);

    answer(QMessageBox::No);
    EXPECT_EQ(s.backend.ShowMessageBox("Leave?", "Exit", BoxKind::YesNo), BoxAnswer::No);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    answer(QMessageBox::Yes);
    EXPECT_EQ(s.backend.ShowMessageBox("Leave?", "Exit", BoxKind::YesNo), BoxAnswer::Yes);
}

// A box gets a native window of its own for its hints; the window it belongs
// to must stay one native window. Native children are separate X windows: the
// main window would flicker, and to the desktop they look like extra windows.
TEST(QtWindows, ABoxsNativeWindowLeavesItsParentsChildrenAlone) {
    QtSession s;
    s.ToMainWindow();
    QWidget* main = s.backend.Window(FormId::MainForm);
    ASSERT_NE(main, nullptr);
    // The box is parented to the main window but is a window itself, so the scan below skips it.
    QMessageBox box(main);
    // Asking for the native handle makes the box native; the check is that this does not turn the
    // main window's children native too.
    EXPECT_NE(ui::NativeWindowOf(&box), 0UL);
    for (QWidget* child : main->findChildren<QWidget*>())
        if (!child->isWindow())
            EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow)) << child->metaObject()->className();
}

TEST(QtWindows, KeyboardPressesReachTheGame) {
    QtSession s;
    s.ToMainWindow();
    auto* take = s.backend.ElementWidget(FormId::MainForm, CmdTake);
    // A QPushButton clicks on Space, and that click must reach the game like a mouse click.
    QTest::keyClick(take, Qt::Key_Space);
    EXPECT_EQ(s.game.s.CurrentVerb, VerbTake);
    QTest::keyClick(s.backend.ElementWidget(FormId::MainForm, CmdLook), Qt::Key_Space);
    EXPECT_EQ(s.game.s.CurrentVerb, VerbLook);
}

TEST(QtWindows, DoubleDensityPicturesKeepTheLogicalSize) {
    QtSession s;
    const QPixmap one = s.backend.Picture("LeftButton", 1);
    const QPixmap two = s.backend.Picture("LeftButton", 2);
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    // At 1x the pixmap has the picture's plain size.
    EXPECT_EQ(one.size(), QSize(39, 100));
    EXPECT_EQ(two.size(), QSize(78, 200));
    // The @2x picture has twice the pixels and a device pixel ratio of 2, so its
    // device-independent size, 78/2 by 200/2, is again 39 x 100.
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.deviceIndependentSize().toSize(), QSize(39, 100));
}

}  // namespace
}  // namespace rv::testing
