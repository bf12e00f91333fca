// Breadth-first exploration of every state a player can reach from a new game,
// by every click on everything clickable (under whatever verb is current, the
// verb buttons included), the light-show tick, the music menu and a confirmed
// restart. It fails loudly when a reachable state breaks a standing rule, when
// the ending cannot be reached from some state, or when a conversation, an
// outcome or a response row is never reached. It prints the number of states
// and the time taken.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/state_description.hpp"
#include "dialogue/scripts.hpp"
#include "interaction/items.hpp"
#include "interaction/responses.hpp"
#include "shell/windows.hpp"
#include "tests/support/harness.hpp"

using namespace rv;
using namespace rv::test;

namespace {

bool Talking(const Game& g) { return g.El(CmdNext).visible || g.El(CmdOK).visible; }

// The state key and its restore both come from the one description of the
// game state, so a field added to the game cannot be forgotten in one of them.
std::string Key(const Game& g) { return StateKey(g); }
void Restore(Game& g, const std::string& k) { RestoreStateKey(g, k); }

enum ActionKind : std::uint8_t { kClick, kLightTick, kMusicOn, kMusicOff, kRestart };
struct Action {
    ActionKind kind;
    int x = 0, y = 0;  // client pixel of a click
    std::string Describe(const Game& g) const {
        switch (kind) {
            case kClick: {
                const int hit = HitTest(g.Main(), PixelToTwips(x), PixelToTwips(y));
                return "click " + (hit >= 0 ? g.Main().elements[hit].name : std::string("window")) + " (" +
                       std::to_string(x) + "," + std::to_string(y) + ")";
            }
            case kLightTick: return "light-show tick";
            case kMusicOn: return "Music ON";
            case kMusicOff: return "Music OFF";
            case kRestart: return "Restart Game, Yes";
        }
        return "?";
    }
};

std::vector<Action> ActionsFrom(const Game& g) {
    std::vector<Action> out;
    std::set<int> seen;  // one click per element the hit test reaches
    auto tryPoint = [&](int x, int y) {
        const int hit = HitTest(g.Main(), PixelToTwips(x), PixelToTwips(y));
        if (hit < 0 || !seen.insert(hit).second) return;
        out.push_back({kClick, x, y});
    };
    for (int e = 0; e < kMainElementCount; ++e) {
        const Element& el = g.Main().elements[e];
        if (!el.visible || !el.enabled) continue;
        tryPoint((el.left + el.width / 2) / kTwipsPerPixel, (el.top + el.height / 2) / kTwipsPerPixel);
    }
    // The sliver of the exit arrow that the return arrow leaves uncovered.
    tryPoint((4043 + 1500) / kTwipsPerPixel, (4560 + 300) / kTwipsPerPixel);
    if (g.Main().timers[DFTimer].enabled) out.push_back({kLightTick});
    out.push_back({kMusicOn});
    out.push_back({kMusicOff});
    out.push_back({kRestart});
    return out;
}

void Apply(Harness& h, const Action& a) {
    switch (a.kind) {
        case kClick: h.g.ClickAt(FormId::MainForm, a.x, a.y); break;
        case kLightTick: h.TickMain(DFTimer); break;
        case kMusicOn: h.Menu(menuMusicOn); break;
        case kMusicOff: h.Menu(menuMusicOff); break;
        case kRestart: h.Restart(); break;
    }
}

}  // namespace

int main() {
    const auto t0 = std::chrono::steady_clock::now();
    Harness h;
    h.Boot();
    h.be.duringBox = nullptr;

    std::vector<std::string> keys;
    std::vector<int> parent;
    std::vector<std::string> via;
    std::unordered_map<std::string, int> index;
    std::vector<std::pair<int, int>> edges;  // parent -> child, for the way back from the ending
    std::set<int> conversations;
    std::set<std::string> boxTitles;
    int failures = 0;

    auto pathTo = [&](int state) {
        std::vector<std::string> steps;
        for (int s = state; s > 0; s = parent[s]) steps.push_back(via[s]);
        std::string out;
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += "\n    " + *it;
        return out;
    };

    keys.push_back(Key(h.g));
    parent.push_back(-1);
    via.push_back("new game");
    index.emplace(keys[0], 0);
    {
        // The key must describe the game completely: restoring it gives the same key.
        Restore(h.g, keys[0]);
        if (Key(h.g) != keys[0]) {
            std::printf("FAIL: restoring the new-game state does not give the same state\n");
            return 1;
        }
    }

    std::vector<int> goals;
    for (size_t head = 0; head < keys.size(); ++head) {
        const std::string key = keys[head];
        Restore(h.g, key);
        if (Key(h.g) != key) {
            std::printf("FAIL: the state key does not describe the game completely:%s\n", pathTo(int(head)).c_str());
            return 1;
        }
        if (h.g.F(FormId::FrmEnd).loaded) {
            goals.push_back(static_cast<int>(head));
            continue;  // the ending window: the player can only say good-bye
        }
        const std::vector<Action> actions = ActionsFrom(h.g);
        for (const Action& a : actions) {
            Restore(h.g, key);
            const std::string label = a.Describe(h.g);
            h.be.ClearRecords();
            Apply(h, a);
            for (const auto& b : h.be.boxes) boxTitles.insert(b.title);
            if (Talking(h.g)) conversations.insert(h.g.s.ConversationId);
            auto bad = InvariantViolations(h.g);
            for (auto& f : FieldsOutOfRange(h.g)) bad.push_back("the state description cannot hold " + f);
            const std::string child = Key(h.g);
            auto [it, added] = index.emplace(child, static_cast<int>(keys.size()));
            if (added) {
                keys.push_back(child);
                parent.push_back(static_cast<int>(head));
                via.push_back(label);
                if (!bad.empty() && failures++ < 5)
                    std::printf("FAIL: rule broken: %s\n  path:%s\n", bad.front().c_str(),
                                pathTo(it->second).c_str());
            }
            if (it->second != static_cast<int>(head)) edges.emplace_back(static_cast<int>(head), it->second);
        }
        if (keys.size() > 20'000'000) {
            std::printf("FAIL: more than 20 million states; the key lets too much through\n");
            return 1;
        }
    }

    // The way back: every state must lead to the ending.
    std::vector<std::vector<int>> back(keys.size());
    for (const auto& [from, to] : edges) back[to].push_back(from);
    std::vector<char> canWin(keys.size(), 0);
    std::deque<int> queue(goals.begin(), goals.end());
    for (int g : goals) canWin[g] = 1;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        for (int p : back[s])
            if (!canWin[p]) { canWin[p] = 1; queue.push_back(p); }
    }
    int deadEnds = 0;
    for (size_t s = 0; s < keys.size(); ++s)
        if (!canWin[s] && deadEnds++ < 3)
            std::printf("FAIL: dead end, the ending cannot be reached from here:%s\n",
                        pathTo(static_cast<int>(s)).c_str());

    // Everything the story has must have happened somewhere.
    for (int id = 1; id <= 14; ++id)
        if (!conversations.count(id)) { std::printf("FAIL: conversation %d never started\n", id); ++failures; }
    for (const char* title : {"Hey, that's a nice suit!", "Excellent!", "Congratulations!", "Taken!",
                              "What's this??", "MMMMM, minty!", "Right this way, sir!",
                              "I couldn't believe it happened to me!!"})
        if (!boxTitles.count(title)) { std::printf("FAIL: box '%s' never shown\n", title); ++failures; }
    std::set<std::pair<int, int>> answered;
    for (const auto& r : h.g.RowsAnswered()) answered.insert(r);
    int tableId = 0, missing = 0;
    auto checkTables = [&](std::span<const ResponseTable> tables) {
        for (const ResponseTable& t : tables) {
            int row = 0;
            for (const Response& r : t.rows) {
                if (!answered.count({tableId, row})) {
                    std::printf("FAIL: row %d (verb %d) of %s never answered\n", row, r.verb,
                                h.g.El(t.element).name.c_str());
                    ++missing;
                }
                ++row;
            }
            ++tableId;
        }
    };
    checkTables(HotspotTables());
    checkTables(CloseUpTables());

    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%zu reachable states, %zu moves between them, %zu ending states, %.1f s\n", keys.size(),
                edges.size(), goals.size(), secs);
    const bool ok = failures == 0 && deadEnds == 0 && missing == 0 && !goals.empty();
    std::printf("%s\n", ok ? "exploration: every rule held, no dead end, everything reached"
                           : "exploration FAILED");
    return ok ? 0 : 1;
}
