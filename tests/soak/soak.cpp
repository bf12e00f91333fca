// A seeded random walk through the game: clicks at random places and on random
// elements, mouse moves, timer ticks (also inside message boxes), menu commands
// and random answers to every question. The standing rules are checked after
// every event; on a failure the seed and the event number are printed so the
// run can be replayed.
//   soak EVENTS [SEED]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "shell/windows.hpp"
#include "tests/support/harness.hpp"

using namespace rv;
using namespace rv::test;

namespace {

struct Walk {
    std::mt19937_64 rng;
    std::unique_ptr<Harness> h;
    long games = 0, endings = 0;

    explicit Walk(std::uint64_t seed) : rng(seed) { NewSession(); }

    int Pick(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }

    void NewSession() {
        h = std::make_unique<Harness>();
        h->be.duringBox = [](void* ctx) {
            // The toolkit may deliver ticks while a box waits for its answer.
            auto* w = static_cast<Walk*>(ctx);
            if (w->Pick(2)) w->h->TickMain(w->Pick(2) ? DFTimer : ResetTimer);
        };
        h->be.duringBoxCtx = this;
        h->g.Start();
        ++games;
    }

    // The window that takes input now, if any.
    FormId Active() const {
        for (FormId f : {FormId::FrmEnd, FormId::FrmHelp, FormId::FrmCredits, FormId::FrmAbout})
            if (h->g.F(f).loaded) return f;
        if (h->g.F(FormId::MainForm).loaded) return FormId::MainForm;
        return FormId::FrmStart;
    }

    void ClickElementOf(FormId f) {
        const Form& form = h->g.F(f);
        if (form.elements.empty()) return;
        const Element& e = form.elements[Pick(static_cast<int>(form.elements.size()))];
        h->g.ClickAt(f, (e.left + e.width / 2) / kTwipsPerPixel, (e.top + e.height / 2) / kTwipsPerPixel);
    }

    void Step() {
        // Answers for whatever the next event asks.
        h->be.answers.clear();
        h->be.answers.push_back(Pick(4) == 0 ? BoxAnswer::Yes : BoxAnswer::No);
        const FormId f = Active();
        const Form& form = h->g.F(f);
        const int w = form.clientWidth / kTwipsPerPixel, ht = form.clientHeight / kTwipsPerPixel;
        const int roll = Pick(100);
        if (roll < 40) {
            ClickElementOf(f);
        } else if (roll < 55) {
            h->g.ClickAt(f, Pick(w), Pick(ht));
        } else if (roll < 70) {
            h->g.MoveAt(f, Pick(w), Pick(ht));
        } else if (roll < 85) {
            if (f == FormId::FrmStart) h->g.Tick(FormId::FrmStart, Pick(2) ? EventTimer : Timer2);
            else h->TickMain(Pick(3) ? DFTimer : ResetTimer);
        } else if (roll < 97) {
            // Leaving is rare, so that a walk gets deep into the story.
            const int item = Pick(7);
            if (item != menuExit || Pick(10) == 0) h->Menu(item);
        } else if (Pick(10) == 0) {
            h->g.CloseBox(f);
        }
        if (h->g.F(FormId::FrmEnd).loaded && !h->g.Ended()) ++endings;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const long events = argc > 1 ? std::atol(argv[1]) : 50000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261213;
    Walk walk(seed);
    for (long i = 1; i <= events; ++i) {
        walk.Step();
        const auto bad = InvariantViolations(walk.h->g);
        if (!bad.empty()) {
            std::printf("FAIL at event %ld (seed %llu): %s\n", i, static_cast<unsigned long long>(seed),
                        bad.front().c_str());
            return 1;
        }
        if (walk.h->g.Ended()) walk.NewSession();
    }
    std::printf("%ld events, %ld games, seed %llu: every rule held\n", events, walk.games,
                static_cast<unsigned long long>(seed));
    return 0;
}
