/*
 * Links a real Qt backend to a game, starts sound at once, and logs each message box through the
 * backend's box hook, answering from a queue. Element rectangles become client pixels so that Qt
 * Test clicks and moves land on element centres, and ToMainWindow steps the title timers by hand.
 * File helpers follow: a tone WAV, raw bytes, an environment variable restored on destruction, and
 * a temporary folder removed with its contents.
 */
#include "qt_session.hpp"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "platform/qt/form_window.hpp"
#include "shell/windows.hpp"

namespace rv::testing {

// Members are built in declaration order, backend before game, so the game is handed a backend
// that already exists.
QtSession::QtSession(AssetLocator locator) : backend(std::move(locator)), game(backend) {
    backend.Attach(game);
    // A session drives the game without the event loop that would start the
    // sound once the first window is drawn: the device starts opening now.
    backend.StartSound();
    backend.boxHook = [this](const std::string& text, const std::string& title, BoxKind kind) {
        boxes.push_back({text, title, kind});
        // Answers are used first in, first out; with none left, an Ok box gets Ok and any other
        // kind gets No.
        if (!answers.empty()) {
            const BoxAnswer a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        return kind == BoxKind::Ok ? BoxAnswer::Ok : BoxAnswer::No;
    };
}

QRect QtSession::PixelRect(const Element& e) {
    const PixelBox b = PixelBoxOf(e);
    return QRect(b.x, b.y, b.width, b.height);
}

QPoint QtSession::Centre(FormId form, int element) const {
    // at() throws std::out_of_range for an element index the form does not have.
    return PixelRect(game.F(form).elements.at(element)).center();
}

void QtSession::ClickElement(FormId form, int element) {
    QTest::mouseClick(backend.Client(form), Qt::LeftButton, {}, Centre(form, element));
}

void QtSession::MoveOver(FormId form, int element) {
    QTest::mouseMove(backend.Client(form), Centre(form, element));
}

void QtSession::ToMainWindow() {
    game.Start();
    for (int i = 0; i < 4; ++i) game.Tick(FormId::FrmStart, EventTimer);
    ClickElement(FormId::FrmStart, cmdStart);
    game.Tick(FormId::FrmStart, Timer2);
    game.Tick(FormId::FrmStart, Timer2);
    QApplication::processEvents();  // the start window's widgets go away
}

void WriteWav(const std::string& path, double seconds) {
    const int rate = 22050;
    // For 0.5 seconds: 11025 frames, 22050 data bytes, and a RIFF size of 36 + 22050.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    // Format chunk: 16 bytes long, PCM, one channel, 22050 frames a second, 44100 bytes a second,
    // 2 bytes a frame, 16 bits a sample.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

EnvVar::EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv, which may replace the memory getenv
    // pointed to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

EnvVar::~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
}

TempDir::TempDir(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    path_ = ::mkdtemp(tmpl.data());
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::OpenToAll() const {
    namespace fs = std::filesystem;
    // All permissions except group and other write, which is mode 0755.
    fs::permissions(path_, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
}

}  // namespace rv::testing
