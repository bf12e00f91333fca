// The program's run once a display is known to be there.
#pragma once

namespace rv::ui {

class StartupWork;

// Needs a QApplication. Reports what the asset check of `work` found, opens the
// start window and runs the event loop; returns the process's exit code.
int RunGame(StartupWork& work);

}  // namespace rv::ui
