// Area themes and the music menu. One sound plays at a time; "blank.wav" is a
// silent sound whose only job is to replace whatever plays.
#include <iterator>

#include "scenes/area_table.hpp"
#include "scenes/world.hpp"

namespace rv {

namespace {
// clang-format off
const AreaRow kAreas[] = {
    // rooms                                                               theme         silenced on entry
    {{RoomBar, RoomLobby, RoomDance, RoomGirl1, RoomGirl2, RoomBargirl}, "dance.wav",  true},
    // The lounge door lets the lounge's theme in straight over the street's.
    {{RoomLoungeB, RoomGirl3},                                            "lounge.wav", false},
    {{RoomDrugstoreB},                                                    "store.wav",  true},
    {{RoomDrugstoreA, RoomStreet, RoomClothing, RoomLounge},              "street.wav", true},
};
// clang-format on
}  // namespace

std::span<const AreaRow> AreaTable() { return kAreas; }

const AreaRow& AreaOf(int room) {
    for (const AreaRow& row : kAreas)
        for (int r : row.rooms)
            if (r == room) return row;
    return kAreas[std::size(kAreas) - 1];  // the street takes any other room
}

const char* World::AreaTrack(int room) { return AreaOf(room).theme; }

void World::StopSound() { PlaySound("blank.wav", false); }

void World::PlayAreaMusic(const std::string& theme) {
    if (s.MusicOn) PlaySound(theme, true);
    else PlaySound("blank.wav", true);
}

void World::menuMusicOn_Click() {
    if (MenuChecked(menuMusicOn)) return;
    SetMenuChecked(menuMusicOn, true);
    SetMenuChecked(menuMusicOff, false);
    s.MusicOn = true;
    PlaySound(AreaTrack(s.CurrentRoom), true);
}

void World::menuMusicOff_Click() {
    if (!MenuChecked(menuMusicOn)) return;
    SetMenuChecked(menuMusicOn, false);
    SetMenuChecked(menuMusicOff, true);
    s.MusicOn = false;
    StopSound();
}

}  // namespace rv
