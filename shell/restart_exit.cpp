// Restart and exit, each asked first; once the final conversation has begun
// the main window refuses to close.
#include "shell/shell.hpp"

namespace rv {

namespace {
constexpr const char* kExitText = "Are you sure you want to exit?";
constexpr const char* kExitTitle = "Where are you going?";
}  // namespace

void Shell::menuRestart_Click() {
    if (ShowMessageBox("This will restart the game, and all progress will be lost.  Are you sure you want to do this?",
                       "Restart?", BoxKind::YesNo) != BoxAnswer::Yes)
        return;
    // The restart takes two ticks of ResetTimer: the first shows the Loading picture and the
    // second does the reset. While RestartPhase is 1, saving is refused.
    s.RestartPhase = 1;
    s.MusicOn = false;
    world_.StopSound();
    EnableTimer(Main(), ResetTimer, true);
}

void Shell::ResetTimer_Timer() {
    if (s.RestartPhase == 1) {
        s.RestartPhase = 2;
        Show(Loading);
        return;
    }
    EnableTimer(Main(), ResetTimer, false);
    Hide(Loading);
    // The scene on show is unloaded first so that its hotspots and light show are gone before
    // NewGame loads the lobby.
    world_.UnloadScene(s.CurrentRoom);
    NewGame();
}

void Shell::menuExit_Click() {
    if (ShowMessageBox(kExitText, kExitTitle, BoxKind::YesNo) != BoxAnswer::Yes) return;
    world_.StopSound();
    EndProgram();
}

bool Shell::MainForm_QueryUnload() {
    // Returning false keeps the window open; once the game is won, no question is even asked.
    if (s.GameWon) return false;
    if (ShowMessageBox(kExitText, kExitTitle, BoxKind::YesNo) != BoxAnswer::Yes) return false;
    world_.StopSound();
    return true;
}

}  // namespace rv
