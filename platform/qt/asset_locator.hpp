// Where the game finds its scene pictures and sounds. The game names them
// without a path; they are looked for in the working directory first, then in
// the installed data directory, then in the build tree's generated data, so the
// game runs wherever it is started from.
#pragma once

#include <string>
#include <vector>

namespace rv::ui {

class AssetLocator {
public:
    explicit AssetLocator(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {}

    // The working directory, the data directory beside the installed program,
    // the configured installed data directory and the build tree's data.
    static AssetLocator Default();

    // Full path of the first readable file of this name in the places looked at,
    // or "" when it is in none of them.
    std::string Find(const std::string& file) const;

    // The names among `files` that are in none of the places looked at.
    std::vector<std::string> Missing(const std::vector<std::string>& files) const;

    const std::vector<std::string>& Dirs() const { return dirs_; }

private:
    std::vector<std::string> dirs_;
};

// Every scene picture and sound the game reads from disk.
const std::vector<std::string>& RequiredAssets();

// The text of the box that tells the player which files are missing and where
// the game looked for them.
std::string MissingAssetsText(const std::vector<std::string>& missing, const std::vector<std::string>& dirs);

}  // namespace rv::ui
