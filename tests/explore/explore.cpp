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

#include "dialogue/scripts.hpp"
#include "interaction/items.hpp"
#include "interaction/responses.hpp"
#include "shell/windows.hpp"
#include "tests/support/harness.hpp"

using namespace rv;
using namespace rv::test;

namespace {

const char* const kItems[] = {" ", item::Coupon, item::Wine, item::Ticket, item::WinTicket, item::Mints,
                              item::CreditCard, item::Ring, item::Rose, item::LoungePass};
const char* const kPictures[] = {"", "bar.jpg", "lobby.jpg", "dance.bmp", "dsfront.jpg", "street.jpg",
                                 "clothes.jpg", "lounge.bmp", "dsinside.jpg", "lounge2.bmp", "close.bmp"};

int ItemCode(const std::string& caption) {
    for (int i = 0; i < 10; ++i)
        if (caption == kItems[i]) return i;
    return 255;
}
int PictureCode(const std::string& p) {
    for (int i = 0; i < 11; ++i)
        if (p == kPictures[i]) return i;
    return 255;
}

bool Talking(const Game& g) { return g.El(CmdNext).visible || g.El(CmdOK).visible; }

// The state key: the game state and every element property that can change
// what a later click does. The message text is left out; so are the dialogue
// captions and the conversation's place once no conversation runs.
std::string Key(const Game& g) {
    std::string k;
    auto put = [&](int v) { k.push_back(static_cast<char>(v & 0xff)); };
    const GameState& s = g.s;
    const bool talking = Talking(g);
    for (int v : {int(s.CurrentRoom), int(s.CurrentVerb), int(s.ItemCount), int(s.SelectedSlot),
                  talking ? int(s.ConversationId) : 0, talking ? int(s.LineIndex) : 0, int(s.RestartPhase)})
        put(v);
    const bool flags[] = {s.HasCreditCard, s.HasLotteryTicket, s.HasDrinkCoupon, s.HasMints, s.HasRing,
                          s.HasRose, s.WearingNewSuit, s.BreathFresh, s.Girl1Introduced, s.Girl2Introduced,
                          s.Girl3Introduced, s.BarGirlIntroduced, s.DoormanAdmits, s.TrashCanMoved,
                          s.WineOrdered, s.BarGirlPresent, s.Girl1OnFloor, s.Girl2OnFloor, s.GameWon, s.MusicOn};
    int bits = 0, n = 0;
    auto bit = [&](bool b) {
        bits |= (b ? 1 : 0) << n;
        if (++n == 8) { put(bits); bits = 0; n = 0; }
    };
    for (bool f : flags) bit(f);
    for (int e = 0; e < kMainElementCount; ++e) {
        bit(g.Main().elements[e].visible);
        bit(g.Main().elements[e].enabled);
    }
    for (int i = 1; i <= 6; ++i) bit(g.El(Inv(i)).borderStyle == 1);
    bit(g.El(LobbyCan).left != 3840);
    bit(g.El(Ldoorman).left != 4440);
    bit(g.MenuChecked(menuMusicOn));
    bit(g.MenuChecked(menuMusicOff));
    bit(g.Main().timers[DFTimer].enabled);
    bit(g.Main().timers[ResetTimer].enabled);
    bit(g.F(FormId::FrmEnd).loaded);
    put(bits);
    for (int i = 1; i <= 6; ++i) put(ItemCode(g.Caption(Inv(i))));
    put(ItemCode(g.Caption(CmdInv)));
    put(PictureCode(g.El(Background).picture));
    return k;
}

// Puts a game back into the state a key describes.
void Restore(Game& g, const std::string& k) {
    size_t at = 0;
    auto get = [&]() { return static_cast<unsigned char>(k[at++]); };
    GameState& s = g.s;
    s.CurrentRoom = get(); s.CurrentVerb = get(); s.ItemCount = get(); s.SelectedSlot = get();
    s.ConversationId = get(); s.LineIndex = get(); s.RestartPhase = get();
    int bits = 0, n = 8;
    auto bit = [&]() {
        if (n == 8) { bits = get(); n = 0; }
        return ((bits >> n++) & 1) != 0;
    };
    bool* flags[] = {&s.HasCreditCard, &s.HasLotteryTicket, &s.HasDrinkCoupon, &s.HasMints, &s.HasRing,
                     &s.HasRose, &s.WearingNewSuit, &s.BreathFresh, &s.Girl1Introduced, &s.Girl2Introduced,
                     &s.Girl3Introduced, &s.BarGirlIntroduced, &s.DoormanAdmits, &s.TrashCanMoved,
                     &s.WineOrdered, &s.BarGirlPresent, &s.Girl1OnFloor, &s.Girl2OnFloor, &s.GameWon, &s.MusicOn};
    for (bool* f : flags) *f = bit();
    for (int e = 0; e < kMainElementCount; ++e) {
        g.Main().elements[e].visible = bit();
        g.Main().elements[e].enabled = bit();
    }
    for (int i = 1; i <= 6; ++i) g.SetBorder(Inv(i), bit() ? 1 : 0);
    g.MoveLeft(LobbyCan, bit() ? 4700 : 3840);
    g.MoveLeft(Ldoorman, bit() ? 5320 : 4440);
    g.SetMenuChecked(menuMusicOn, bit());
    g.SetMenuChecked(menuMusicOff, bit());
    g.Main().timers[DFTimer].enabled = bit();
    g.Main().timers[ResetTimer].enabled = bit();
    Form& end = g.F(FormId::FrmEnd);
    const bool ended = bit();
    if (ended != end.loaded) {
        end = MakeForm(FormId::FrmEnd);
        end.loaded = end.modal = ended;
    }
    for (int i = 1; i <= 6; ++i) g.SetCaption(Inv(i), kItems[get()]);
    g.SetCaption(CmdInv, kItems[get()]);
    g.El(Background).picture = kPictures[get()];
    for (E b : {CmdLook, CmdTake, CmdUse, CmdTalk, CmdInv}) g.SetBack(b, kLightGrey);
    const E current[] = {CmdLook, CmdLook, CmdTake, CmdUse, CmdInv, CmdTalk};
    g.SetBack(current[s.CurrentVerb], kCyan);
    g.SetCaption(Comments, " ");
    if (!Talking(g)) {
        g.SetCaption(Dialog1, " ");
        g.SetCaption(Dialog2, " ");
    }
}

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
            h.be.boxes.clear();
            Apply(h, a);
            for (const auto& b : h.be.boxes) boxTitles.insert(b.title);
            if (Talking(h.g)) conversations.insert(h.g.s.ConversationId);
            const auto bad = InvariantViolations(h.g);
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
