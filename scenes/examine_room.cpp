// "Examine Room": a description of the scene on display.
#include <string>

#include "scenes/world.hpp"
#include "scenes/room_texts.hpp"

namespace rv {

namespace {

using Describe = std::string (*)(const GameState&);

struct RoomText {
    int room;
    Describe text;
};

// The bar and the dance floor add a sentence about the girls still there; each
// such sentence brings its own two leading spaces.
// clang-format off
const RoomText kRoomTexts[] = {
    {RoomBar,        [](const GameState& s) { return std::string(txt::room::Bar) + (s.BarGirlPresent ? txt::room::BarGirlHere : ""); }},
    {RoomLobby,      [](const GameState&) { return std::string(txt::room::Lobby); }},
    {RoomDance,      [](const GameState& s) { return std::string(txt::room::Dance) +
                         (s.Girl1OnFloor ? txt::room::DanceTwoGirls : s.Girl2OnFloor ? txt::room::DanceOneGirl : txt::room::DanceNoGirls); }},
    {RoomDrugstoreA, [](const GameState&) { return std::string(txt::room::DsFront); }},
    {RoomStreet,     [](const GameState&) { return std::string(txt::room::Street); }},
    {RoomClothing,   [](const GameState&) { return std::string(txt::room::Clothing); }},
    {RoomLounge,     [](const GameState&) { return std::string(txt::room::Lounge); }},
    {RoomDrugstoreB, [](const GameState&) { return std::string(txt::room::DsInside); }},
    {RoomLoungeB,    [](const GameState&) { return std::string(txt::room::LoungeInside); }},
    {RoomGirl1,      [](const GameState& s) { return std::string(s.Girl1Introduced ? txt::room::Girl1Named : txt::room::Girl1Unnamed); }},
    {RoomGirl2,      [](const GameState& s) { return std::string(s.Girl2Introduced ? txt::room::Girl2Named : txt::room::Girl2Unnamed); }},
    {RoomGirl3,      [](const GameState& s) { return std::string(s.Girl3Introduced ? txt::room::Girl3Named : txt::room::Girl3Unnamed); }},
    {RoomBargirl,    [](const GameState&) { return std::string(txt::room::Bargirl); }},
};
// clang-format on

}  // namespace

void World::CmdExamine_Click() {
    for (const RoomText& r : kRoomTexts) {
        if (r.room == s.CurrentRoom) {
            SetCaption(Comments, r.text(s));
            return;
        }
    }
}

}  // namespace rv
