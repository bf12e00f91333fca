// The yardstick for the game's start-up, memory and idle cost: the same
// toolkit and nothing else. One plain widget of a fixed client size that
// paints itself once and then waits.
//
//   rv-bare-window [WIDTHxHEIGHT] [frameless]
//
// The size defaults to the main window's client area (768 x 445); "frameless"
// makes a borderless window like the start window.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow(int w, int h) { setFixedSize(w, h); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 64));
    }
};

}  // namespace

int main(int argc, char** argv) {
    int w = 768, h = 445;
    bool frameless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "frameless") == 0) {
            frameless = true;
        } else if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
            std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT] [frameless]\n", argv[0]);
            return 2;
        }
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    BareWindow window(w, h);
    window.setWindowTitle(QStringLiteral("Bare window"));
    if (frameless) window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.show();
    return QApplication::exec();
}
