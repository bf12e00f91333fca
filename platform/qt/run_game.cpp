/*
 * Sets up the Qt backend, returns 1 if its asset check fails, restores the remembered view and
 * saves it on change, then starts the game and runs Qt's event loop.
 */
#include "platform/qt/run_game.hpp"

#include <QApplication>

#include "game/game.hpp"
#include "platform/qt/qt_backend.hpp"
#include "platform/qt/startup_work.hpp"
#include "platform/qt/view_settings.hpp"

namespace rv::ui {

int RunGame(StartupWork& work) {
    QtBackend backend(work.Locator());
    if (!backend.CheckAssets(work.AssetProblems())) return 1;
    // The window's size is remembered between runs; nothing else is.
    backend.SetViewChoice(LoadViewChoice());
    backend.viewChanged = [](const ViewChoice& choice) { SaveViewChoice(choice); };
    Game game(backend);
    backend.Attach(game);
    game.Start();
    // If the backend has already ended during Start, the program exits with 0 without entering the
    // event loop.
    if (backend.Ended()) return 0;
    return QApplication::exec();
}

}  // namespace rv::ui
