// Headless figures and the route the X benchmark replays.
//
//   rv-bench-headless playthrough [RUNS]   times the shortest way through the game
//   rv-bench-headless route                prints that way as clicks, one JSON object a line
//
// The route is recorded from the very playthrough the tests use, so the
// benchmark's walk through the real window follows the game as it is built
// today. Every click the playthrough makes goes through Game::ClickAt; the
// link step wraps that one function (-Wl,--wrap) so each click can be written
// down with the boxes it raised and the room it led to.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "tests/support/harness.hpp"

using rv::FormId;
using rv::Game;

namespace {

rv::test::Harness* g_recording = nullptr;

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') { out += "\\n"; continue; }
        out += c;
    }
    return out + "\"";
}

const char* FormName(FormId f) {
    switch (f) {
        case FormId::MainForm: return "main";
        case FormId::FrmStart: return "start";
        case FormId::FrmEnd: return "end";
        default: return "other";
    }
}

}  // namespace

// The linker sends the harness's calls of Game::ClickAt here.
extern "C" void __real__ZN2rv4Game7ClickAtENS_6FormIdEii(Game* g, FormId form, int x, int y);
extern "C" void __wrap__ZN2rv4Game7ClickAtENS_6FormIdEii(Game* g, FormId form, int x, int y) {
    if (!g_recording || g != &g_recording->g) {
        __real__ZN2rv4Game7ClickAtENS_6FormIdEii(g, form, x, y);
        return;
    }
    auto& be = g_recording->be;
    const std::size_t boxesBefore = be.boxes.size();
    const bool endBefore = g->F(FormId::FrmEnd).loaded;
    __real__ZN2rv4Game7ClickAtENS_6FormIdEii(g, form, x, y);
    std::string boxes;
    for (std::size_t i = boxesBefore; i < be.boxes.size(); ++i)
        boxes += (boxes.empty() ? "" : ",") + Json(be.boxes[i].title);
    const bool endOpened = !endBefore && g->F(FormId::FrmEnd).loaded;
    std::printf("{\"form\": \"%s\", \"x\": %d, \"y\": %d, \"room\": %d, \"boxes\": [%s], \"ending\": %s}\n",
                FormName(form), x, y, g->s.CurrentRoom, boxes.c_str(), endOpened ? "true" : "false");
}

namespace {

int Route() {
    rv::test::Harness h;
    g_recording = &h;
    std::string why;
    const bool ok = rv::test::PlayShortestPath(h, &why);
    g_recording = nullptr;
    if (!ok) {
        std::fprintf(stderr, "the playthrough went wrong: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

int Playthrough(int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        rv::test::Harness h;
        std::string why;
        const bool ok = rv::test::PlayShortestPath(h, &why);
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            std::fprintf(stderr, "the playthrough went wrong: %s\n", why.c_str());
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("{\"runs\": %d, \"median_ms\": %.4f, \"min_ms\": %.4f, \"max_ms\": %.4f}\n", runs,
                ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "route") == 0) return Route();
    if (argc >= 2 && std::strcmp(argv[1], "playthrough") == 0) {
        const int runs = argc >= 3 ? std::atoi(argv[2]) : 50;
        return Playthrough(std::max(1, runs));
    }
    std::fprintf(stderr, "usage: %s route | playthrough [RUNS]\n", argv[0]);
    return 2;
}
