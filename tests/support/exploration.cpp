/*
 * Walks the game breadth first from a new game, keeping each state key once, then checks what the
 * walk saw and can save the winnable part to a file. Explore restores each queued key into one
 * Harness and applies every move MovesFrom offers. It records each new key with its parent and the
 * move's label, so pathTo can list the way to any state in a failure line. Moves between different
 * states, other than restarts, are kept as edges, and a backward breadth-first pass from the
 * ending states over them marks which states can still win. WinnableStates holds those keys and
 * writes or reads them as a header line followed by fixed-length keys.
 */
#include "tests/support/exploration.hpp"

#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include "shell/state_description.hpp"
#include "dialogue/dialogue.hpp"
#include "interaction/inventory.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {

namespace {

// A conversation is running while either paging button is visible; the walk uses this to note
// which conversation ids ever start.
bool Talking(const Game& g) { return g.El(CmdNext).visible || g.El(CmdOK).visible; }

// First part of the header line Write produces; Read refuses any file whose first line does not
// begin with it.
const char kFileTag[] = "rocco-velvet winnable states";

}  // namespace

std::string Move::Describe(const Game& g) const {
    switch (kind) {
        case Click: {
            // Hit-tests in twips so the label names the element under the point, or "window" when
            // nothing is hit, which keeps failure paths readable.
            const int hit = HitTest(g.Main(), PixelToTwips(x), PixelToTwips(y));
            return "click " + (hit >= 0 ? g.Main().elements[hit].name : std::string("window")) + " (" +
                   std::to_string(x) + "," + std::to_string(y) + ")";
        }
        case LightTick: return "light-show tick";
        case MusicOn: return "Music ON";
        case MusicOff: return "Music OFF";
        case Restart: return "Restart Game, Yes";
    }
    return "?";
}

std::vector<Move> MovesFrom(const Game& g) {
    std::vector<Move> out;
    // One click on every element a click can reach, at a point where it can
    // (a partly covered element is clicked on its uncovered part).
    for (int e = 0; e < kMainElementCount; ++e)
        if (const auto at = ReachablePoint(g.Main(), e))
            out.push_back({Move::Click, static_cast<std::int16_t>(at->x), static_cast<std::int16_t>(at->y)});
    // The tick is offered only while the light-show timer runs, so states with it stopped get no
    // tick move.
    if (g.Main().timers[DFTimer].enabled) out.push_back({Move::LightTick});
    out.push_back({Move::MusicOn});
    out.push_back({Move::MusicOff});
    out.push_back({Move::Restart});
    return out;
}

void Apply(Harness& h, const Move& m) {
    switch (m.kind) {
        case Move::Click: h.g.ClickAt(FormId::MainForm, m.x, m.y); break;
        case Move::LightTick: h.TickMain(DFTimer); break;
        case Move::MusicOn: h.Menu(menuMusicOn); break;
        case Move::MusicOff: h.Menu(menuMusicOff); break;
        case Move::Restart: h.Restart(); break;
    }
}

Exploration Explore(std::FILE* log) {
    Exploration result;
    Harness h;
    h.Boot();
    h.be.duringBox = nullptr;

    std::vector<std::string>& keys = result.keys;
    // parent and via run parallel to keys: for state i, the index of the state it was first
    // reached from and the label of that move; the new game has parent -1.
    std::vector<int> parent;
    std::vector<std::string> via;
    // Key to its position in keys, so a state reached again is not queued a second time.
    std::unordered_map<std::string, int> index;
    // Moves between different states that a player can take back to the
    // ending: every move but a restart, which starts a new game rather than
    // winning this one.
    std::vector<std::pair<int, int>> edges;
    std::set<int> conversations;
    std::set<std::string> boxTitles;
    int& failures = result.failures;

    // Follows parent links back toward state 0 and then lists the labels from the new game
    // forward; for state 0 the loop never runs and the path is empty.
    auto pathTo = [&](int state) {
        std::vector<std::string> steps;
        for (int s = state; s > 0; s = parent[s]) steps.push_back(via[s]);
        std::string out;
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += "\n    " + *it;
        return out;
    };

    keys.push_back(StateKey(h.g));
    parent.push_back(-1);
    via.push_back("new game");
    index.emplace(keys[0], 0);

    std::vector<int> goals;
    // keys is also the queue: head walks it while new keys are appended behind, so states are
    // expanded in the order they were first reached.
    for (size_t head = 0; head < keys.size(); ++head) {
        const std::string key = keys[head];
        // The key must describe the game completely: restoring it gives the same key.
        if (!RestoreStateKey(h.g, key) || StateKey(h.g) != key) {
            std::fprintf(log, "FAIL: the state key does not describe the game completely:%s\n",
                         pathTo(int(head)).c_str());
            ++failures;
            return result;
        }
        if (h.g.F(FormId::FrmEnd).loaded) {
            goals.push_back(static_cast<int>(head));
            continue;  // the ending window: the player can only say good-bye
        }
        for (const Move& a : MovesFrom(h.g)) {
            // Every move starts from the same state, because the previous move changed the game.
            RestoreStateKey(h.g, key);
            const std::string label = a.Describe(h.g);
            // Cleared so the box titles gathered below come only from this move.
            h.be.ClearRecords();
            Apply(h, a);
            for (const auto& b : h.be.boxes) boxTitles.insert(b.title);
            if (Talking(h.g)) conversations.insert(h.g.s.ConversationId);
            const std::string child = StateKey(h.g);
            // When the key is already known, emplace returns its existing index with added false,
            // and the rule checks below are skipped.
            auto [it, added] = index.emplace(child, static_cast<int>(keys.size()));
            if (added) {
                keys.push_back(child);
                parent.push_back(static_cast<int>(head));
                via.push_back(label);
                auto bad = InvariantViolations(h.g);
                for (auto& f : FieldsOutOfRange(h.g)) bad.push_back("the state description cannot hold " + f);
                // Every broken state counts as a failure, but only the first five are printed,
                // since the comparison uses the count before the increment.
                if (!bad.empty() && failures++ < 5)
                    std::fprintf(log, "FAIL: rule broken: %s\n  path:%s\n", bad.front().c_str(),
                                 pathTo(it->second).c_str());
            }
            // A move that leaves the state unchanged is neither counted nor kept as an edge.
            if (it->second == static_cast<int>(head)) continue;
            ++result.moves;
            if (a.kind != Move::Restart) edges.emplace_back(static_cast<int>(head), it->second);
        }
        // Checked once per expanded state, so the walk stops after the first expansion that pushes
        // the total past the limit.
        if (keys.size() > 20'000'000) {
            std::fprintf(log, "FAIL: more than 20 million states; the key lets too much through\n");
            ++failures;
            return result;
        }
    }
    result.endings = goals.size();
    if (goals.empty()) {
        std::fprintf(log, "FAIL: the ending is never reached\n");
        ++failures;
    }

    // The way back: every state must lead to the ending without a restart.
    std::vector<std::vector<int>> back(keys.size());
    // Reversed so the search below can go from the endings to the states that lead to them.
    for (const auto& [from, to] : edges) back[to].push_back(from);
    std::vector<char>& canWin = result.winnable;
    canWin.assign(keys.size(), 0);
    // Breadth-first search from all endings at once; a state is queued only when first marked, so
    // each is visited at most once.
    std::deque<int> queue(goals.begin(), goals.end());
    for (int g : goals) canWin[g] = 1;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        for (int p : back[s])
            if (!canWin[p]) { canWin[p] = 1; queue.push_back(p); }
    }
    int deadEnds = 0;
    // Like rule failures, every dead end is counted but only the first three paths are printed.
    for (size_t s = 0; s < keys.size(); ++s)
        if (!canWin[s] && deadEnds++ < 3)
            std::fprintf(log, "FAIL: dead end, the ending cannot be reached from here without a restart:%s\n",
                         pathTo(static_cast<int>(s)).c_str());
    if (deadEnds > 0) std::fprintf(log, "FAIL: %d dead-end states in all\n", deadEnds);
    failures += deadEnds;

    // Everything the story has must have happened somewhere.
    for (int id = 1; id <= 14; ++id)
        if (!conversations.count(id)) { std::fprintf(log, "FAIL: conversation %d never started\n", id); ++failures; }
    for (const char* title : {"Hey, that's a nice suit!", "Excellent!", "Congratulations!", "Taken!",
                              "What's this??", "MMMMM, minty!", "Right this way, sir!",
                              "I couldn't believe it happened to me!!"})
        if (!boxTitles.count(title)) { std::fprintf(log, "FAIL: box '%s' never shown\n", title); ++failures; }
    std::set<std::pair<int, int>> answered;
    for (const auto& r : h.g.RowsAnswered()) answered.insert(r);
    // tableId runs on across both calls below, so the close-up tables are numbered after the last
    // hotspot table.
    int tableId = 0;
    auto checkTables = [&](auto tables) {
        for (const auto& t : tables) {
            int row = 0;
            for (const auto& r : t.rows) {
                if (!answered.count({tableId, row})) {
                    std::fprintf(log, "FAIL: row %d (verb %d) of %s never answered\n", row, r.verb,
                                 h.g.El(t.element).name.c_str());
                    ++failures;
                }
                ++row;
            }
            ++tableId;
        }
    };
    checkTables(HotspotTables());
    checkTables(CloseUpTables());
    return result;
}

WinnableStates::WinnableStates(const Exploration& e) {
    for (size_t i = 0; i < e.keys.size(); ++i)
        if (i < e.winnable.size() && e.winnable[i]) keys_.insert(e.keys[i]);
}

bool WinnableStates::Contains(const Game& g) const { return Contains(StateKey(g)); }

bool WinnableStates::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Only one length is stored, taken from the first key; an empty set writes length 0 and count
    // 0.
    const size_t length = keys_.empty() ? 0 : keys_.begin()->size();
    out << kFileTag << ' ' << length << ' ' << keys_.size() << '\n';
    // Keys are written back to back with no separator, so the reader splits them using the length
    // in the header.
    for (const std::string& k : keys_) out.write(k.data(), static_cast<std::streamsize>(k.size()));
    return static_cast<bool>(out.flush());
}

bool WinnableStates::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string header;
    if (!std::getline(in, header) || header.rfind(kFileTag, 0) != 0) return false;
    size_t length = 0, count = 0;
    // Reads the two numbers after the tag; for example, a header ending " 120 3" means three keys
    // of 120 bytes each must follow.
    if (std::sscanf(header.c_str() + std::strlen(kFileTag), " %zu %zu", &length, &count) != 2) return false;
    // Keys of another build's description would never match: refuse them.
    Harness probe;
    // A fresh harness's key length stands for this build's description; a file with no keys skips
    // the check.
    if (count > 0 && length != StateKey(probe.g).size()) return false;
    std::unordered_set<std::string> keys;
    keys.reserve(count);
    std::string k(length, '\0');
    for (size_t i = 0; i < count; ++i) {
        // A short read of any key fails the whole load and leaves keys_ as it was.
        if (!in.read(k.data(), static_cast<std::streamsize>(length))) return false;
        keys.insert(k);
    }
    // Bytes left over after the counted keys also reject the file.
    if (in.peek() != std::char_traits<char>::eof()) return false;
    keys_ = std::move(keys);
    return true;
}

}  // namespace rv::test
