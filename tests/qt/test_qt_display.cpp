// Which window system the game starts on, and when it gives up: the same
// choice Qt makes, tried against small stand-in display servers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/qt/display_check.hpp"

namespace rv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// A listening Unix socket that answers every client with `greeting` after
// reading `expect` bytes, or (empty greeting) accepts and never says a word.
class StandInServer {
public:
    // Binds and listens before returning; a serving thread runs only when there is a greeting.
    // With none, the kernel still completes connections into the listen backlog of 16, so a client
    // connects but never hears back.
    StandInServer(const sockaddr_un& addr, socklen_t len, std::string greeting, std::size_t expect)
        : greeting_(std::move(greeting)), expect_(expect) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // bound_ is false if socket, bind or listen fails, for example when another process
        // already holds the name.
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), len) == 0 && ::listen(fd_, 16) == 0;
        if (bound_ && !greeting_.empty()) thread_ = std::thread([this] { Serve(); });
    }
    // shutdown makes the thread's blocked accept fail, so Serve returns and the join finishes; the
    // socket is closed only after the join, when no thread can still use it.
    ~StandInServer() {
        stop_ = true;
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool Bound() const { return bound_; }

private:
    void Serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            // accept fails once shutdown has run, which ends the loop even before stop_ is seen.
            if (c < 0) return;
            std::string got;
            char buf[256];
            // Reads until `expect` bytes have come or the client closes or errs; the greeting is
            // sent either way.
            while (got.size() < expect_) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                got.append(buf, static_cast<std::size_t>(n));
            }
            (void)::send(c, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int fd_ = -1;
    bool bound_ = false;
    std::string greeting_;
    std::size_t expect_;
    // Atomic because the destructor sets it while the serving thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The connection setup an X server sends: success, protocol 11.0, no vendor
// string, no pixmap formats, one screen of 40 zero bytes.
std::string XGreeting() {
    // 80 bytes in all: an 8-byte head and 72 more, which is (80 - 8) / 4 = 18 units.
    std::string s(80, '\0');
    s[0] = 1;                            // success
    s[2] = 11;                           // protocol major version, little end first
    s[6] = static_cast<char>((80 - 8) / 4);  // length of what follows, in 4-byte units
    s[28] = 1;                           // one screen
    return s;
}

// An X display ":N" on the abstract socket libxcb tries first; N is one that
// nothing else uses.
class StandInX {
public:
    explicit StandInX(bool answers) {
        // Starting at 4200 plus the process id modulo 500 keeps concurrent test processes apart;
        // numbers with a socket file in /tmp/.X11-unix are passed over, and the loop ends at the
        // first name that binds, or after 5999 with Display() left empty.
        for (int n = 4200 + static_cast<int>(::getpid() % 500); n < 6000 && !server_; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
            // sun_path[0] stays zero from the value-initialised address, which makes the name
            // abstract; the name begins at byte 1 and its length, not a terminator, marks its end.
            std::memcpy(addr.sun_path + 1, name.data(), name.size());
            // For X4321: the offset of sun_path, plus 1 for the leading zero, plus 20 name bytes.
            const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            // 12 bytes are read first: the size of an X client's fixed setup request.
            auto s = std::make_unique<StandInServer>(addr, len, answers ? XGreeting() : std::string(), 12);
            if (s->Bound()) {
                server_ = std::move(s);
                display_ = ":" + std::to_string(n);
            }
        }
    }
    const std::string& Display() const { return display_; }

private:
    std::unique_ptr<StandInServer> server_;
    std::string display_;
};

// A display number with nobody behind it.
std::string DeadXDisplay() {
    // Numbers start at 6100, above the 4200 to 5999 range StandInX uses, and a number counts as
    // dead when connecting to its abstract socket fails.
    for (int n = 6100;; ++n) {
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        std::memcpy(addr.sun_path + 1, name.data(), name.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool taken =
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr),
                      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0;
        ::close(fd);
        if (!taken) return ":" + std::to_string(n);
    }
}

// A Wayland compositor's socket in a runtime directory, answering the first
// round trip with wl_callback.done, or silent.
class StandInWayland {
public:
    StandInWayland(const std::string& dir, const std::string& name, bool answers) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = dir + "/" + name;
        // A path socket, not abstract: the path is copied from sun_path[0] and the zero-filled
        // remainder ends it; the full sizeof addr is passed as the length.
        std::memcpy(addr.sun_path, path.data(), path.size());
        // Three 32-bit words in host order: object 2; size 12 in the upper half with opcode 0; and
        // the argument 1.
        const std::uint32_t done[3] = {2u, (12u << 16) | 0u, 1u};
        server_ = std::make_unique<StandInServer>(addr, static_cast<socklen_t>(sizeof addr),
                                                  answers ? std::string(reinterpret_cast<const char*>(done), 12)
                                                          : std::string(),
                                                  12);
    }
    bool Bound() const { return server_->Bound(); }

private:
    std::unique_ptr<StandInServer> server_;
};

// QtPlatformOrder reads variables through the lambda, where an unset one reads as empty. Each
// result has a name, lower-cased and without options, and the entry as written: "foo;;bar:x=1"
// drops the empty item and gives names foo and bar but entries foo and bar:x=1.
TEST(Display, QtsOwnOrderOfWindowSystems) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> names;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {{}, {"xcb"}, {"xcb"}},
        {{{"XDG_SESSION_TYPE", "x11"}}, {"xcb"}, {"xcb"}},
        {{{"XDG_SESSION_TYPE", "tty"}}, {"xcb"}, {"xcb"}},
        // A Wayland session goes to Wayland first with X11 behind it, GNOME or not.
        {{{"XDG_SESSION_TYPE", "wayland"}}, {"wayland", "xcb"}, {"wayland", "xcb"}},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}, {"wayland", "xcb"}, {"wayland", "xcb"}},
        // Only the session's kind counts, not a Wayland socket's name.
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {"xcb"}, {"xcb"}},
        // The variable replaces the list entirely: no fallback behind it.
        {{{"XDG_SESSION_TYPE", "wayland"}, {"QT_QPA_PLATFORM", "offscreen"}}, {"offscreen"}, {"offscreen"}},
        {{{"QT_QPA_PLATFORM", "Offscreen"}}, {"offscreen"}, {"Offscreen"}},
        {{{"QT_QPA_PLATFORM", "foo;;bar:x=1"}}, {"foo", "bar"}, {"foo", "bar:x=1"}},
        {{{"QT_QPA_PLATFORM", ":xcb"}}, {"xcb"}, {":xcb"}},
        {{{"QT_QPA_PLATFORM", ";"}}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto order = ui::QtPlatformOrder([&](const char* n) {
            const auto it = c.env.find(n);
            return it == c.env.end() ? std::string() : it->second;
        });
        std::vector<std::string> names, entries;
        for (const auto& p : order) {
            names.push_back(p.name);
            entries.push_back(p.entry);
        }
        // The case's variables, joined for failure messages.
        std::string label;
        for (const auto& [k, v] : c.env) label += k + "=" + v + " ";
        EXPECT_EQ(names, c.names) << label;
        EXPECT_EQ(entries, c.entries) << label;
    }
}

// Each test gets a fresh runtime folder under /tmp, removed afterwards with errors ignored.
class DisplayCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rv-wl-XXXXXX";
        runtime_ = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(runtime_, ec);
    }
    std::string runtime_;
};

TEST_F(DisplayCheckTest, StartsWhereQtWouldAndSaysNoDisplayOnlyWhenNothingOpens) {
    StandInX liveX(true), silentX(false);
    StandInWayland liveWl(runtime_, "wl-live", true), silentWl(runtime_, "wl-silent", false);
    // An empty display means no number in StandInX's range could be bound.
    ASSERT_FALSE(liveX.Display().empty());
    ASSERT_FALSE(silentX.Display().empty());
    ASSERT_TRUE(liveWl.Bound());
    ASSERT_TRUE(silentWl.Bound());
    const std::string deadX = DeadXDisplay();

    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::set<std::string> plugins;
        bool ok;
        std::string platforms;                 // when ok
        std::vector<std::string> reasonParts;  // when not
    };
    // xOnly stands for a system without Qt's Wayland plugin; both has all three.
    const std::set<std::string> xOnly = {"xcb", "offscreen"}, both = {"xcb", "wayland", "offscreen"};
    // The runtime folder holds only wl-live and wl-silent, so a session naming no WAYLAND_DISPLAY
    // finds no wayland-0 there and runs on X; a silent compositor is dropped after the timeout and
    // X follows.
    const Case cases[] = {
        {"an X display", {{"DISPLAY", liveX.Display()}}, xOnly, true, "xcb", {}},
        {"no DISPLAY", {}, xOnly, false, "", {"DISPLAY is not set"}},
        {"DISPLAY names nobody", {{"DISPLAY", deadX}}, xOnly, false, "", {"cannot be reached"}},
        {"an X server that never answers", {{"DISPLAY", silentX.Display()}}, xOnly, false, "",
         {"has not said a word"}},
        {"no X plugin", {{"DISPLAY", liveX.Display()}}, {"offscreen"}, false, "", {"\"xcb\"", "not installed"}},
        // A Wayland session without Qt's Wayland plugin runs on X, as Qt does.
        {"Wayland session, no Wayland plugin",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wl-live"}, {"XDG_RUNTIME_DIR", runtime_},
          {"DISPLAY", liveX.Display()}},
         xOnly, true, "xcb", {}},
        {"Wayland session with its compositor",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wl-live"}, {"XDG_RUNTIME_DIR", runtime_},
          {"DISPLAY", liveX.Display()}},
         both, true, "wayland;xcb", {}},
        {"Wayland session, compositor socket by full path",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", runtime_ + "/wl-live"}}, both, true, "wayland;xcb",
         {}},
        {"Wayland session, no WAYLAND_DISPLAY and no wayland-0",
         {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", runtime_}, {"DISPLAY", liveX.Display()}}, both, true,
         "xcb", {}},
        {"Wayland session, frozen compositor, X behind it",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wl-silent"}, {"XDG_RUNTIME_DIR", runtime_},
          {"DISPLAY", liveX.Display()}},
         both, true, "xcb", {}},
        {"Wayland session, nothing at all",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wl-live"}, {"XDG_RUNTIME_DIR", runtime_}}, xOnly,
         false, "", {"\"wayland\"", "not installed", "DISPLAY is not set"}},
        {"Wayland session, no runtime directory",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wl-live"}}, both, false, "",
         {"XDG_RUNTIME_DIR is not set", "DISPLAY is not set"}},
        {"forced Wayland without its plugin does not fall back",
         {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", liveX.Display()}}, xOnly, false, "", {"not installed"}},
        {"forced offscreen needs no display", {{"QT_QPA_PLATFORM", "offscreen"}}, xOnly, true, "offscreen", {}},
        {"forced X keeps its options", {{"QT_QPA_PLATFORM", "xcb:foo=1"}, {"DISPLAY", liveX.Display()}}, xOnly,
         true, "xcb:foo=1", {}},
        {"a list skips what is not there", {{"QT_QPA_PLATFORM", "nope;offscreen"}}, xOnly, true, "offscreen", {}},
        {"a list starts Qt after what failed", {{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", deadX}}, xOnly,
         true, "offscreen", {}},
        {"an empty list", {{"QT_QPA_PLATFORM", ";"}}, both, false, "", {"names no window system"}},
    };
    for (const Case& c : cases) {
        ui::DisplayCheck check;
        check.env = [&](const char* n) {
            const auto it = c.env.find(n);
            return it == c.env.end() ? std::string() : it->second;
        };
        // Plugins come from the case's set rather than from the installed Qt.
        check.pluginInstalled = [&](const std::string& name) { return c.plugins.count(name) > 0; };
        check.answerTimeout = 300ms;
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = check.Run();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s) << c.what;
        EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.reason;
        // platforms is the entries that worked, joined with ';', such as wayland;xcb or xcb:foo=1.
        if (c.ok) EXPECT_EQ(r.platforms, c.platforms) << c.what;
        for (const auto& part : c.reasonParts) EXPECT_TRUE(Contains(r.reason, part)) << c.what << ": " << r.reason;
    }
}

// pluginInstalled is left as built, so these look up the plugins actually installed: offscreen is
// found, nosuch is not, and xc must fail though it is part of a real plugin's file name.
TEST(Display, PluginsAreFoundByTheirKeysWhereQtLooks) {
    ui::DisplayCheck check;
    check.env = [](const char* n) { return std::string(std::strcmp(n, "QT_QPA_PLATFORM") == 0 ? "offscreen" : ""); };
    EXPECT_TRUE(check.Run().ok);
    check.env = [](const char* n) { return std::string(std::strcmp(n, "QT_QPA_PLATFORM") == 0 ? "nosuch" : ""); };
    const auto r = check.Run();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(Contains(r.reason, "\"nosuch\" window-system plugin is not installed")) << r.reason;
    // "xcb" is the key inside libqxcb.so; a file-name prefix is not a key.
    check.env = [](const char* n) { return std::string(std::strcmp(n, "QT_QPA_PLATFORM") == 0 ? "xc" : ""); };
    EXPECT_FALSE(check.Run().ok);
}

// PlaceWindow centres a window of `size` on `over`, then keeps it inside `available`. QRect(0, 0,
// 1280, 1024).center() is (639, 511), so 768 x 464 goes to (639 - 384, 511 - 232) = (255, 279).
// Near the right edge, the centre of (1100, 100, 400, 300) is (1299, 249); x = 1299 - 150 = 1149
// is pulled back to 1280 - 300 = 980, and y is 249 - 100 = 149.
TEST(Display, NewWindowsKeepTheirTitleBarAndMenuOnTheScreen) {
    struct Case {
        const char* what;
        QRect over, available;
        QSize size;
        QPoint at;
    };
    const QRect screen(0, 0, 1280, 1024);
    const Case cases[] = {
        {"fits: centred", screen, screen, QSize(768, 464), QPoint(255, 279)},
        {"wider and taller than the screen: its top-left corner",
         QRect(0, 0, 640, 480), QRect(0, 0, 640, 480), QSize(768, 464 + 40), QPoint(0, 0)},
        {"a panel at the top: below it", QRect(0, 0, 640, 480), QRect(0, 24, 640, 456), QSize(768, 500),
         QPoint(0, 24)},
        {"a box over a window near the right edge: pulled back in", QRect(1100, 100, 400, 300), screen,
         QSize(300, 200), QPoint(980, 149)},
        {"a box over a window above the top: pulled down", QRect(200, -300, 400, 300), screen, QSize(300, 200),
         QPoint(249, 0)},
        {"a second screen to the right", QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768), QSize(768, 464),
         QPoint(1407, 151)},
    };
    // A window larger than the available area goes to that area's top-left, so its title bar and
    // menu stay on the screen.
    for (const Case& c : cases) EXPECT_EQ(ui::PlaceWindow(c.over, c.size, c.available), c.at) << c.what;
}

}  // namespace
}  // namespace rv::testing
