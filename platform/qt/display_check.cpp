/*
 * Decides, before Qt starts, which window systems can actually open a window, and guards Qt's own
 * start-up. QtPlatformOrder turns the environment into an ordered list of plugin entries.
 * DisplayCheck::Run tries each entry in turn: it checks that the plugin's metadata is installed,
 * then tests the connection, using libxcb on a thread of its own for X11 or a raw socket round
 * trip for Wayland. The first entry that works, together with every entry after it, becomes the
 * platform list. QtStartGuard holds back Qt's messages until Release, and turns a fatal message
 * into one stderr line and an exit.
 */
#include "platform/qt/display_check.hpp"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rv::ui {

namespace {

// Empty pieces are kept: "a::b" gives "a", "", "b", and "" gives one empty string, so callers skip
// empties themselves.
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

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Seconds(std::chrono::milliseconds ms) {
    // Rounds up to whole seconds: 1500 ms gives "2 seconds", 1000 ms gives "1 second".
    const long long s = (ms.count() + 999) / 1000;
    return std::to_string(s) + (s == 1 ? " second" : " seconds");
}

// ---- plugins

// Where Qt looks for window-system plugins: its own override, the plugin
// paths from the environment, its install, and beside the program.
std::vector<std::string> PlatformPluginDirs(const EnvReader& env) {
    std::vector<std::string> dirs;
    if (const std::string own = env("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.empty()) dirs.push_back(own);
    // QT_PLUGIN_PATH lists plugin roots, so "/platforms" is appended, while the override above
    // already names the platforms directory.
    for (const auto& p : Split(env("QT_PLUGIN_PATH"), ':'))
        if (!p.empty()) dirs.push_back(p + "/platforms");
    dirs.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) dirs.push_back((self.parent_path() / "platforms").string());
    return dirs;
}

// A plugin is known by the keys in its metadata (libqwayland-generic.so says
// "wayland"); the metadata is read from the file without loading it.
bool PluginWithKey(const std::vector<std::string>& dirs, const std::string& name) {
    for (const auto& dir : dirs) {
        std::error_code ec;
        // A directory that cannot be opened sets `ec` and yields no entries, so it is skipped
        // silently.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".so") continue;
            const QJsonObject meta = QPluginLoader(QString::fromStdString(entry.path().string())).metaData();
            // Only window-system plugins count; any other .so in the folder is passed over.
            if (!meta.value(QLatin1String("IID")).toString().contains(QLatin1String("QPlatformIntegrationFactory")))
                continue;
            const QJsonArray keys = meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
            // Keys are lower-cased to match the names QtPlatformOrder produces.
            for (const auto& k : keys)
                if (Lower(k.toString().toStdString()) == name) return true;
        }
    }
    return false;
}

// ---- X11

struct XcbCalls {
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    Connect connect = nullptr;
    HasError hasError = nullptr;
    Disconnect disconnect = nullptr;
};

// libxcb is loaded at run time: where it cannot be loaded, the plugin cannot
// run either. It stays loaded; Qt's X plugin uses it next.
const XcbCalls* LoadXcb() {
    // Resolved once per process; if dlopen fails, all three pointers stay null.
    static const XcbCalls calls = [] {
        XcbCalls c;
        if (void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL)) {
            c.connect = reinterpret_cast<XcbCalls::Connect>(dlsym(lib, "xcb_connect"));
            c.hasError = reinterpret_cast<XcbCalls::HasError>(dlsym(lib, "xcb_connection_has_error"));
            c.disconnect = reinterpret_cast<XcbCalls::Disconnect>(dlsym(lib, "xcb_disconnect"));
        }
        return c;
    }();
    // Null unless all three symbols were found, so callers can use each one without checking.
    return calls.connect && calls.hasError && calls.disconnect ? &calls : nullptr;
}

// Connects the way Qt's X plugin will. xcb_connect waits for the server's
// greeting without a limit, so it runs on a thread of its own; a server that
// accepted and stays silent is given up after `timeout`, its thread left
// blocked until the program ends.
bool XcbConnects(const EnvReader& env, std::chrono::milliseconds timeout, std::string* reason) {
    const std::string display = env("DISPLAY");
    if (display.empty()) {
        *reason = "DISPLAY is not set";
        return false;
    }
    const XcbCalls* xcb = LoadXcb();
    if (!xcb) {
        *reason = "the X11 client library could not be loaded";
        return false;
    }
    struct Attempt {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        int error = 0;
    };
    // Shared, so the state outlives this call when the thread is still blocked after the timeout.
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, xcb, display] {
        int screen = 0;
        void* conn = xcb->connect(display.c_str(), &screen);
        // A null connection is counted as error 1, which takes the default "cannot be reached"
        // branch.
        const int error = conn ? xcb->hasError(conn) : 1;
        if (conn) xcb->disconnect(conn);
        std::lock_guard<std::mutex> lock(attempt->m);
        attempt->done = true;
        attempt->error = error;
        attempt->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(attempt->m);
    // The predicate covers a thread that finished before the wait began and any spurious wakeup.
    if (!attempt->cv.wait_for(lock, timeout, [&] { return attempt->done; })) {
        *reason = "the X display \"" + display + "\" let us in but has not said a word in " + Seconds(timeout);
        return false;
    }
    if (attempt->error == 0) return true;
    switch (attempt->error) {
    case 5:  // XCB_CONN_CLOSED_PARSE_ERR
        *reason = "DISPLAY \"" + display + "\" is not a display name";
        break;
    case 6:  // XCB_CONN_CLOSED_INVALID_SCREEN
        *reason = "the X display \"" + display + "\" has no such screen";
        break;
    default:
        *reason = "the X display \"" + display + "\" cannot be reached";
    }
    return false;
}

// ---- Wayland

// Connects the way libwayland-client does and asks the compositor for one
// round trip (wl_display.sync), which Qt's plugin waits for without a limit.
bool WaylandConnects(const EnvReader& env, std::chrono::milliseconds timeout, std::string* reason) {
    // A socket handed down by the compositor itself cannot be tried without
    // using it up; it is there, so Qt may have it.
    if (!env("WAYLAND_SOCKET").empty()) return true;
    std::string display = env("WAYLAND_DISPLAY");
    // A relative name is joined to XDG_RUNTIME_DIR: "wayland-1" under "/tmp/rt" becomes
    // "/tmp/rt/wayland-1".
    if (display.empty()) display = "wayland-0";
    std::string path = display;
    if (path[0] != '/') {
        const std::string runtime = env("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            *reason = "XDG_RUNTIME_DIR is not set, so the Wayland display cannot be found";
            return false;
        }
        path = runtime + "/" + display;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // `>=` leaves room for the terminator; `addr` was zeroed, so the copy below stays terminated.
    if (path.size() >= sizeof(addr.sun_path)) {
        *reason = "the Wayland socket path is too long";
        return false;
    }
    path.copy(addr.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) ::close(fd);
        *reason = "the Wayland display \"" + display + "\" cannot be reached";
        return false;
    }
    // wl_display (object 1), request 0 "sync" with the new callback object 2:
    // sender, then size << 16 | opcode, then the argument, in host byte order.
    const std::uint32_t sync[3] = {1u, (12u << 16) | 0u, 2u};
    // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; a short send counts as
    // failure.
    bool ok = ::send(fd, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync);
    bool silent = false;
    if (ok) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
        char answer[8];
        // Both a timeout (0) and a poll error (-1) are reported as silence.
        if (ready <= 0) {
            silent = true;
            ok = false;
        } else {
            // Any byte counts as an answer; what it says is not checked. A closed or failed read
            // is reported as a hang-up.
            ok = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT) > 0;
        }
    }
    ::close(fd);
    if (!ok)
        *reason = silent ? "the Wayland display \"" + display + "\" let us in but has not said a word in " +
                               Seconds(timeout)
                         : "the Wayland display \"" + display + "\" hung up";
    return ok;
}

// ---- the start guard

struct HeldMessage {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};

// Globals, because a Qt message handler is a plain function without context; a non-null `g_held`
// means a guard is active.
QtMessageHandler g_previous = nullptr;
std::vector<HeldMessage>* g_held = nullptr;
std::string* g_platforms = nullptr;

void GuardHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // A fatal message ends the process with _exit(1) after one line, so Qt's abort never runs and
    // the held messages are dropped.
    if (type == QtFatalMsg) {
        const std::string who = g_platforms && !g_platforms->empty() ? "the \"" + *g_platforms + "\" window system"
                                                                    : "Qt's window system";
        const std::string line = NoDisplayLine(who + " gave up: " + text.simplified().toStdString());
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
    if (g_held)
        g_held->push_back({type, QByteArray(context.category), QByteArray(context.file), QByteArray(context.function),
                           context.line, text});
}

}  // namespace

std::string ProcessEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::vector<PlatformEntry> QtPlatformOrder(const EnvReader& env) {
    // Debian builds Qt with X11 as its default; a session's own kind goes first
    // and X11 stays behind it as the fallback.
    std::string names = "xcb";
    // QT_QPA_PLATFORM overrides everything: with a Wayland session the list is "wayland;xcb", but
    // a forced "xcb:dpi=96;;offscreen" gives xcb, then offscreen, and the empty entry gives none.
    const std::string session = env("XDG_SESSION_TYPE");
    if (session == "wayland") names = "wayland;xcb";
    if (const std::string forced = env("QT_QPA_PLATFORM"); !forced.empty()) names = forced;
    std::vector<PlatformEntry> out;
    for (const auto& entry : Split(names, ';')) {
        // "xcb:option=value"; empty parts are skipped, as Qt skips them
        for (const auto& part : Split(entry, ':')) {
            if (part.empty()) continue;
            // The name is the first non-empty part, lower-cased; the whole entry is kept with its
            // options so it can be handed back to Qt.
            out.push_back({Lower(part), entry});
            break;
        }
    }
    return out;
}

DisplayCheck::Result DisplayCheck::Run() const {
    const auto order = QtPlatformOrder(env);
    Result result;
    if (order.empty()) {
        result.reason = "QT_QPA_PLATFORM names no window system";
        return result;
    }
    std::vector<std::string> pluginDirs;
    // Plugin folders are scanned lazily, only once a name needs checking; when `pluginInstalled`
    // is set, it decides instead.
    auto installed = [&](const std::string& name) {
        if (pluginInstalled) return pluginInstalled(name);
        if (pluginDirs.empty()) pluginDirs = PlatformPluginDirs(env);
        return PluginWithKey(pluginDirs, name);
    };
    std::vector<std::string> reasons;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string& name = order[i].name;
        std::string why;
        bool ok = false;
        if (!installed(name)) {
            why = "Qt's \"" + name + "\" window-system plugin is not installed";
        } else if (name == "xcb") {
            ok = XcbConnects(env, answerTimeout, &why);
        } else if (name.rfind("wayland", 0) == 0) {
            ok = WaylandConnects(env, answerTimeout, &why);
        } else {
            ok = true;  // framebuffers, offscreen, vnc: checked once Qt has started them
        }
        if (ok) {
            result.ok = true;
            // The working entry and all later ones stay as Qt's fallbacks: with "wayland;xcb", if
            // Wayland fails, the result is "xcb".
            for (std::size_t j = i; j < order.size(); ++j)
                result.platforms += (j == i ? "" : ";") + order[j].entry;
            return result;
        }
        // Identical reasons are kept once, such as two xcb entries failing on the same DISPLAY.
        if (std::find(reasons.begin(), reasons.end(), why) == reasons.end()) reasons.push_back(why);
    }
    for (const auto& r : reasons) result.reason += (result.reason.empty() ? "" : "; ") + r;
    return result;
}

bool DisplayAvailable(std::string* reason, std::string* platforms) {
    const DisplayCheck::Result r = DisplayCheck{}.Run();
    if (reason) *reason = r.reason;
    if (platforms) *platforms = r.platforms;
    return r.ok;
}

bool ScreenAvailable(std::string* reason) {
    const std::string platform = QGuiApplication::platformName().toStdString();
    if (!QGuiApplication::primaryScreen()) {
        if (reason) *reason = "the \"" + platform + "\" window system found no screen to draw on";
        return false;
    }
    return true;
}

QPoint PlaceWindow(const QRect& over, const QSize& size, const QRect& available) {
    // Centres on `over`: over 0,0 800x600 with size 200x100 gives (300,250).
    const QPoint centred = over.center() - QPoint(size.width() / 2, size.height() / 2);
    if (!available.isValid()) return centred;
    // max() keeps clamp's lower bound at or below its upper bound when the window is wider than
    // the area, pinning it to the left edge; 1024 wide, a 300-wide window centred at x 900 lands
    // at 724.
    const int x = std::clamp(centred.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width()));
    const int y = std::clamp(centred.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
    return {x, y};
}

std::string NoDisplayLine(const std::string& reason) {
    return "rocco-velvet: cannot open the game window because no display is available (" + reason + ").\n";
}

QtStartGuard::QtStartGuard(std::string platforms) {
    // Heap-allocated so the handler can reach them; Release deletes them.
    g_platforms = new std::string(std::move(platforms));
    g_held = new std::vector<HeldMessage>;
    g_previous = qInstallMessageHandler(GuardHandler);
}

QtStartGuard::~QtStartGuard() { Release(true); }

void QtStartGuard::Release(bool replay) {
    // A second Release, such as the destructor after Release(false), does nothing.
    if (!g_held) return;
    // The previous handler is restored before replaying, so replayed messages do not land back in
    // the held list.
    qInstallMessageHandler(g_previous);
    delete g_platforms;
    g_platforms = nullptr;
    std::unique_ptr<std::vector<HeldMessage>> held(g_held);
    g_held = nullptr;
    if (!replay) return;
    // Through whatever handler is in place again, so they read as they always do.
    for (const auto& m : *held) {
        // Empty byte arrays are turned back into null pointers for the context fields.
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                         m.function.isEmpty() ? nullptr : m.function.constData(),
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

}  // namespace rv::ui
