// On a double-density screen the window keeps its size in logical pixels and
// draws the double-density pictures.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/main_form.hpp"
#include "qt_session.hpp"

namespace rv::testing {
namespace {

TEST(HighDensity, WindowKeepsItsSizeAndDrawsTheSharpPictures) {
    QtSession s;
    s.ToMainWindow();
    QWidget* client = s.backend.Client(FormId::MainForm);
    // Main sets the scale factor to 2, so every window runs at double density.
    ASSERT_EQ(client->devicePixelRatioF(), 2.0);
    // The logical size is unchanged by the density.
    EXPECT_EQ(client->size(), QSize(768, 445));
    EXPECT_EQ(s.backend.ElementWidget(FormId::MainForm, LeftButton)->size(), QSize(39, 100));

    const QImage shot = client->grab().toImage();
    // A grab is in device pixels: 768x445 becomes 1536x890.
    ASSERT_EQ(shot.size(), QSize(1536, 890));
    const QImage sharp = s.backend.Picture("LeftButton", 2).toImage().convertToFormat(shot.format());
    ASSERT_EQ(sharp.size(), QSize(78, 200));
    const QRect r = QtSession::PixelRect(s.game.El(LeftButton));
    int differing = 0;
    // The 78x200 twin is compared with the shot at twice the element's logical origin. A
    // single-density picture stretched to that size would differ, so zero differing pixels means
    // the sharp twin was drawn.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 78; ++x)
            if (shot.pixelColor(2 * r.left() + x, 2 * r.top() + y) != sharp.pixelColor(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace rv::testing

int main(int argc, char** argv) {
    // The platform and audio settings use overwrite 0, so a caller's environment wins. The scale
    // factor is forced. All three must be set before QApplication is built.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QT_SCALE_FACTOR", "2", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
