// Saving and loading, proved over every state a player can reach: the same
// breadth-first walk as the exploration (every click on everything clickable,
// the light-show tick, the music menu, a confirmed restart), and in every
// state where saving is allowed, a save that is loaded into a freshly started
// game gives back the same state key and the same window, element by element.
// The ending must be reachable from each of those states without a restart, and
// for a spread of them the loaded game is actually played to the ending.
//   save_proof [EVERY]   (replay the way to the ending from every EVERY-th save; default 50)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/state_description.hpp"
#include "shell/saves.hpp"
#include "shell/windows.hpp"
#include "tests/support/exploration.hpp"
#include "tests/support/harness.hpp"

using namespace rv;
using namespace rv::test;

namespace {

// The first element, menu mark or timer in which two main windows differ.
std::string WindowDifference(const Game& a, const Game& b) {
    for (int e = 0; e < kMainElementCount; ++e)
        if (!(a.Main().elements[e] == b.Main().elements[e])) return a.Main().elements[e].name;
    for (int m : {int(menuMusicOn), int(menuMusicOff)})
        if (a.MenuChecked(m) != b.MenuChecked(m)) return a.Main().menuItems[m].name;
    for (int t : {int(DFTimer), int(ResetTimer)})
        if (a.Main().timers[t].enabled != b.Main().timers[t].enabled) return a.Main().timers[t].name;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const long every = argc > 1 ? std::max(1L, std::atol(argv[1])) : 50;
    const auto t0 = std::chrono::steady_clock::now();
    Harness h;
    h.Boot();

    std::vector<std::string> keys{StateKey(h.g)};
    std::unordered_map<std::string, int> index{{keys[0], 0}};
    struct Edge {
        int from, to;
        Move action;
    };
    std::vector<Edge> edges;
    std::vector<int> goals, saveable;
    long failures = 0;
    std::map<std::string, long> reasons;  // why saves failed, and how often
    auto failSave = [&](size_t state, const std::string& why) {
        if (reasons[why]++ == 0) std::printf("FAIL: state %zu: %s\n", state, why.c_str());
        ++failures;
    };

    for (size_t head = 0; head < keys.size(); ++head) {
        const std::string key = keys[head];
        RestoreStateKey(h.g, key);
        if (h.g.F(FormId::FrmEnd).loaded) {
            goals.push_back(static_cast<int>(head));
            continue;
        }
        if (h.g.shell().SavingAllowed()) {
            saveable.push_back(static_cast<int>(head));
            // Save, and load into a game that has just been started.
            const CheckedSave save = CheckSave(MakeSaveText(h.g, "proof", "now"));
            Harness fresh;
            fresh.Boot();
            if (!save.ok()) {
                failSave(head, "its save is refused: " + save.problem);
            } else if (!ApplySave(fresh.g.world(), save)) {
                failSave(head, "its save does not load");
            } else if (StateKey(fresh.g) != key) {
                failSave(head, "it loads as another state");
            } else if (const std::string d = WindowDifference(h.g, fresh.g); !d.empty()) {
                failSave(head, "it loads with " + d + " changed");
            }
        }
        for (const Move& a : MovesFrom(h.g)) {
            RestoreStateKey(h.g, key);
            h.be.ClearRecords();
            Apply(h, a);
            const std::string child = StateKey(h.g);
            auto [it, added] = index.emplace(child, static_cast<int>(keys.size()));
            if (added) keys.push_back(child);
            if (it->second != static_cast<int>(head)) edges.push_back({static_cast<int>(head), it->second, a});
        }
    }

    // The way to the ending from each state, restarts not counted: for every
    // state the next move on a shortest such way.
    std::vector<std::vector<int>> back(keys.size());
    for (size_t i = 0; i < edges.size(); ++i)
        if (edges[i].action.kind != Move::Restart) back[edges[i].to].push_back(static_cast<int>(i));
    std::vector<int> nextEdge(keys.size(), -1);
    std::vector<char> canWin(keys.size(), 0);
    std::deque<int> queue(goals.begin(), goals.end());
    for (int g : goals) canWin[g] = 1;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        for (int e : back[s]) {
            const int p = edges[e].from;
            if (canWin[p]) continue;
            canWin[p] = 1;
            nextEdge[p] = e;
            queue.push_back(p);
        }
    }

    long replayed = 0;
    for (size_t n = 0; n < saveable.size(); ++n) {
        const int state = saveable[n];
        if (!canWin[state]) {
            if (failures++ < 5) std::printf("FAIL: the ending cannot be reached from saveable state %d\n", state);
            continue;
        }
        if (n % every != 0) continue;
        // Load the save into a fresh game and play it to the ending.
        RestoreStateKey(h.g, keys[state]);
        Harness fresh;
        fresh.Boot();
        fresh.be.saveDir.clear();
        fresh.be.slots[1] = MakeSaveText(h.g, "proof", "now");
        fresh.LoadFrom(1);
        int at = state, steps = 0;
        bool ok = StateKey(fresh.g) == keys[state];
        while (ok && !fresh.g.F(FormId::FrmEnd).loaded && steps++ < 1000) {
            const Edge& e = edges[nextEdge[at]];
            Apply(fresh, e.action);
            at = e.to;
            ok = StateKey(fresh.g) == keys[at];
        }
        ++replayed;
        if (!ok || !fresh.g.F(FormId::FrmEnd).loaded) {
            if (failures++ < 5)
                std::printf("FAIL: the game loaded from state %d does not play to the ending (step %d)\n", state,
                            steps);
        }
    }

    for (const auto& [why, n] : reasons) std::printf("  %ld states: %s\n", n, why.c_str());
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%zu reachable states, %zu where saving is allowed, each saved and loaded; %ld loaded games "
                "played to the ending; %.1f s\n",
                keys.size(), saveable.size(), replayed, secs);
    const bool ok = failures == 0 && !saveable.empty() && replayed > 0;
    std::printf("%s\n", ok ? "save proof: every save loads as the state it was made in, and every one can still win"
                           : "save proof FAILED");
    return ok ? 0 : 1;
}
