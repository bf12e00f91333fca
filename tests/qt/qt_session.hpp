// A real Qt backend and a game, driven the way the player would drive them but
// without waiting for the title sequence: its timers are ticked by hand.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/game.hpp"
#include "platform/qt/qt_backend.hpp"

namespace rv::testing {

struct Box {
    std::string text, title;
    BoxKind kind;
};

class QtSession {
public:
    explicit QtSession(AssetLocator locator = AssetLocator::Default());

    ui::QtBackend backend;
    Game game;
    std::vector<Box> boxes;
    std::vector<BoxAnswer> answers;  // given in turn; Ok / No once they run out

    // Start window, the four title ticks, a click on START GAME, the two ticks
    // that open the main window.
    void ToMainWindow();

    // The client pixels an element covers, as drawn.
    static QRect PixelRect(const Element& e);
    QPoint Centre(FormId form, int element) const;
    void ClickElement(FormId form, int element);
    void MoveOver(FormId form, int element);
};

// Sets (or unsets, with nullptr) an environment variable for the life of the
// object, and puts back what was there before.
class EnvVar {
public:
    EnvVar(const char* name, const char* value);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
public:
    explicit TempDir(const char* prefix = "rv-qt");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Readable by everyone, so a check run as another user can see inside.
    void OpenToAll() const;
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// 16-bit mono WAV with a tone, `seconds` long.
void WriteWav(const std::string& path, double seconds);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace rv::testing
