// A seeded random walk through the game. Stretches of random events (clicks at
// random places and on random elements, presses by element as the keyboard and
// a screen reader make them, mouse moves, timer ticks, menu commands, close
// boxes, random answers to every question, and input of every kind while a box
// or a modal window is open) alternate with stretches that follow the way
// through the game from wherever it stands, so that a long walk reaches every
// conversation, the ending window and every response row.
//
// After every event the standing rules are checked, and the game must stand in
// a state from which the exploration knows the ending can still be reached
// without a restart. At the end the walk prints how often it reached each
// conversation, the ending window, each place and each response row, and fails
// if any of them was never reached. On a failure the seed and the event number
// are printed so the run can be replayed.
//
//   soak EVENTS [SEED] [--winnable FILE]
// FILE: the winnable states as `explore --write-winnable` writes them; without
// it the walk runs the exploration itself first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>  // mkdtemp

#include "shell/state_description.hpp"
#include "dialogue/dialogue.hpp"
#include "interaction/inventory.hpp"
#include "scenes/scene_map.hpp"
#include "shell/windows.hpp"
#include "tests/support/exploration.hpp"
#include "tests/support/guide.hpp"
#include "tests/support/harness.hpp"

using namespace rv;
using namespace rv::test;

namespace {

FormId AnyForm(int i) { return static_cast<FormId>(i % kFormCount); }

struct Tally {
    long conversations[kLastConversation + 1] = {};
    long places[kLastRoom + 1] = {};
    long endings = 0;
    long presses = 0;          // presses by element (keyboard, screen reader)
    long inputsInBoxes = 0;    // clicks, presses, moves, menus and closes while a box was open
    long inputsBehind = 0;     // the same sent to a window behind a modal one
    long guidedEvents = 0;
    std::map<std::pair<int, int>, long> rows;  // sessions in which each row answered
};

// Everything a player could notice of the game, to show that input which must
// be ignored changed nothing.
std::string Fingerprint(const Game& g) {
    std::string out = StateKey(g);
    out += '|' + g.Caption(Comments) + '|' + g.Caption(Dialog1) + '|' + g.Caption(Dialog2) + '|';
    for (int i = 0; i < kFormCount; ++i) out += g.F(AnyForm(i)).loaded ? '1' : '0';
    out += '|' + std::to_string(g.shell().TitlePhase);
    return out;
}

struct Walk {
    static inline std::string saveDir;
    std::mt19937_64 rng;
    std::unique_ptr<Harness> h;
    Guide guide;
    Tally tally;
    long sessions = 0;
    std::string boxFault;  // a rule broken inside a box, reported after the event

    bool guided = false;
    bool tryHotspot = false;
    bool toTheEnd = false;
    long stretchLeft = 0;
    int lastConversation = 0, lastLine = 0;
    bool lastTalking = false, lastEnd = false;
    int lastRoom = 0;

    explicit Walk(std::uint64_t seed) : rng(seed) { NewSession(); }

    int Pick(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }

    void NewSession() {
        if (h) CountRows();
        h = std::make_unique<Harness>();
        // Saves live in one folder for the whole walk, as on a player's disk:
        // a later run of the program may load what an earlier one saved.
        h->be.saveDir = saveDir;
        h->be.duringBox = [](void* ctx) { static_cast<Walk*>(ctx)->DuringBox(); };
        h->be.duringBoxCtx = this;
        h->g.Start();
        guide = Guide(static_cast<unsigned>(rng()));
        ++sessions;
        lastTalking = lastEnd = false;
        lastRoom = 0;
    }

    void CountRows() {
        for (const auto& r : h->g.RowsAnswered()) ++tally.rows[r];
    }

    // The window that takes input now: a modal one in front, else the main
    // window or the start window.
    FormId Active() const {
        for (int i = 0; i < kFormCount; ++i)
            if (h->g.F(AnyForm(i)).loaded && h->g.F(AnyForm(i)).modal) return AnyForm(i);
        if (h->g.F(FormId::MainForm).loaded) return FormId::MainForm;
        return FormId::FrmStart;
    }

    int RandomElement(FormId f) {
        const Form& form = h->g.F(f);
        return form.elements.empty() ? -1 : Pick(static_cast<int>(form.elements.size()));
    }

    // Any input but a tick, to any window; what a box or a modal window must
    // keep from the windows behind it.
    std::string RandomInput(FormId f) {
        Game& g = h->g;
        const Form& form = g.F(f);
        const int w = std::max(1, ClientSize(form).x);
        const int ht = std::max(1, ClientSize(form).y);
        const std::string window = MakeForm(f).name;
        switch (Pick(6)) {
            case 0: {
                const int x = Pick(w), y = Pick(ht);
                g.ClickAt(f, x, y);
                return "click at " + std::to_string(x) + "," + std::to_string(y) + " in " + window;
            }
            case 1:
                if (const int e = RandomElement(f); e >= 0) {
                    g.Click(f, e);
                    return "press of " + form.elements[e].name + " in " + window;
                }
                return {};
            case 2: g.MoveAt(f, Pick(w), Pick(ht)); return "move in " + window;
            case 3: {
                // The menu bar belongs to the main window.
                if (f != FormId::MainForm) return {};
                const int item = Pick(static_cast<int>(g.Main().menuItems.size()));
                g.MenuClick(item);
                return "menu item " + std::to_string(item);
            }
            case 4: g.CloseBox(f); return "close box of " + window;
            default:
                if (const int e = RandomElement(f); e >= 0) {
                    PressByMouse(f, e);
                    return "click on " + form.elements[e].name + " in " + window;
                }
                return {};
        }
    }

    // While a message box waits for its answer the toolkit still delivers
    // ticks, and the player may click, press keys or use the menu: none of
    // that may reach the game until the box is answered.
    void DuringBox() {
        if (Pick(2)) h->TickMain(Pick(2) ? DFTimer : ResetTimer);
        if (Pick(2)) return;
        const int inputs = 1 + Pick(3);
        for (int i = 0; i < inputs; ++i) {
            h->be.answers.push_front(Pick(2) ? BoxAnswer::Yes : BoxAnswer::No);
            const std::string before = Fingerprint(h->g);
            const size_t boxes = h->be.boxes.size(), sounds = h->be.sounds.size();
            const std::string what = RandomInput(AnyForm(Pick(kFormCount)));
            ++tally.inputsInBoxes;
            h->be.answers.pop_front();
            if (boxFault.empty() &&
                (Fingerprint(h->g) != before || h->be.boxes.size() != boxes || h->be.sounds.size() != sounds ||
                 h->g.Ended()))
                boxFault = "input while a box was open reached the game: " + what;
        }
    }

    // A press with the mouse at the centre of the element (and so whatever the
    // hit test finds there).
    void PressByMouse(FormId f, int e) {
        const Element& el = h->g.F(f).elements[e];
        h->g.ClickAt(f, CentrePixel(el).x, CentrePixel(el).y);
    }

    void RandomEvent(bool tryVerb) {
        Game& g = h->g;
        h->be.answers.clear();
        h->be.answers.push_back(Pick(4) == 0 ? BoxAnswer::Yes : BoxAnswer::No);
        const FormId f = Active();
        const Form& form = g.F(f);
        const int w = ClientSize(form).x, ht = ClientSize(form).y;
        if (tryHotspot && f == FormId::MainForm) {
            // The second half of trying a verb on whatever is here.
            tryHotspot = false;
            const std::vector<E> here = h->VisibleHotspots();
            if (!here.empty()) {
                const E e = here[Pick(static_cast<int>(here.size()))];
                if (Pick(3) == 0) { g.Click(f, e); ++tally.presses; }
                else PressByMouse(f, e);
                return;
            }
        }
        tryHotspot = false;
        const int roll = Pick(100);
        if ((tryVerb || roll < 8) && f == FormId::MainForm) {
            // A verb, and (next) one of the objects in view: what a player
            // does in a new place.
            PressByMouse(f, kVerbButtons[Pick(5)].button);
            tryHotspot = true;
        } else if (roll < 30) {
            // Mostly on what can take a click, sometimes on anything at all.
            std::vector<int> live;
            for (int e = 0; e < static_cast<int>(form.elements.size()); ++e)
                if (form.elements[e].visible && form.elements[e].enabled) live.push_back(e);
            if (!live.empty() && Pick(3) != 0) PressByMouse(f, live[Pick(static_cast<int>(live.size()))]);
            else if (const int e = RandomElement(f); e >= 0) PressByMouse(f, e);
        } else if (roll < 42) {
            // Tab and Space, or a screen reader's press: by element, not by place.
            if (const int e = RandomElement(f); e >= 0) { g.Click(f, e); ++tally.presses; }
        } else if (roll < 52) {
            g.ClickAt(f, Pick(w), Pick(ht));
        } else if (roll < 64) {
            g.MoveAt(f, Pick(w), Pick(ht));
        } else if (roll < 78) {
            if (f == FormId::FrmStart) g.Tick(FormId::FrmStart, Pick(2) ? EventTimer : Timer2);
            else h->TickMain(Pick(3) ? DFTimer : ResetTimer);
        } else if (roll < 90) {
            // Leaving is rare, so that a walk gets deep into the story.
            const int item = Pick(static_cast<int>(g.Main().menuItems.size()));
            if (item != menuExit || Pick(10) == 0) h->Menu(item);
        } else if (roll < 97) {
            // Input for a window that a modal one stands in front of, or that
            // is not open: it must change nothing.
            const FormId other = AnyForm(Pick(kFormCount));
            if (other == f) return;
            if (other == FormId::MainForm && f == FormId::MainForm) return;
            const std::string before = Fingerprint(g);
            const size_t boxes = h->be.boxes.size();
            const std::string what = RandomInput(other);
            ++tally.inputsBehind;
            if (boxFault.empty() && (Fingerprint(g) != before || h->be.boxes.size() != boxes || g.Ended()))
                boxFault = "input for a window behind a modal one, or a closed one, reached the game: " + what;
        } else if (Pick(10) == 0) {
            g.CloseBox(f);
        }
    }

    // One step of the way through the game. False: the guide sees no way on.
    bool GuidedEvent() {
        GuideStep step;
        if (!guide.Next(h->g, &step)) return false;
        h->be.answers.clear();
        ++tally.guidedEvents;
        if (step.kind == GuideStep::Tick) {
            h->g.Tick(step.form, step.index);
        } else if (step.kind == GuideStep::Close) {
            h->g.CloseBox(step.form);
        } else if (Pick(3) == 0) {
            h->g.Click(step.form, step.index);
            ++tally.presses;
        } else if (const auto at = ReachablePoint(h->g.F(step.form), step.index)) {
            h->g.ClickAt(step.form, at->x, at->y);
        } else {
            PressByMouse(step.form, step.index);
        }
        return true;
    }

    // Returns an empty string, or what went wrong.
    std::string Step() {
        if (stretchLeft <= 0) {
            guided = Pick(2) == 0;
            toTheEnd = guided && Pick(6) == 0;
            stretchLeft = toTheEnd ? 3000 : 1 + Pick(guided ? 250 : 150);
        }
        --stretchLeft;
        const bool restarting = h->g.F(FormId::MainForm).loaded && h->g.Main().timers[ResetTimer].enabled;
        std::string why = Event();
        // A new game: the guide takes another way through it.
        if (restarting && !h->g.Ended() && !h->g.Main().timers[ResetTimer].enabled)
            guide = Guide(static_cast<unsigned>(rng()));
        return why;
    }

    std::string Event() {
        // A guided stretch still takes a random turn now and then, so that the
        // random events happen at every point of the story; half of those try
        // a verb on something in view.
        if (tryHotspot) {
            RandomEvent(false);
            return {};
        }
        if (guided && !toTheEnd && Pick(3) == 0) {
            RandomEvent(Pick(2) == 0);
            return {};
        }
        if (guided) {
            const bool wasEnded = h->g.F(FormId::FrmEnd).loaded;
            if (!GuidedEvent()) return "the way through the game stops here";
            if (toTheEnd) {
                if (h->g.Ended() || (!wasEnded && h->g.F(FormId::FrmEnd).loaded)) stretchLeft = 0;
                else if (stretchLeft == 0) return "following the way through the game never reached the ending";
            }
        } else {
            RandomEvent(false);
        }
        return {};
    }

    void Count() {
        const Game& g = h->g;
        if (!g.F(FormId::MainForm).loaded) return;
        const bool talking = g.El(CmdNext).visible || g.El(CmdOK).visible;
        // A conversation starts by showing its first line.
        if (talking && g.s.LineIndex == 2 &&
            !(lastTalking && lastConversation == g.s.ConversationId && lastLine == 2) &&
            g.s.ConversationId >= 1 && g.s.ConversationId <= kLastConversation)
            ++tally.conversations[g.s.ConversationId];
        lastTalking = talking;
        lastConversation = g.s.ConversationId;
        lastLine = g.s.LineIndex;
        const bool end = g.F(FormId::FrmEnd).loaded;
        if (end && !lastEnd) ++tally.endings;
        lastEnd = end;
        if (g.s.CurrentRoom != lastRoom && g.s.CurrentRoom >= 1 && g.s.CurrentRoom <= RoomBargirl)
            ++tally.places[g.s.CurrentRoom];
        lastRoom = g.s.CurrentRoom;
    }
};

const char* kConversationNames[] = {"",
                                    "ConvBargirlIntro", "ConvBargirlAgain", "ConvBargirlWine",
                                    "ConvGirl1Breath",  "ConvGirl1Intro",   "ConvGirl1Again",
                                    "ConvGirl1Card",    "ConvGirl2Suit",    "ConvGirl2Intro",
                                    "ConvGirl2Again",   "ConvGirl2Ring",    "ConvGirl3Intro",
                                    "ConvGirl3Again",   "ConvGirl3Rose"};
static_assert(std::size(kConversationNames) == kLastConversation + 1, "a conversation without a name to report");

// Prints the counts; returns the number of things never reached.
int Report(const Tally& t) {
    int zeros = 0;
    std::printf("conversations started:");
    for (int c = 1; c <= kLastConversation; ++c) std::printf(" %s %ld%s", kConversationNames[c], t.conversations[c],
                                                             c < kLastConversation ? "," : "\n");
    std::printf("ending window opened: %ld\n", t.endings);
    std::printf("places entered:");
    for (int r = 1; r <= kLastRoom; ++r)
        std::printf(" %s %ld%s", PlaceName(r).c_str(), t.places[r], r < kLastRoom ? "," : "\n");
    std::printf("presses by element: %ld; inputs while a box was open: %ld; inputs behind a modal window: %ld; "
                "guided events: %ld\n",
                t.presses, t.inputsInBoxes, t.inputsBehind, t.guidedEvents);

    // Response rows: in how many sessions each one answered a click.
    Harness names;
    int tableId = 0, rowsTotal = 0;
    long fewest = -1;
    std::string fewestName;
    std::vector<std::string> never;
    std::printf("response rows, sessions in which each answered:\n");
    auto walkTables = [&](auto tables) {
        for (const auto& table : tables) {
            const std::string& name = names.g.El(table.element).name;
            std::printf("  %-13s", name.c_str());
            int row = 0;
            for (const auto& r : table.rows) {
                (void)r;
                const auto it = t.rows.find({tableId, row});
                const long n = it == t.rows.end() ? 0 : it->second;
                std::printf(" %ld", n);
                ++rowsTotal;
                if (n == 0) never.push_back(name + " row " + std::to_string(row) + " (verb " + std::to_string(r.verb) + ")");
                if (fewest < 0 || n < fewest) { fewest = n; fewestName = name + " row " + std::to_string(row); }
                ++row;
            }
            std::printf("\n");
            ++tableId;
        }
    };
    walkTables(HotspotTables());
    walkTables(CloseUpTables());
    std::printf("response rows answered: %d of %d; fewest: %ld (%s)\n", rowsTotal - int(never.size()), rowsTotal,
                fewest, fewestName.c_str());

    for (int c = 1; c <= kLastConversation; ++c)
        if (t.conversations[c] == 0) { std::printf("FAIL: %s never started\n", kConversationNames[c]); ++zeros; }
    if (t.endings == 0) { std::printf("FAIL: the ending window never opened\n"); ++zeros; }
    for (int r = 1; r <= kLastRoom; ++r)
        if (t.places[r] == 0) { std::printf("FAIL: never entered %s\n", PlaceName(r).c_str()); ++zeros; }
    for (const std::string& n : never) { std::printf("FAIL: %s never answered\n", n.c_str()); ++zeros; }
    return zeros;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // a long run shows how far it got
    std::vector<const char*> positional;
    std::string winnablePath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--winnable") == 0 && i + 1 < argc) winnablePath = argv[++i];
        else if (argv[i][0] == '-') { std::fprintf(stderr, "usage: soak EVENTS [SEED] [--winnable FILE]\n"); return 2; }
        else positional.push_back(argv[i]);
    }
    const long events = positional.size() > 0 ? std::atol(positional[0]) : 50000;
    const std::uint64_t seed = positional.size() > 1 ? std::strtoull(positional[1], nullptr, 10) : 20261213;

    // The states from which the game can still be won without a restart, built once.
    WinnableStates winnable;
    const auto t0 = std::chrono::steady_clock::now();
    if (!winnablePath.empty()) {
        if (!winnable.Read(winnablePath)) {
            std::printf("FAIL: cannot read the winnable states from %s (write them with explore --write-winnable)\n",
                        winnablePath.c_str());
            return 1;
        }
    } else {
        const Exploration e = Explore(stdout);
        if (e.failures != 0) {
            std::printf("FAIL: the exploration itself failed\n");
            return 1;
        }
        winnable = WinnableStates(e);
    }
    std::printf("%zu winnable states, %.1f s\n", winnable.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());

    // A private folder for the saved games, removed when the walk is done.
    char saveTemplate[] = "/tmp/rv-soak-saves-XXXXXX";
    if (!mkdtemp(saveTemplate)) {
        std::printf("FAIL: cannot make a folder for the saved games\n");
        return 1;
    }
    Walk::saveDir = saveTemplate;
    struct RemoveSaves {
        ~RemoveSaves() { std::filesystem::remove_all(Walk::saveDir); }
    } removeSaves;

    const auto t1 = std::chrono::steady_clock::now();
    Walk walk(seed);
    for (long i = 1; i <= events; ++i) {
        std::vector<std::string> bad;
        if (std::string why = walk.Step(); !why.empty()) bad.push_back(why);
        const Game& g = walk.h->g;
        if (!walk.boxFault.empty()) bad.push_back(walk.boxFault);
        if (!g.Ended()) {
            for (auto& v : InvariantViolations(g)) bad.push_back(v);
            // A confirmed restart is on its way to a new game; every other
            // state must be one from which this game can still be won.
            if (g.F(FormId::MainForm).loaded && !g.Main().timers[ResetTimer].enabled && !winnable.Contains(g))
                bad.push_back("the game stands where the exploration never found a way to the ending (room " +
                              std::to_string(g.s.CurrentRoom) + ", verb " + std::to_string(g.s.CurrentVerb) +
                              ", " + std::to_string(g.s.ItemCount) + " items)");
        }
        if (!bad.empty()) {
            std::printf("FAIL at event %ld (seed %llu, replay: soak %ld %llu): %s\n", i,
                        static_cast<unsigned long long>(seed), i, static_cast<unsigned long long>(seed),
                        bad.front().c_str());
            return 1;
        }
        walk.Count();
        if (g.Ended()) walk.NewSession();
    }
    walk.CountRows();
    std::printf("%ld events, %ld sessions, seed %llu, %.1f s: every rule held\n", events, walk.sessions,
                static_cast<unsigned long long>(seed),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
    int savedSlots = 0;
    for (const auto& f : std::filesystem::directory_iterator(Walk::saveDir))
        if (f.path().extension() == ".sav") ++savedSlots;
    std::printf("saved slots on disk at the end: %d of 8\n", savedSlots);
    int zeros = Report(walk.tally);
    if (events >= 100000 && savedSlots == 0) {
        std::printf("FAIL: the walk never saved a game\n");
        ++zeros;
    }
    if (zeros > 0) {
        std::printf("FAIL: %d things never reached\n", zeros);
        return 1;
    }
    return 0;
}
