// Saves the desktop's main window (menu bar and client area, without the
// window manager's frame) as it stands in the lobby when a game begins, for
// the browser test to compare the page with.
//
//   rv_desktop_lobby OUT.png        (QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdio>

#include "game/game.hpp"
#include "tests/qt/qt_session.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    rv::testing::QtSession session;
    session.ToMainWindow();
    QApplication::processEvents();
    QWidget* window = session.backend.Window(rv::FormId::MainForm);
    if (!window) {
        std::fprintf(stderr, "rv_desktop_lobby: the main window did not open\n");
        return 1;
    }
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "rv_desktop_lobby: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
