// The game reads no command line and no variable of its own; Qt and SDL still
// read their own environment (platform, audio driver). Its one settings file
// holds the window's size (view_settings.hpp).
#include <QApplication>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/qt/display_check.hpp"
#include "platform/qt/run_game.hpp"
#include "platform/qt/sound_player.hpp"
#include "platform/qt/startup_work.hpp"

int main(int argc, char** argv) {
    (void)argc;
    rv::ui::PrepareProcessEnvironment();
    // The player's locale, which Qt would set as it starts: set before the
    // start-up work's thread runs, since the C library's locale may not change
    // under a running thread, and so that the work's messages read as they
    // always did.
    std::setlocale(LC_ALL, "");
    // Under way while the display is looked for and Qt starts.
    rv::ui::StartupWork work(rv::AssetLocator::Default());
    std::string reason, platforms;
    if (!rv::ui::DisplayAvailable(&reason, &platforms)) {
        std::fputs(rv::ui::NoDisplayLine(reason).c_str(), stderr);
        return 1;
    }
    // Qt sees the program's name and the window systems the check found
    // worth trying, never the player's arguments.
    int qtArgc = 3;
    char platformFlag[] = "-platform";
    char* qtArgv[] = {argv[0], platformFlag, platforms.data(), nullptr};
    rv::ui::QtStartGuard guard(platforms);
    QApplication app(qtArgc, qtArgv);
    if (!rv::ui::ScreenAvailable(&reason)) {
        guard.Release(false);
        std::fputs(rv::ui::NoDisplayLine(reason).c_str(), stderr);
        return 1;
    }
    guard.Release(true);
    QApplication::setApplicationName(QStringLiteral("rocco-velvet"));
    return rv::ui::RunGame(work);
}
