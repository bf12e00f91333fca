// Whether Qt will find a display to open windows on. Qt aborts the program when
// its window-system plugin cannot connect, so main() asks first and can say so
// in plain words instead.
#pragma once

#include <string>

namespace rv::ui {

// True when at least one of the window-system plugins Qt would try can
// connect. Otherwise false, with a short reason ("DISPLAY is not set").
bool DisplayAvailable(std::string* reason);

}  // namespace rv::ui
