// The yardstick for the game's start-up, memory and idle cost: the same
// toolkit and nothing else. One plain widget of a fixed client size that
// paints itself once and then waits.
//
//   rv-bare-window [WIDTHxHEIGHT] [frameless] [blink=X,Y,W,H+X,Y,W,H...]
//
// The size defaults to the main window's client area (768 x 445); "frameless"
// makes a borderless window like the start window. "blink" is the floor of
// the dance floor's light show: every 425 ms each rectangle is drawn again
// from a picture of its size, in the next of three colours, and nothing else
// happens.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow(int w, int h, std::vector<QRect> blink) : blink_(std::move(blink)) {
        setFixedSize(w, h);
        if (blink_.empty()) return;
        for (const QColor& c : {QColor(200, 30, 40), QColor(30, 60, 220), QColor(30, 200, 60)}) {
            std::vector<QPixmap> step;
            for (const QRect& r : blink_) {
                QPixmap p(r.size());
                p.fill(c);
                step.push_back(p);
            }
            pictures_.push_back(step);
        }
        timer_.setTimerType(Qt::CoarseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            phase_ = (phase_ + 1) % 3;
            for (const QRect& r : blink_) update(r);
        });
        timer_.start(425);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 64));
        for (size_t i = 0; i < blink_.size(); ++i) painter.drawPixmap(blink_[i].topLeft(), pictures_[phase_][i]);
    }

private:
    std::vector<QRect> blink_;
    std::vector<std::vector<QPixmap>> pictures_;
    QTimer timer_;
    int phase_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int w = 768, h = 445;
    bool frameless = false;
    std::vector<QRect> blink;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "frameless") == 0) {
            frameless = true;
        } else if (std::strncmp(argv[i], "blink=", 6) == 0) {
            for (const char* p = argv[i] + 6; p && *p; p = std::strchr(p, '+') ? std::strchr(p, '+') + 1 : nullptr) {
                int x, y, rw, rh;
                if (std::sscanf(p, "%d,%d,%d,%d", &x, &y, &rw, &rh) != 4 || rw <= 0 || rh <= 0) {
                    std::fprintf(stderr, "%s: a rectangle to blink is X,Y,W,H\n", argv[0]);
                    return 2;
                }
                blink.emplace_back(x, y, rw, rh);
            }
        } else if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
            std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT] [frameless] [blink=X,Y,W,H+...]\n", argv[0]);
            return 2;
        }
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    BareWindow window(w, h, blink);
    window.setWindowTitle(QStringLiteral("Bare window"));
    if (frameless) window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.show();
    return QApplication::exec();
}
