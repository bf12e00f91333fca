// Which face and size draws a text of the windows' tables, decided without a
// toolkit so that every backend draws the same glyphs at the same sizes.
//
// The game's face is a re-creation of the small sans serif of its period, a
// bitmap font with strikes at three sizes; sizes without a strike, and
// machines without the font, use an outline face of the same look.
#pragma once

#include "core/ui_model.hpp"

namespace rv {

inline constexpr const char* kBitmapFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";
inline constexpr const char* kBitmapFamily = "MS Sans Serif";
inline constexpr const char* kOutlineFamily = "Liberation Sans";

struct FontChoice {
    bool bitmap = false;      // the bitmap face; else the outline face
    int pixelSize = 0;        // bitmap: the strike's cell height; outline: the em in pixels
    bool bold = false;        // the face's own bold
    bool overstrike = false;  // bold drawn twice, one pixel apart (the bitmap face has no bold)
    bool operator==(const FontChoice&) const = default;
};

// The em of a point size at 96 dots an inch: 8.25 -> 11 px, 9.75 -> 13, 12 -> 16, 13.5 -> 18, 18 -> 24.
constexpr int EmPixels(double points) { return static_cast<int>(points * 96.0 / 72.0 + 0.5); }

// `bitmapAvailable`: the bitmap face could be loaded. `overstrikeBold`: the
// caller draws bold by overstriking; if not, a bold bitmap text asks the
// face for bold and gets whatever the toolkit makes of it.
FontChoice ChooseFont(const Font& font, bool bitmapAvailable, bool overstrikeBold);

}  // namespace rv
