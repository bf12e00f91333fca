// Area themes and the music menu. One sound plays at a time; "blank.wav" is a
// silent sound whose only job is to replace whatever plays.
#include "core/game.hpp"

namespace rv {

namespace {
struct AreaRow {
    std::initializer_list<int> rooms;
    const char* theme;
};
// Tested top to bottom; the last row takes every other room (the street).
const AreaRow kAreaTracks[] = {
    {{RoomBar, RoomLobby, RoomDance, RoomGirl1, RoomGirl2, RoomBargirl}, "dance.wav"},
    {{RoomLoungeB, RoomGirl3}, "lounge.wav"},
    {{RoomDrugstoreB}, "store.wav"},
};
}  // namespace

const char* Game::AreaTrack(int room) {
    for (const AreaRow& row : kAreaTracks)
        for (int r : row.rooms)
            if (r == room) return row.theme;
    return "street.wav";
}

void Game::StopSound() { PlaySound("blank.wav", false); }

void Game::PlayAreaMusic(const std::string& theme) {
    if (s.MusicOn) PlaySound(theme, true);
    else PlaySound("blank.wav", true);
}

void Game::menuMusicOn_Click() {
    if (MenuChecked(menuMusicOn)) return;
    SetMenuChecked(menuMusicOn, true);
    SetMenuChecked(menuMusicOff, false);
    s.MusicOn = true;
    PlaySound(AreaTrack(s.CurrentRoom), true);
}

void Game::menuMusicOff_Click() {
    if (!MenuChecked(menuMusicOn)) return;
    SetMenuChecked(menuMusicOn, false);
    SetMenuChecked(menuMusicOff, true);
    s.MusicOn = false;
    StopSound();
}

}  // namespace rv
