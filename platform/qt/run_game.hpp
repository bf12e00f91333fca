// The program's run once a display is known to be there.
#pragma once

namespace rv::ui {

// Needs a QApplication. Checks the assets, opens the start window and runs the
// event loop; returns the process's exit code.
int RunGame();

}  // namespace rv::ui
