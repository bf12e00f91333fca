#include "platform/qt/run_game.hpp"

#include <QApplication>

#include "core/game.hpp"
#include "platform/qt/qt_backend.hpp"

namespace rv::ui {

int RunGame() {
    QtBackend backend;
    if (!backend.CheckAssets()) return 1;
    Game game(backend);
    backend.Attach(game);
    game.Start();
    if (backend.Ended()) return 0;
    return QApplication::exec();
}

}  // namespace rv::ui
