// Walking between scenes with the arrows, their hover texts, and blanking the
// message area when the pointer crosses the scene or the bare window.
#include <algorithm>

#include "scenes/scene_map.hpp"
#include "scenes/world.hpp"

namespace rv {

namespace {

struct Move {
    E arrow;
    int from;
    int to;
};

// clang-format off
const Move kMoves[] = {
    {LeftButton,  RoomLobby,      RoomBar},
    {LeftButton,  RoomDance,      RoomLobby},
    {LeftButton,  RoomStreet,     RoomDrugstoreA},
    {LeftButton,  RoomClothing,   RoomStreet},
    {LeftButton,  RoomLounge,     RoomClothing},
    {RightButton, RoomBar,        RoomLobby},
    {RightButton, RoomLobby,      RoomDance},
    {RightButton, RoomDrugstoreA, RoomStreet},
    {RightButton, RoomStreet,     RoomClothing},
    {RightButton, RoomClothing,   RoomLounge},
    {DownButton,  RoomLobby,      RoomStreet},
    {DownButton,  RoomDrugstoreB, RoomDrugstoreA},
    {DownButton,  RoomLoungeB,    RoomLounge},
    {DownButton2, RoomGirl1,      RoomDance},
    {DownButton2, RoomGirl2,      RoomDance},
    {DownButton2, RoomGirl3,      RoomLoungeB},
    {DownButton2, RoomBargirl,    RoomBar},
};

struct Hover {
    E arrow;
    int room;
    const char* text;
};

const Hover kHovers[] = {
    {LeftButton,  RoomLobby,      "***GO TO THE BAR***"},
    {LeftButton,  RoomDance,      "***GO TO THE FRONT LOBBY***"},
    {LeftButton,  RoomStreet,     "***GO WEST DOWN THE STREET***"},
    {LeftButton,  RoomClothing,   "***GO WEST DOWN THE STREET***"},
    {LeftButton,  RoomLounge,     "***GO WEST DOWN THE STREET***"},
    {RightButton, RoomBar,        "***GO TO THE FRONT LOBBY***"},
    {RightButton, RoomLobby,      "***GO TO THE DANCE FLOOR***"},
    {RightButton, RoomDrugstoreA, "***GO EAST DOWN THE STREET***"},
    {RightButton, RoomStreet,     "***GO EAST DOWN THE STREET***"},
    {RightButton, RoomClothing,   "***GO EAST DOWN THE STREET***"},
    {DownButton,  RoomLobby,      "***EXIT CLUB, GO TO STREET***"},
    {DownButton,  RoomDrugstoreB, "***EXIT STORE, RETURN TO STREET***"},
};
// clang-format on

}  // namespace

void World::Arrow_Click(E arrow) {
    for (const Move& m : kMoves) {
        if (m.arrow != arrow || m.from != s.CurrentRoom) continue;
        ChangeScene(m.to);
        return;
    }
}

void World::Arrow_MouseMove(E arrow) {
    for (const Hover& h : kHovers) {
        if (h.arrow == arrow && h.room == s.CurrentRoom) {
            SetCaption(Comments, h.text);
            return;
        }
    }
}

void World::Blank_MouseMove() { SetCaption(Comments, " "); }

// Every way out of a place has its way back among the arrows (a door or a
// girl leads in, the down arrow leads out), so the arrows read both ways are
// the map, with the one walk the story makes by itself: after her talk the
// girl in red sends Rocco to the clothing store.
std::vector<int> RoomsNextTo(int room) {
    struct Walk {
        int from, to;
    };
    static const Walk kStoryWalks[] = {{RoomGirl1, RoomClothing}};
    std::vector<int> next;
    const auto add = [&](int r) {
        if (r != room && std::find(next.begin(), next.end(), r) == next.end()) next.push_back(r);
    };
    for (const Move& m : kMoves) {
        if (m.from == room) add(m.to);
        if (m.to == room) add(m.from);
    }
    for (const Walk& m : kStoryWalks) {
        if (m.from == room) add(m.to);
        if (m.to == room) add(m.from);
    }
    return next;
}

}  // namespace rv
