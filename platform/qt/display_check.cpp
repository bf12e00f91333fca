#include "platform/qt/display_check.hpp"

#include <QLibraryInfo>
#include <QString>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace rv::ui {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The plugins Qt tries, in its own order: QT_QPA_PLATFORM when set, else the
// desktop session's kind, else X11.
std::vector<std::string> PlatformCandidates() {
    std::string names = "xcb";
    const std::string session = Env("XDG_SESSION_TYPE");
    if (session == "wayland") {
        std::string desktop = Env("XDG_CURRENT_DESKTOP") + Env("XDG_SESSION_DESKTOP");
        for (auto& c : desktop) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (desktop.find("gnome") == std::string::npos) names = "wayland";
    }
    const std::string forced = Env("QT_QPA_PLATFORM");
    if (!forced.empty()) names = forced;
    std::vector<std::string> out;
    for (auto& n : Split(names, ';')) {
        const auto colon = n.find(':');  // "xcb:option=value"
        n = n.substr(0, colon);
        if (!n.empty()) out.push_back(n);
    }
    return out;
}

bool PluginInstalled(const std::string& name) {
    const std::string dir =
        QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        // libqxcb.so, libqwayland-generic.so, libqoffscreen.so ...
        if (file.rfind("libq" + name, 0) == 0) return true;
    }
    return false;
}

// Connects to the X server the way the xcb plugin will. libxcb is loaded at run
// time: where it cannot be loaded, the plugin cannot run either.
bool XcbConnects(std::string* reason) {
    if (Env("DISPLAY").empty()) {
        *reason = "DISPLAY is not set";
        return false;
    }
    void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        *reason = "the X11 client library could not be loaded";
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
    bool ok = false;
    if (connect && hasError && disconnect) {
        int screen = 0;
        void* conn = connect(nullptr, &screen);
        ok = conn && hasError(conn) == 0;
        if (conn) disconnect(conn);
        if (!ok) *reason = "the X display \"" + Env("DISPLAY") + "\" cannot be reached";
    } else {
        *reason = "the X11 client library is incomplete";
    }
    dlclose(lib);
    return ok;
}

bool WaylandConnects(std::string* reason) {
    std::string display = Env("WAYLAND_DISPLAY");
    if (display.empty()) display = "wayland-0";
    std::string path = display;
    if (path[0] != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            *reason = "XDG_RUNTIME_DIR is not set";
            return false;
        }
        path = runtime + "/" + display;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) {
        *reason = "the Wayland socket path is too long";
        return false;
    }
    path.copy(addr.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) *reason = "the Wayland display \"" + display + "\" cannot be reached";
    return ok;
}

}  // namespace

bool DisplayAvailable(std::string* reason) {
    std::string first;
    for (const auto& name : PlatformCandidates()) {
        std::string why;
        bool ok = false;
        if (!PluginInstalled(name)) {
            why = "Qt's \"" + name + "\" window-system plugin is not installed";
        } else if (name == "xcb") {
            ok = XcbConnects(&why);
        } else if (name.rfind("wayland", 0) == 0) {
            ok = WaylandConnects(&why);
        } else {
            ok = true;  // offscreen, vnc, framebuffers: nothing to connect to first
        }
        if (ok) return true;
        if (first.empty()) first = why;
    }
    if (reason) *reason = first.empty() ? "no window system was named" : first;
    return false;
}

}  // namespace rv::ui
