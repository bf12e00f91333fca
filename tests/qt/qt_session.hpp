// A real Qt backend and a game, driven the way the player would drive them but
// without waiting for the title sequence: its timers are ticked by hand.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <string>
#include <tuple>
#include <vector>

#include "core/game.hpp"
#include "platform/qt/qt_backend.hpp"

namespace rv::testing {

struct Box {
    std::string text, title;
    BoxKind kind;
};

class QtSession {
public:
    explicit QtSession(ui::AssetLocator locator = ui::AssetLocator::Default());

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

// 16-bit mono WAV with a tone, `seconds` long.
void WriteWav(const std::string& path, double seconds);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace rv::testing
