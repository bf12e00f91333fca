// In-process timing of a scene change in the real window: from the press of an
// arrow to the end of the repaint that shows the new scene. Runs the real Qt
// backend on whatever platform Qt is given (the benchmark script uses the
// offscreen one) and prints one JSON object.
//
//   rv-bench-repaint [LAPS [PAUSE_MS]]
//   rv-bench-repaint walk < ROUTE      replays a route of rv-bench-headless and
//                                      prints the peak RSS (for heap profilers)
//
// The walk goes round the club and the street LAPS times, with a pause of
// PAUSE_MS (120) after each repaint, a quick player's pace; the game decodes
// the pictures of the places next door in such pauses. The first visit of each place decodes its
// picture; a later visit should find it decoded already, which the figures
// show as "decodes_on_revisits" (decodes on the click's own path).
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/qt/qt_backend.hpp"
#include "shell/windows.hpp"

namespace {

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(o, e);
    }
};

QPoint Centre(const rv::Element& e) {
    return QPoint(rv::CentrePixel(e).x, rv::CentrePixel(e).y);
}

void Press(QWidget* client, QPoint p) {
    const QPointF local(p), global(client->mapToGlobal(p));
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &up);
}

// The number after `"key": ` in a line of the route, or -1.
int Field(const std::string& line, const char* key) {
    const std::string k = std::string("\"") + key + "\": ";
    const auto at = line.find(k);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + k.size());
}

long PeakRssKib() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bool walkRoute = argc >= 2 && std::string(argv[1]) == "walk";
    const int laps = argc >= 2 && !walkRoute ? std::max(1, std::atoi(argv[1])) : 10;
    const int pauseMs = argc >= 3 && !walkRoute ? std::max(0, std::atoi(argv[2])) : 120;
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);

    rv::ui::QtBackend backend;
    if (!backend.CheckAssets()) return 1;
    rv::Game game(backend);
    backend.Attach(game);
    backend.boxHook = [](const std::string&, const std::string&, rv::BoxKind) { return rv::BoxAnswer::Ok; };

    // The title sequence, ticked by hand, then START GAME.
    game.Start();
    for (int i = 0; i < 4; ++i) game.Tick(rv::FormId::FrmStart, rv::EventTimer);
    const QPoint start = Centre(game.F(rv::FormId::FrmStart).elements[rv::cmdStart]);
    game.ClickAt(rv::FormId::FrmStart, start.x(), start.y());
    game.Tick(rv::FormId::FrmStart, rv::Timer2);
    game.Tick(rv::FormId::FrmStart, rv::Timer2);
    QWidget* client = backend.Client(rv::FormId::MainForm);
    QWidget* background = backend.ElementWidget(rv::FormId::MainForm, rv::Background);
    if (!client || !background || game.s.CurrentRoom != rv::RoomLobby) {
        std::fprintf(stderr, "the main window did not open in the lobby\n");
        return 1;
    }
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    if (walkRoute) {
        char buf[4096];
        int clicks = 0;
        qint64 mostHeld = 0;  // decoded bytes the picture store held, at most, after a click
        while (std::fgets(buf, sizeof buf, stdin)) {
            const std::string line(buf);
            if (line.find("\"form\": \"main\"") == std::string::npos) continue;
            Press(client, QPoint(Field(line, "x"), Field(line, "y")));
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            mostHeld = std::max(mostHeld, backend.Pictures().HeldBytes());
            ++clicks;
        }
        const bool ended = game.F(rv::FormId::FrmEnd).loaded;
        std::printf("{\"clicks\": %d, \"ending_reached\": %s, \"peak_rss_kib\": %ld, \"most_held_kib\": %lld, "
                    "\"held_scenes\": \"%s\"}\n",
                    clicks, ended ? "true" : "false", PeakRssKib(), static_cast<long long>(mostHeld / 1024),
                    qPrintable(backend.Pictures().HeldScenes().join(QLatin1Char(' '))));
        return ended ? 0 : 1;
    }
    PaintCounter counter;
    background->installEventFilter(&counter);

    struct Step {
        rv::E arrow;
        int to;
    };
    // Round the club, out to the street, along it to the lounge and back.
    const std::vector<Step> club{{rv::RightButton, rv::RoomDance},
                                 {rv::LeftButton, rv::RoomLobby},
                                 {rv::LeftButton, rv::RoomBar},
                                 {rv::RightButton, rv::RoomLobby}};
    const std::vector<Step> street{{rv::LeftButton, rv::RoomDrugstoreA}, {rv::RightButton, rv::RoomStreet},
                                   {rv::RightButton, rv::RoomClothing},  {rv::RightButton, rv::RoomLounge},
                                   {rv::LeftButton, rv::RoomClothing},   {rv::LeftButton, rv::RoomStreet}};

    std::vector<double> first, again;
    std::vector<bool> seen(14, false);
    seen[rv::RoomLobby] = true;
    int decodesOnRevisits = 0, failures = 0, elementDecodes = 0;
    auto walk = [&](const Step& step) {
        const QPoint p = Centre(game.El(step.arrow));
        const int paintsBefore = counter.paints;
        const int decodesBefore = backend.SceneDecodes();
        const int elementsBefore = backend.Pictures().ElementDecodes();
        QElapsedTimer timer;
        timer.start();
        Press(client, p);
        // The repaint follows the handler through the event loop.
        while (counter.paints == paintsBefore && timer.elapsed() < 2000) QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        elementDecodes += backend.Pictures().ElementDecodes() - elementsBefore;
        if (game.s.CurrentRoom != step.to || counter.paints == paintsBefore) ++failures;
        const bool revisit = seen[step.to];
        seen[step.to] = true;
        (revisit ? again : first).push_back(ms);
        if (revisit) decodesOnRevisits += backend.SceneDecodes() - decodesBefore;
        // The player looks at the new place before the next click.
        QEventLoop pause;
        QTimer::singleShot(pauseMs, &pause, &QEventLoop::quit);
        pause.exec();
    };
    for (int lap = 0; lap < laps; ++lap)
        for (const Step& s : club) walk(s);
    walk({rv::DownButton, rv::RoomStreet});
    for (int lap = 0; lap < laps; ++lap)
        for (const Step& s : street) walk(s);

    std::vector<double> all = first;
    all.insert(all.end(), again.begin(), again.end());
    std::printf(
        "{\"platform\": \"%s\", \"clicks\": %zu, \"median_ms\": %.3f, \"max_ms\": %.3f, "
        "\"first_visit_median_ms\": %.3f, \"revisit_median_ms\": %.3f, \"scene_decodes\": %d, "
        "\"decodes_on_revisits\": %d, \"element_decodes\": %d, \"failures\": %d}\n",
        qPrintable(QGuiApplication::platformName()), all.size(), Median(all),
        all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()), Median(first), Median(again),
        backend.SceneDecodes(), decodesOnRevisits, elementDecodes, failures);
    return failures == 0 ? 0 : 1;
}
