// The pictures the windows hold: decoded when they first show, let go when the
// player walks on, and the scene pictures of the places next door at hand.
#include <QAccessible>
#include <QRegion>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/qt/form_window.hpp"
#include "qt_session.hpp"
#include "scenes/scene_map.hpp"

namespace rv::testing {
namespace {

bool Holds(const QStringList& held, const char* part) {
    for (const QString& p : held)
        if (p.contains(QLatin1String(part))) return true;
    return false;
}

ui::ImageView* View(QtSession& s, int element) {
    return qobject_cast<ui::ImageView*>(s.backend.ElementWidget(FormId::MainForm, element));
}

void WalkTo(QtSession& s, int room) {
    s.game.world().UnloadScene(s.game.s.CurrentRoom);
    s.game.world().LoadScene(room);
    s.backend.Refresh();
}

TEST(Pictures, ElementPicturesComeWithTheirSceneAndGoWithIt) {
    QtSession s;
    s.ToMainWindow();
    const ui::PictureStore& store = s.backend.Pictures();
    // In the lobby: nothing of the other places, the girls' close-ups or the
    // closed start window's title cards, and no double-density twin on a
    // plain screen.
    for (const char* other : {"BarBartender", "BarGirl", "DFgirl", "CloseGirl", "CloseBargirl", "Lgirl", "DSClerk",
                              "Title1", "Title3", "Loading", "@2x"})
        EXPECT_FALSE(Holds(store.HeldElements(), other)) << other;
    EXPECT_NE(View(s, LobbyCan)->CurrentPicture().cacheKey(), 0);

    QWidget* client = s.backend.Client(FormId::MainForm);
    s.ClickElement(FormId::MainForm, LeftButton);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomBar);
    // The bartender is made far larger than he is drawn: what is kept is his
    // picture at the pixels he covers, not the whole one.
    ui::ImageView* bartender = View(s, BarBartender);
    ASSERT_TRUE(bartender->HasPicture());
    EXPECT_EQ(bartender->CurrentPicture().size(), bartender->size());
    EXPECT_FALSE(store.HeldElements().contains(QStringLiteral("BarBartender.jpg")));
    const QImage barFirst = client->grab().toImage();

    s.ClickElement(FormId::MainForm, RightButton);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomLobby);
    EXPECT_FALSE(bartender->HasPicture()) << "the bartender's picture goes with the bar";
    EXPECT_LT(store.HeldBytes(), 3 << 20) << "the lobby holds its own pictures, not the game's";

    // Back in the bar, the same bar.
    const int decodes = store.ElementDecodes();
    s.ClickElement(FormId::MainForm, LeftButton);
    EXPECT_GT(store.ElementDecodes(), decodes);
    EXPECT_EQ(client->grab().toImage(), barFirst);
}

TEST(Pictures, TheSceneAndThePlacesNextDoorAreAtHand) {
    QtSession s;
    s.ToMainWindow();
    const ui::PictureStore& store = s.backend.Pictures();
    struct Case {
        int room;
        QStringList held;
    };
    const Case cases[] = {
        {RoomLobby, {"bar.jpg", "dance.bmp", "lobby.jpg", "street.jpg"}},
        {RoomStreet, {"clothes.jpg", "dsfront.jpg", "lobby.jpg", "street.jpg"}},
        {RoomDrugstoreB, {"dsfront.jpg", "dsinside.jpg"}},
        {RoomLoungeB, {"close.bmp", "lounge.bmp", "lounge2.bmp"}},
        {RoomBargirl, {"bar.jpg", "close.bmp"}},
    };
    for (const Case& c : cases) {
        WalkTo(s, c.room);
        // The neighbours are decoded once the player has had a moment to look.
        EXPECT_TRUE(QTest::qWaitFor([&] { return store.HeldScenes() == c.held; }, 3000))
            << "room " << c.room << " holds " << store.HeldScenes().join(' ').toStdString();
    }
    // Standing in the bar's close-up, the bar is one step away: walking back
    // decodes nothing on the way.
    const int before = store.SceneDecodes();
    s.ClickElement(FormId::MainForm, DownButton2);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomBar);
    EXPECT_EQ(store.SceneDecodes(), before);
    EXPECT_EQ(s.game.El(Background).picture, "bar.jpg");
    EXPECT_TRUE(View(s, Background)->HasPicture());
}

// ---- The dance floor's light show: six pictures that take turns, 2.35 times a second.

const E kLightShow[] = {DFLights1, DFLights2, DFLights3, DFfloorRed, DFfloorBlue, DFfloorGreen};

// The client area as the window system holds it after the paints the changes
// so far asked for, each only over what it made dirty: what the player sees.
QImage OnScreen(QtSession& s) {
    QApplication::processEvents();
    QWidget* main = s.backend.Window(FormId::MainForm);
    QWidget* client = s.backend.Client(FormId::MainForm);
    const QImage window = QGuiApplication::primaryScreen()->grabWindow(main->winId()).toImage();
    return window.copy(QRect(client->mapTo(main, QPoint(0, 0)), client->size()))
        .convertToFormat(QImage::Format_RGB32);
}

// What lies over an element: the widgets of the visible elements before it in
// the table (the first element is the frontmost).
QRegion Above(QtSession& s, int element) {
    QRegion over;
    for (int i = 0; i < element; ++i)
        if (s.game.Main().elements[i].visible) over += s.backend.ElementWidget(FormId::MainForm, i)->geometry();
    return over;
}

// The pixels of `area` in `shown` that are not those of `want` (the size of
// `area`), except where `covered`.
int Differing(const QImage& shown, QRect area, const QImage& want, const QRegion& covered) {
    int n = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QPoint p = area.topLeft() + QPoint(x, y);
            if (!covered.contains(p) && shown.pixel(p) != want.pixel(x, y)) ++n;
        }
    return n;
}

// Counts the times a widget is shown or hidden.
class ShowCounter : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) ++shows;
        return false;
    }
};

TEST(Pictures, EveryStepOfTheLightShowLeavesOnScreenWhatAWholePaintDraws) {
    for (int scale : {1, 2}) {
        QtSession s;
        s.ToMainWindow();
        s.ClickElement(FormId::MainForm, RightButton);
        ASSERT_EQ(s.game.s.CurrentRoom, RoomDance);
        static_cast<ui::FormWindow*>(s.backend.Window(FormId::MainForm))->SetScale(scale, s.game.Main());
        QApplication::processEvents();
        s.backend.Window(FormId::MainForm)->repaint();  // the grown window, whole, before the steps
        // The steps come from here alone, each painted before the next.
        s.backend.Window(FormId::MainForm)->findChild<QTimer*>("DFTimer")->blockSignals(true);
        QWidget* client = s.backend.Client(FormId::MainForm);
        // The scene picture at the window's scale, each of its pixels a block.
        const QRect sceneAt = View(s, Background)->geometry();
        const QImage scene =
            View(s, Background)->CurrentPicture().toImage().convertToFormat(QImage::Format_RGB32).scaled(sceneAt.size());
        // Two rounds of the three colours: each step repaints only the lights
        // and the floor, over the pixels the step before left.
        for (int step = 0; step < 6; ++step) {
            s.game.Tick(FormId::MainForm, DFTimer);
            const QImage shown = OnScreen(s);
            ASSERT_EQ(shown, client->grab().toImage().convertToFormat(QImage::Format_RGB32))
                << "scale " << scale << ", step " << step;
            for (E e : kLightShow) {
                if (!s.game.El(e).visible) continue;
                const QRect r = View(s, e)->geometry();
                const QImage own = View(s, e)->CurrentPicture().toImage().convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(Differing(shown, r, own.scaled(r.size()), Above(s, e)), 0)
                    << s.game.El(e).name << ", scale " << scale << ", step " << step;
            }
            // The blue floor is narrower than the red and the green: beside
            // it the scene shows, not the floor of the step before.
            if (s.game.El(DFfloorBlue).visible) {
                const QRect blue = View(s, DFfloorBlue)->geometry();
                const QRect red = View(s, DFfloorRed)->geometry();
                const QRect strip(blue.right() + 1, blue.top(), red.right() - blue.right(), blue.height());
                ASSERT_FALSE(strip.isEmpty());
                EXPECT_EQ(Differing(shown, strip, scene.copy(strip.translated(-sceneAt.topLeft())),
                                    Above(s, Background)), 0)
                    << "scale " << scale << ", step " << step;
            }
        }
    }
}

TEST(Pictures, LightsGoDarkWithoutHidingTheirWidgetsAndGoWithTheirScene) {
    QtSession s;
    s.ToMainWindow();
    s.ClickElement(FormId::MainForm, RightButton);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomDance);
    s.backend.Window(FormId::MainForm)->findChild<QTimer*>("DFTimer")->blockSignals(true);
    // Once each light has been on, a step of the show neither shows nor hides
    // a widget: Qt asks the X server where the pointer is on every show.
    for (int i = 0; i < 3; ++i) s.game.Tick(FormId::MainForm, DFTimer);
    ShowCounter counter;
    for (E e : kLightShow) View(s, e)->installEventFilter(&counter);
    for (int step = 0; step < 6; ++step) {
        s.game.Tick(FormId::MainForm, DFTimer);
        QApplication::processEvents();
        for (E e : kLightShow) {
            // A screen reader finds only the lights that are on.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(View(s, e));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->state().invisible, !s.game.El(e).visible) << s.game.El(e).name << ", step " << step;
            EXPECT_EQ(View(s, e)->Shown(), s.game.El(e).visible) << s.game.El(e).name << ", step " << step;
        }
    }
    EXPECT_EQ(counter.shows, 0);
    for (E e : kLightShow) View(s, e)->removeEventFilter(&counter);

    // Out in the lobby the six are hidden for real and hold no picture.
    s.ClickElement(FormId::MainForm, LeftButton);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomLobby);
    for (E e : kLightShow) {
        EXPECT_FALSE(View(s, e)->isVisible()) << s.game.El(e).name;
        EXPECT_FALSE(View(s, e)->HasPicture()) << s.game.El(e).name;
    }
    // And back on the dance floor the show starts over on red.
    s.ClickElement(FormId::MainForm, RightButton);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomDance);
    EXPECT_TRUE(View(s, DFLights1)->isVisible() && View(s, DFLights1)->Shown());
    EXPECT_FALSE(View(s, DFLights2)->isVisible());
}

}  // namespace
}  // namespace rv::testing
