// The one thing the game remembers between runs: how large the player wants
// its window. Kept with QSettings in the desktop's usual place
// ($XDG_CONFIG_HOME/rocco-velvet/rocco-velvet.conf on Linux).
#pragma once

#include <string>

namespace rv::ui {

struct ViewChoice {
    int windowSize = 1;       // the whole factor of the window: 1, 2 or 3
    bool fullScreen = false;
    bool operator==(const ViewChoice&) const = default;
};

inline constexpr int kLargestWindowSize = 3;

// The player's last choice. A settings file that cannot be read, or that holds
// anything but what the game writes there, is ignored with one line on stderr
// (`complaint` receives it in tests), and the game starts at 1x in a window.
ViewChoice LoadViewChoice(std::string* complaint = nullptr);

// Writes the choice; a file that cannot be written costs the choice, not the game.
void SaveViewChoice(const ViewChoice& choice);

// Where the choice is kept.
std::string ViewSettingsPath();

}  // namespace rv::ui
