// Every move between places and close-ups, every door, the conversations that
// move the hero and the music menu, with the music on and off: the sounds each
// one plays must be the ones the area table says. The table below is the
// test's own copy, so a theme swapped in the game shows up here.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "shell/state_description.hpp"
#include "interaction/items.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

using Sound = HeadlessBackend::Sound;
using Sounds = std::vector<Sound>;

// The theme of every room: the club and its close-ups dance, the lounge and
// Jennifer's close-up lounge, the store inside store, the four street scenes street.
const char* Theme(int room) {
    switch (room) {
        case RoomBar: case RoomLobby: case RoomDance: case RoomGirl1: case RoomGirl2: case RoomBargirl:
            return "dance.wav";
        case RoomLoungeB: case RoomGirl3: return "lounge.wav";
        case RoomDrugstoreB: return "store.wav";
        case RoomDrugstoreA: case RoomStreet: case RoomClothing: case RoomLounge: return "street.wav";
        default: return "?";
    }
}

// The area music as the game starts it: the theme looped, or silence looped
// while the music is off.
Sound Area(int room, bool musicOn) { return {musicOn ? Theme(room) : "blank.wav", true}; }
const Sound kSilence{"blank.wav", false};

// A move within an area keeps the theme; a door between areas silences it and
// starts the new one, except the lounge door, which starts the lounge theme
// straight away.
Sounds Expected(int from, int to, bool musicOn) {
    if (std::string(Theme(from)) == Theme(to)) return {};
    if (from == RoomLounge && to == RoomLoungeB) return {Area(to, musicOn)};
    return {kSilence, Area(to, musicOn)};
}

struct Place {
    int closeUp, place;
    E figure;
};
const Place kCloseUps[] = {{RoomBargirl, RoomBar, BarGirl},
                           {RoomGirl1, RoomDance, DFgirl1},
                           {RoomGirl2, RoomDance, DFgirl2},
                           {RoomGirl3, RoomLoungeB, Lgirl}};

// A game with every door open and every girl in her place.
void Boot(Harness& h, bool musicOn) {
    h.Boot();
    h.g.s.DoormanAdmits = true;
    if (!musicOn) h.Menu(menuMusicOff);
}

void Open(Harness& h, int room) {
    for (const Place& p : kCloseUps)
        if (p.closeUp == room) {
            h.GoTo(p.place);
            h.Use(p.figure);
            return;
        }
    h.GoTo(room);
}

struct Move {
    int from;
    int verb;
    E element;
    int to;
};
// Every way from one scene to another that a click takes.
const Move kMoves[] = {
    {RoomLobby, VerbLook, LeftButton, RoomBar},
    {RoomLobby, VerbLook, RightButton, RoomDance},
    {RoomBar, VerbLook, RightButton, RoomLobby},
    {RoomDance, VerbLook, LeftButton, RoomLobby},
    {RoomLobby, VerbLook, DownButton, RoomStreet},
    {RoomStreet, VerbUse, StrDoor, RoomLobby},
    {RoomStreet, VerbLook, LeftButton, RoomDrugstoreA},
    {RoomStreet, VerbLook, RightButton, RoomClothing},
    {RoomDrugstoreA, VerbLook, RightButton, RoomStreet},
    {RoomClothing, VerbLook, LeftButton, RoomStreet},
    {RoomClothing, VerbLook, RightButton, RoomLounge},
    {RoomLounge, VerbLook, LeftButton, RoomClothing},
    {RoomDrugstoreA, VerbUse, DSdoor, RoomDrugstoreB},
    {RoomDrugstoreB, VerbLook, DownButton, RoomDrugstoreA},
    {RoomLounge, VerbUse, Ldoor, RoomLoungeB},
    {RoomLoungeB, VerbLook, DownButton, RoomLounge},
    {RoomBar, VerbUse, BarGirl, RoomBargirl},
    {RoomBargirl, VerbLook, DownButton2, RoomBar},
    {RoomDance, VerbUse, DFgirl1, RoomGirl1},
    {RoomGirl1, VerbLook, DownButton2, RoomDance},
    {RoomDance, VerbUse, DFgirl2, RoomGirl2},
    {RoomGirl2, VerbLook, DownButton2, RoomDance},
    {RoomLoungeB, VerbUse, Lgirl, RoomGirl3},
    {RoomGirl3, VerbLook, DownButton2, RoomLoungeB},
};

TEST(MusicTable, EveryMoveBetweenScenesPlaysWhatTheAreaTableSays) {
    for (bool musicOn : {true, false}) {
        for (const Move& m : kMoves) {
            Harness h;
            Boot(h, musicOn);
            Open(h, m.from);
            ASSERT_EQ(h.g.s.CurrentRoom, m.from);
            h.Verb(m.verb);
            h.be.ClearRecords();
            h.ClickEl(m.element);
            SCOPED_TRACE(h.g.El(m.element).name + " from room " + std::to_string(m.from) +
                         (musicOn ? ", music on" : ", music off"));
            EXPECT_EQ(h.g.s.CurrentRoom, m.to);
            EXPECT_EQ(h.be.sounds, Expected(m.from, m.to, musicOn));
        }
    }
}

// The table above is every move there is: from every scene, every element a
// click can reach under every verb either stays put and plays nothing, or is
// one of the moves listed.
TEST(MusicTable, TheMovesListedAreEveryMoveTheScenesHave) {
    std::set<std::tuple<int, int, int>> listed;
    for (const Move& m : kMoves) listed.insert({m.from, m.element, m.to});
    std::set<std::tuple<int, int, int>> found;
    for (int room = RoomBar; room <= RoomBargirl; ++room) {
        Harness h;
        Boot(h, true);
        Open(h, room);
        ASSERT_EQ(h.g.s.CurrentRoom, room);
        const std::string here = StateKey(h.g);
        for (int verb : {VerbLook, VerbTake, VerbUse, VerbTalk}) {
            for (int e = 0; e < kMainElementCount; ++e) {
                ASSERT_TRUE(RestoreStateKey(h.g, here));
                h.Verb(verb);
                const auto at = ReachablePoint(h.g.Main(), e);
                if (!at) continue;
                h.be.ClearRecords();
                h.be.answers.clear();
                h.g.ClickAt(FormId::MainForm, at->x, at->y);
                const int to = h.g.s.CurrentRoom;
                if (to == room) {
                    EXPECT_TRUE(h.be.sounds.empty())
                        << h.g.El(static_cast<E>(e)).name << " in room " << room << " plays a sound";
                    continue;
                }
                found.insert({room, e, to});
                EXPECT_TRUE(listed.count({room, e, to}))
                    << h.g.El(static_cast<E>(e)).name << " moves from room " << room << " to " << to
                    << ", a move the music table does not check";
            }
        }
    }
    EXPECT_EQ(found, listed);
}

// The conversations whose "OK!" moves the hero, and the ending.
TEST(MusicTable, OutcomesThatMoveTheHeroPlayWhatTheAreaTableSays) {
    struct Gift {
        int closeUp;
        const char* item;
        int to;  // 0: the ending
    };
    const Gift gifts[] = {{RoomBargirl, item::Wine, RoomBar},
                          {RoomGirl1, item::CreditCard, RoomClothing},
                          {RoomGirl2, item::Ring, RoomDance},
                          {RoomGirl3, item::Rose, 0}};
    for (bool musicOn : {true, false}) {
        for (const Gift& gift : gifts) {
            SCOPED_TRACE(std::string(gift.item) + (musicOn ? ", music on" : ", music off"));
            Harness h;
            Boot(h, musicOn);
            h.g.s.BreathFresh = true;
            h.g.s.WearingNewSuit = gift.closeUp != RoomGirl1;
            h.g.inventory().AddItem(gift.item);
            Open(h, gift.closeUp);
            ASSERT_EQ(h.g.s.CurrentRoom, gift.closeUp);
            E picture = CloseBargirl;
            for (E p : {CloseGirl1, CloseGirl2, CloseGirl3})
                if (h.g.El(p).visible) picture = p;
            h.Talk(picture);
            h.PageToEnd();
            h.Give(gift.item, picture);
            while (h.Shown(CmdNext)) h.ClickEl(CmdNext);
            h.be.ClearRecords();
            h.ClickEl(CmdOK);
            if (gift.to == 0) {
                // The ending: silence after the last box.
                EXPECT_TRUE(h.g.F(FormId::FrmEnd).loaded);
                EXPECT_EQ(h.be.sounds, Sounds{kSilence});
            } else {
                EXPECT_EQ(h.g.s.CurrentRoom, gift.to);
                EXPECT_EQ(h.be.sounds, Expected(gift.closeUp, gift.to, musicOn));
            }
        }
    }
}

TEST(MusicTable, MusicOnAndOffInEveryScene) {
    for (int room = RoomBar; room <= RoomBargirl; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        Harness h;
        Boot(h, true);
        Open(h, room);
        ASSERT_EQ(h.g.s.CurrentRoom, room);
        h.be.ClearRecords();
        h.Menu(menuMusicOn);  // already on: the theme is not started again
        EXPECT_TRUE(h.be.sounds.empty());
        h.Menu(menuMusicOff);
        EXPECT_EQ(h.be.sounds, Sounds{kSilence});
        h.be.ClearRecords();
        h.Menu(menuMusicOff);  // already off: nothing
        EXPECT_TRUE(h.be.sounds.empty());
        h.Menu(menuMusicOn);
        EXPECT_EQ(h.be.sounds, (Sounds{{Theme(room), true}}));
    }
}

}  // namespace
}  // namespace rv::test
