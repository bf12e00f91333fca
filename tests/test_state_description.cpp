// The one description of a game in progress: it covers every field of the
// game state, a game read through it and written into another game gives the
// same game, and values that no play could produce are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "shell/state_description.hpp"
#include "tests/support/exploration.hpp"
#include "interaction/items.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

// The number of members of an aggregate, found by how many initialisers it takes.
struct AnyValue {
    template <class T> operator T() const;
};
template <class T, class... A>
constexpr size_t MemberCount() {
    if constexpr (requires { T{A{}..., AnyValue{}}; }) return MemberCount<T, A..., AnyValue>();
    else return sizeof...(A);
}

std::map<std::string, int> Read(const Game& g) {
    std::map<std::string, int> out;
    ReadStateFields(g, [&](const StateField& f, int v) { out[f.name] = v; });
    return out;
}

// A game in the middle of something: wine given, the bar girl's talk paging,
// two items left, the trash can moved.
void MidGame(Harness& h) {
    h.Boot();
    h.GoTo(RoomLobby);
    h.Use(LobbyCan);
    h.Take(Ring);
    h.g.inventory().AddItem(item::Wine);
    h.g.inventory().AddItem(item::Rose);
    h.GoTo(RoomBar);
    h.Use(BarGirl);
    h.Talk(CloseBargirl);
    h.PageToEnd();
    h.Give(item::Wine, CloseBargirl);
    h.ClickEl(CmdNext);
    h.ClickEl(CmdNext);
}

TEST(StateDescription, EveryGameStateFieldIsDescribedOnceByName) {
    Harness h;
    std::set<std::string> names;
    int stateFields = 0;
    ReadStateFields(h.g, [&](const StateField& f, int) {
        EXPECT_TRUE(names.insert(f.name).second) << "two fields named " << f.name;
        EXPECT_LT(f.lo, f.hi) << f.name;
        if (!f.valueNames.empty()) EXPECT_EQ(static_cast<int>(f.valueNames.size()), f.hi - f.lo + 1) << f.name;
        if (f.name.find('.') == std::string::npos) ++stateFields;  // window properties are "Element.property"
    });
    // A field added to GameState and not to the description fails here.
    EXPECT_EQ(stateFields, static_cast<int>(MemberCount<GameState>()));
    for (const char* n : {"CurrentRoom", "LineIndex", "GameWon", "RestartPhase", "CmdNext.visible",
                          "Inv(6).caption", "Inv(1).border", "LobbyCan.left", "menuMusicOn.checked",
                          "DFTimer.enabled", "FrmEnd.loaded", "Background.picture"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST(StateDescription, ReadIntoAnotherGameGivesTheSameGame) {
    Harness a;
    MidGame(a);
    ASSERT_TRUE(a.Shown(CmdNext));
    ASSERT_EQ(a.g.s.ConversationId, ConvBargirlWine);
    const auto fields = Read(a.g);

    Harness b;
    b.Boot();
    ASSERT_NE(StateKey(b.g), StateKey(a.g));
    ASSERT_TRUE(WriteStateFields(b.g, [&](const StateField& f, int& v) { v = fields.at(f.name); }));
    EXPECT_EQ(b.g.s, a.g.s);
    EXPECT_EQ(StateKey(b.g), StateKey(a.g));
    // The window follows: the same line on the panel, the same colours, the
    // same slots, the can where it was moved to.
    for (int e = 0; e < kMainElementCount; ++e) {
        const Element& x = a.g.Main().elements[e];
        const Element& y = b.g.Main().elements[e];
        EXPECT_EQ(y.visible, x.visible) << x.name;
        EXPECT_EQ(y.enabled, x.enabled) << x.name;
        if (e != Comments) EXPECT_EQ(y.caption, x.caption) << x.name;
        EXPECT_EQ(y.backColor, x.backColor) << x.name;
        EXPECT_EQ(y.left, x.left) << x.name;
        EXPECT_EQ(y.borderStyle, x.borderStyle) << x.name;
        EXPECT_EQ(y.picture, x.picture) << x.name;
    }
    // And it plays on alike: both finish the talk and land in the bar.
    a.PageToEnd();
    b.PageToEnd();
    EXPECT_EQ(StateKey(b.g), StateKey(a.g));
    EXPECT_EQ(b.g.s.CurrentRoom, RoomBar);
}

TEST(StateDescription, TheKeyRestoresAndRefusesWhatItCouldNotHaveMade) {
    Harness a, b;
    MidGame(a);
    b.Boot();
    const std::string key = StateKey(a.g);
    ASSERT_TRUE(RestoreStateKey(b.g, key));
    EXPECT_EQ(b.g.s, a.g.s);
    EXPECT_EQ(StateKey(b.g), key);

    Harness c;
    c.Boot();
    const std::string fresh = StateKey(c.g);
    EXPECT_FALSE(RestoreStateKey(c.g, key.substr(0, key.size() - 1)));
    EXPECT_FALSE(RestoreStateKey(c.g, key + "x"));
    EXPECT_EQ(StateKey(c.g), fresh);
}

TEST(StateDescription, OutOfRangeValuesAreRefusedAndTheGameIsUntouched) {
    const std::pair<const char*, int> cases[] = {
        {"CurrentRoom", 14}, {"CurrentVerb", -1}, {"SelectedSlot", 7}, {"ConversationId", 15},
        {"GameWon", 2},      {"Inv(1).caption", 10}, {"Background.picture", -1}, {"LobbyCan.left", 5000},
    };
    for (const auto& [name, bad] : cases) {
        Harness h;
        h.Boot();
        const std::string before = StateKey(h.g);
        bool seen = false;
        EXPECT_FALSE(WriteStateFields(h.g, [&](const StateField& f, int& v) {
            if (f.name == "GameWon") v = 1;  // a change that must not go through either
            if (f.name == name) { v = bad; seen = true; }
        })) << name;
        EXPECT_TRUE(seen) << name;
        EXPECT_EQ(StateKey(h.g), before) << name;
        EXPECT_FALSE(h.g.s.GameWon) << name;
    }
}

TEST(StateDescription, TextValuesNobodyListedAreReported) {
    Harness h;
    h.Boot();
    EXPECT_TRUE(FieldsOutOfRange(h.g).empty());
    h.g.SetCaption(Inv(3), "Banana");
    const auto bad = FieldsOutOfRange(h.g);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_NE(bad[0].find("Inv(3).caption"), std::string::npos);
}

// The winnable set a random walk looks its states up in: written, read back,
// and a file that is not whole, or is from another build's description, refused.
TEST(WinnableStates, WriteReadAndLookUp) {
    Harness fresh, mid, lost;
    fresh.Boot();
    MidGame(mid);
    lost.Boot();
    lost.g.s.HasRing = true;  // a state the exploration below never saw
    Exploration e;
    e.keys = {StateKey(fresh.g), StateKey(mid.g), std::string(StateKey(fresh.g).size(), '\x7f')};
    e.winnable = {1, 1, 0};
    const WinnableStates set(e);
    EXPECT_EQ(set.size(), 2u);

    const std::string path = ::testing::TempDir() + "winnable.bin";
    ASSERT_TRUE(set.Write(path));
    WinnableStates back;
    ASSERT_TRUE(back.Read(path));
    EXPECT_EQ(back.size(), 2u);
    EXPECT_TRUE(back.Contains(fresh.g));
    EXPECT_TRUE(back.Contains(mid.g));
    EXPECT_FALSE(back.Contains(lost.g));
    EXPECT_FALSE(back.Contains(e.keys[2]));  // known, but not winnable

    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto refuses = [&](const std::string& content) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        WinnableStates other;
        return !other.Read(path) && other.size() == 0;
    };
    EXPECT_TRUE(refuses(bytes.substr(0, bytes.size() - 1)));  // cut short
    EXPECT_TRUE(refuses(bytes + "x"));                       // something after the keys
    EXPECT_TRUE(refuses("rocco-velvet winnable states 3 1\nabc"));  // keys of another length
    EXPECT_TRUE(refuses("not a state file\n"));
    EXPECT_FALSE(WinnableStates().Read(path + ".missing"));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace rv::test
