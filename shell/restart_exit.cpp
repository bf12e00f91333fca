// Restart and exit, each asked first; once the final conversation has begun
// the main window refuses to close.
#include "core/game.hpp"

namespace rv {

namespace {
constexpr const char* kExitText = "Are you sure you want to exit?";
constexpr const char* kExitTitle = "Where are you going?";
}  // namespace

void Game::menuRestart_Click() {
    if (ShowMessageBox("This will restart the game, and all progress will be lost.  Are you sure you want to do this?",
                       "Restart?", BoxKind::YesNo) != BoxAnswer::Yes)
        return;
    s.RestartPhase = 1;
    s.MusicOn = false;
    StopSound();
    EnableTimer(Main(), ResetTimer, true);
}

void Game::ResetTimer_Timer() {
    if (s.RestartPhase == 1) {
        s.RestartPhase = 2;
        Show(Loading);
        return;
    }
    EnableTimer(Main(), ResetTimer, false);
    Hide(Loading);
    UnloadScene(s.CurrentRoom);
    NewGame();
}

void Game::menuExit_Click() {
    if (ShowMessageBox(kExitText, kExitTitle, BoxKind::YesNo) != BoxAnswer::Yes) return;
    StopSound();
    EndProgram();
}

bool Game::MainForm_QueryUnload() {
    if (s.GameWon) return false;
    if (ShowMessageBox(kExitText, kExitTitle, BoxKind::YesNo) != BoxAnswer::Yes) return false;
    StopSound();
    return true;
}

}  // namespace rv
