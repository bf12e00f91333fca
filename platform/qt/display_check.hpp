// Whether Qt will find a display to open windows on. Qt aborts the program when
// no window-system plugin can connect, some plugins abort on their own (eglfs
// without a graphics device), some come up without a screen (linuxfb without a
// framebuffer) and the X one waits forever on a server that never answers. The
// game asks first, the way Qt itself will, and says so in one plain sentence.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace rv::ui {

// Reads one environment variable; "" when unset.
using EnvReader = std::function<std::string(const char* name)>;
std::string ProcessEnv(const char* name);

// One entry of Qt's platform list: "xcb" with its options ("xcb:foo=1").
struct PlatformEntry {
    std::string name;   // lower case, as Qt matches it
    std::string entry;  // as written, options included
};

// The window-system plugins Qt 6.4 tries, in its order, for this environment:
// QT_QPA_PLATFORM when set; otherwise the session's kind (wayland, then X11 as
// the fallback) or X11 alone.
std::vector<PlatformEntry> QtPlatformOrder(const EnvReader& env);

struct DisplayCheck {
    EnvReader env = ProcessEnv;
    // Whether a plugin with this key is installed where Qt looks for it.
    std::function<bool(const std::string& name)> pluginInstalled;
    // How long a display server that accepted the connection may take to answer.
    std::chrono::milliseconds answerTimeout{5000};

    struct Result {
        bool ok = false;
        // What Qt should be given as its platform list: the entries from the
        // first that works on, so Qt never waits on one already found dead.
        std::string platforms;
        std::string reason;  // why not, when !ok
    };
    Result Run() const;
};

// True when a display is available; otherwise false with a short reason.
// `platforms` receives the list Qt should start with.
bool DisplayAvailable(std::string* reason, std::string* platforms = nullptr);

// Once the QApplication exists: whether the window system has a screen that
// can show the game's windows.
bool ScreenAvailable(std::string* reason);

// Where a new window of `size` goes: centred over `over`, but never with its
// top-left corner (title bar and menu) off the screen's `available` area; a
// window larger than the screen starts at its top-left.
QPoint PlaceWindow(const QRect& over, const QSize& size, const QRect& available);

// The one line the player reads when there is nowhere to draw the game.
std::string NoDisplayLine(const std::string& reason);

// While it lives, Qt's messages are held back; a fatal one (a plugin that gives
// up inside Qt's start) prints NoDisplayLine and ends the program with exit
// code 1 instead of aborting. Released, the held messages go out as usual.
class QtStartGuard {
public:
    // `platforms`: what Qt was given to start, for the sentence.
    explicit QtStartGuard(std::string platforms);
    ~QtStartGuard();
    QtStartGuard(const QtStartGuard&) = delete;
    QtStartGuard& operator=(const QtStartGuard&) = delete;

    // Stop guarding. `replay`: hand the held messages on to Qt's own output.
    void Release(bool replay);
};

}  // namespace rv::ui
