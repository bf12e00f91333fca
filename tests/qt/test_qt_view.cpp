// The window at a whole factor, offscreen: it looks like the 1x window scaled,
// clicks, hover texts, the cursor and the widgets' places follow the factor,
// and the remembered choice survives broken and foreign settings files.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/main_form.hpp"
#include "platform/qt/form_window.hpp"
#include "platform/qt/view_settings.hpp"
#include "qt_session.hpp"

namespace rv::testing {
namespace {

namespace fs = std::filesystem;

// The settings live in a folder of this test's own, chosen before Qt first
// looks for its settings paths (it remembers them for the whole process).
const fs::path kConfigHome = [] {
    const fs::path dir = fs::temp_directory_path() / ("rv-view-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    return dir;
}();

ui::FormWindow* Main(QtSession& s) { return static_cast<ui::FormWindow*>(s.backend.Window(FormId::MainForm)); }
QImage Shot(QtSession& s) {
    return s.backend.Client(FormId::MainForm)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How far the k-times shot is from the 1x shot made k times larger, pixel by
// pixel of the 1x shot: the share of pixels whose k x k block, averaged, is off
// by more than `tolerance` in a channel.
double ShareOff(const QImage& one, const QImage& big, int k, int tolerance, QRect within) {
    int off = 0, all = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) {
                    const QRgb p = big.pixel(x * k + dx, y * k + dy);
                    r += qRed(p), g += qGreen(p), b += qBlue(p);
                }
            const QRgb want = one.pixel(x, y);
            const int n = k * k;
            ++all;
            if (std::abs(r / n - qRed(want)) > tolerance || std::abs(g / n - qGreen(want)) > tolerance ||
                std::abs(b / n - qBlue(want)) > tolerance)
                ++off;
        }
    return all ? static_cast<double>(off) / all : 1.0;
}

// Every pixel of the 1x shot inside `within` is exactly a k x k block of the big shot.
::testing::AssertionResult Blocks(const QImage& one, const QImage& big, int k, QRect within) {
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx)
                    if (big.pixel(x * k + dx, y * k + dy) != one.pixel(x, y))
                        return ::testing::AssertionFailure() << "1x pixel " << x << "," << y << " differs in its block";
    return ::testing::AssertionSuccess();
}

TEST(QtView, TwoAndThreeTimesLookLikeTheOneTimeWindowScaled) {
    QtSession s;
    s.ToMainWindow();
    s.ClickElement(FormId::MainForm, CmdExamine);  // a room description in the message area
    const QImage one = Shot(s);
    ASSERT_EQ(one.size(), QSize(768, 445));
    for (int k : {2, 3}) {
        Main(s)->SetScale(k, s.game.Main());
        const QImage big = Shot(s);
        ASSERT_EQ(big.size(), QSize(768 * k, 445 * k));
        // The scene picture and the texts drawn in the bitmap face are the 1x
        // pixels made into blocks; the @2x pictures of the arrows and the
        // button edges differ only in detail.
        EXPECT_TRUE(Blocks(one, big, k, QtSession::PixelRect(s.game.El(Background)))) << k;
        EXPECT_TRUE(Blocks(one, big, k, QtSession::PixelRect(s.game.El(LblInv)))) << k;
        EXPECT_TRUE(Blocks(one, big, k, QtSession::PixelRect(s.game.El(Comments)))) << k;
        EXPECT_LT(ShareOff(one, big, k, 48, one.rect()), 0.01) << k;
    }
    Main(s)->SetScale(1, s.game.Main());
    EXPECT_EQ(Shot(s), one) << "back at 1x, exactly the 1x window";
}

TEST(QtView, ClicksHoverTextsCursorAndWidgetPlacesFollowTheFactor) {
    QtSession s;
    s.ToMainWindow();
    Main(s)->SetScale(2, s.game.Main());
    QWidget* client = s.backend.Client(FormId::MainForm);
    EXPECT_EQ(client->size(), QSize(1536, 890));
    // What a screen reader reports: the widgets lie where they are drawn.
    for (int e : {CmdLook, CmdSelf, Comments, LeftButton}) {
        const QRect r = QtSession::PixelRect(s.game.Main().elements[e]);
        EXPECT_EQ(s.backend.ElementWidget(FormId::MainForm, e)->geometry(), QRect(r.topLeft() * 2, r.size() * 2))
            << s.game.Main().elements[e].name;
    }
    const QPoint left = s.Centre(FormId::MainForm, LeftButton) * 2;
    QTest::mouseMove(client, left);
    EXPECT_EQ(s.game.Caption(Comments), "***GO TO THE BAR***");
    EXPECT_EQ(client->cursor().pixmap().size(), s.backend.Picture("HandCursor", 2).size())
        << "the hand at twice its size";
    EXPECT_EQ(client->cursor().hotSpot(), QPoint(24, 2)) << "the fingertip, scaled";
    // A pixel just outside the arrow at 2x is outside it at 1x too.
    const QRect arrow = QtSession::PixelRect(s.game.El(LeftButton));
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(arrow.left() * 2 - 1, arrow.center().y() * 2));
    EXPECT_EQ(s.game.s.CurrentRoom, RoomLobby);
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(arrow.left() * 2, arrow.center().y() * 2));
    EXPECT_EQ(s.game.s.CurrentRoom, RoomBar);
}

TEST(QtView, TheViewMenuComesAfterInfoAndOffersOnlyTheSizesThatFit) {
    QtSession s;
    s.ToMainWindow();
    QWidget* main = s.backend.Window(FormId::MainForm);
    const QSize screen = main->screen()->availableGeometry().size();
    const int fits = s.backend.LargestWindowSize(FormId::MainForm);
    EXPECT_EQ(fits >= 2, screen.width() >= 1536 + 8 && screen.height() >= 890 + 60) << "screen " << screen.width();
    for (int k = 1; k <= 3; ++k) {
        auto* a = main->findChild<QAction*>(QStringLiteral("menuSize%1x").arg(k));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isVisible(), k <= fits) << k;
    }
    auto* full = main->findChild<QAction*>(QStringLiteral("menuFullScreen"));
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->shortcuts().contains(QKeySequence(Qt::Key_F11)));
    EXPECT_TRUE(full->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Return)));
    // A choice is handed on to be remembered.
    std::vector<ui::ViewChoice> heard;
    s.backend.viewChanged = [&](const ui::ViewChoice& c) { heard.push_back(c); };
    full->trigger();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard.back().fullScreen);
    EXPECT_GE(Main(s)->Scale(), 1);
    full->trigger();
    EXPECT_FALSE(heard.back().fullScreen);
    EXPECT_EQ(Main(s)->Scale(), 1) << "back in a window at the chosen 1x";
}

void WriteSettings(const std::string& text) {
    const fs::path file = ui::ViewSettingsPath();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(QtView, TheChoiceIsRememberedAndABrokenOrForeignFileIsIgnoredWithOneLine) {
    EXPECT_EQ(fs::path(ui::ViewSettingsPath()).parent_path().parent_path(), kConfigHome);
    fs::remove(ui::ViewSettingsPath());
    std::string complaint;
    EXPECT_EQ(ui::LoadViewChoice(&complaint), ui::ViewChoice{});
    EXPECT_EQ(complaint, "") << "no file yet is no fault";

    ui::SaveViewChoice({3, true});
    EXPECT_EQ(ui::LoadViewChoice(&complaint), (ui::ViewChoice{3, true}));
    EXPECT_EQ(complaint, "");

    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"a size the game never offers", "[View]\nWindowSize=7\nFullScreen=false\n"},
        {"a size that is no number", "[View]\nWindowSize=big\n"},
        {"full screen neither true nor false", "[View]\nWindowSize=2\nFullScreen=maybe\n"},
        {"another program's settings", "[General]\nvolume=11\ntheme=dark\n"},
        {"bytes that are no settings at all", "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe=\x01"},
    };
    for (const Case& c : cases) {
        WriteSettings(std::string(c.text, c.text + std::char_traits<char>::length(c.text)));
        complaint.clear();
        EXPECT_EQ(ui::LoadViewChoice(&complaint), ui::ViewChoice{}) << c.what;
        EXPECT_EQ(complaint.rfind("rocco-velvet: ignoring the settings file " + ui::ViewSettingsPath(), 0), 0u)
            << c.what << ": '" << complaint << "'";
        EXPECT_EQ(complaint.find('\n'), std::string::npos) << "one line";
    }
    // The next choice replaces what was not ours.
    ui::SaveViewChoice({2, false});
    complaint.clear();
    EXPECT_EQ(ui::LoadViewChoice(&complaint), (ui::ViewChoice{2, false}));
    EXPECT_EQ(complaint, "");
}

}  // namespace
}  // namespace rv::testing
