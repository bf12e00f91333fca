// Where the game finds its pictures and sounds. The game names them without a
// path; they are looked for in the working directory first, then in the
// installed data directory, then in the build tree's generated data, so the
// game runs wherever it is started from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rv {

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

    // Every file among `files` that the game could not use: missing, unreadable,
    // or one whose header says it is no picture or sound the game can play.
    // Only headers are read, so this is cheap enough for every start.
    struct Problem {
        std::string file;  // the name the game asks for
        std::string path;  // the copy the game would use ("" when missing)
        std::string what;  // "is missing", "is empty", "is cut short"...
    };
    std::vector<Problem> Problems(const std::vector<std::string>& files) const;

    const std::vector<std::string>& Dirs() const { return dirs_; }

private:
    std::vector<std::string> dirs_;
};

// Every picture and sound the game reads from disk: the scene pictures, the
// element pictures with their double-density twins, and the sounds.
const std::vector<std::string>& RequiredAssets();

// The double-density twin of an element picture's file: "Ring.bmp" -> "Ring@2x.bmp".
std::string DoubleDensityFile(const std::string& file);

// What is wrong with a picture (JPEG, BMP, GIF or PNG, known by its content) or a
// WAV sound, from its header and its length alone; "" when nothing is. The
// answer reads after the file's name: "is empty", "is not a picture"...
std::string PictureFault(const std::string& path);
std::string SoundFault(const std::string& path);

// The largest picture and sound the game will take: far beyond its own, far
// below what would exhaust the machine when decoded.
inline constexpr int kMaxPictureSide = 8000;
inline constexpr long long kMaxPicturePixels = 40'000'000;
inline constexpr long long kMaxSoundBytes = 512LL << 20;

// The text of the box that tells the player which files are missing or broken
// and where the game looked for them. At most kBoxListMax lines of files: past
// that, the first ones and how many more.
inline constexpr std::size_t kBoxListMax = 12;
std::string AssetProblemsText(const std::vector<AssetLocator::Problem>& problems, const std::vector<std::string>& dirs);

}  // namespace rv
