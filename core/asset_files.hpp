// Every picture and sound file the game reads, and the form each file is made
// in. The build renders exactly these files and the program looks for exactly
// these names, so adding a picture to the game starts here.
#pragma once

#include <cstdint>
#include <span>

namespace rv {

// How a picture is stored. The small formats keep the scenes' flat night
// colours and the files small; GIF carries a one-bit see-through edge for the
// figures that stand free of their scene.
enum class PictureFormat : std::uint8_t {
    Jpeg,
    Bmp4,   // 16 colours
    Bmp8,   // 256 colours
    Bmp24,  // true colour
    Gif,    // see-through where the figure is not
    Png16,  // at most 16 colours, see-through
};

struct PictureFile {
    const char* key;   // what an element's `picture` or a scene's Load names
    const char* file;  // the file as built
    PictureFormat format;
    // The file's own pixel size; 0 x 0 when it is the size its element is shown at.
    int width = 0, height = 0;
};

// Scene pictures: read from the data folder when a place is entered.
std::span<const PictureFile> ScenePictureFiles();
// Element pictures: files beside the scene pictures, each with a double-size twin
// for high-density screens.
std::span<const PictureFile> ElementPictureFiles();
// The name the build's picture tools know a format by ("jpg", "bmp4", ...).
const char* PictureFormatName(PictureFormat f);

struct SoundFile {
    const char* file;
    const char* use;  // what the game plays it for
};

// Every sound the game plays. One sound plays at a time.
std::span<const SoundFile> SoundFiles();

}  // namespace rv
