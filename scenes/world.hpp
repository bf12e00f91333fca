// The world: the thirteen scenes, moving between them, Examine Room, the
// dance floor's light show, and the music of each area.
#pragma once

#include <string>

#include "core/stage.hpp"

namespace rv {

class World : public OnStage {
public:
    explicit World(Stage& stage) : OnStage(stage) {}

    // Every move from the scene shown to another: the Unload procedure of the
    // one left, the Load procedure of the one entered, and, where the move
    // passes into another area, the music from the area table.
    void ChangeScene(int to);

    // The Load and Unload procedures of a room id, driven by the scene table.
    // On their own only where no move happens: a new game (Load), the ending
    // (Unload) and the restart (Unload).
    void LoadScene(int room);
    void UnloadScene(int room);

    // Arrows and hover texts; the pointer over the scene or the bare window blanks the message area.
    void Arrow_Click(E arrow);
    void Arrow_MouseMove(E arrow);
    void Blank_MouseMove();

    void CmdExamine_Click();

    // The dance floor's light show.
    void DFTimer_Timer();
    void LightShowStart();   // first phase, timer on (entering the dance floor)
    void LightShowStop();    // timer off, all six pictures off (leaving it)

    // Music: one sound at a time; "blank.wav" silences whatever plays.
    void StopSound();
    void PlayAreaMusic(const std::string& theme);
    static const char* AreaTrack(int room);
    void menuMusicOn_Click();
    void menuMusicOff_Click();
};

}  // namespace rv
