#include "platform/qt/run_game.hpp"

#include <QApplication>
#include <QStyleFactory>

#include "core/game.hpp"
#include "platform/qt/qt_backend.hpp"

namespace rv::ui {

int RunGame() {
    // One style everywhere, so a button face shows exactly its colour.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QtBackend backend;
    if (!backend.CheckAssets()) return 1;
    Game game(backend);
    backend.Attach(game);
    game.Start();
    if (backend.Ended()) return 0;
    return QApplication::exec();
}

}  // namespace rv::ui
