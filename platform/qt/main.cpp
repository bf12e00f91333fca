// The game reads no command line, no configuration file and no variable of its
// own; Qt and SDL still read their own environment (platform, audio driver).
#include <QApplication>

#include <cstdio>
#include <string>

#include "platform/qt/display_check.hpp"
#include "platform/qt/run_game.hpp"

int main(int argc, char** argv) {
    (void)argc;
    std::string reason;
    if (!rv::ui::DisplayAvailable(&reason)) {
        std::fprintf(stderr, "rocco-velvet: cannot open the game window because no display is available (%s).\n",
                     reason.c_str());
        return 1;
    }
    // Qt sees the program's name only, never the player's arguments.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("rocco-velvet"));
    return rv::ui::RunGame();
}
