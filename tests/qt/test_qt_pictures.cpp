// The pictures the windows hold: decoded when they first show, let go when the
// player walks on, and the scene pictures of the places next door at hand.
#include <QTest>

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

}  // namespace
}  // namespace rv::testing
