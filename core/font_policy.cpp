#include "core/font_policy.hpp"

namespace rv {

FontChoice ChooseFont(const Font& font, bool bitmapAvailable, bool overstrikeBold) {
    const int em = EmPixels(font.points);
    // The bitmap font's strikes are named by their cell height: 13 px holds the
    // 11 px face, 16 the 13 px face, 20 the 16 px face. Larger sizes have no
    // strike and use the outline face.
    int strike = 0;
    if (em <= 11) strike = 13;
    else if (em <= 13) strike = 16;
    else if (em <= 16) strike = 20;
    FontChoice c;
    if (bitmapAvailable && strike) {
        c.bitmap = true;
        c.pixelSize = strike;
        c.overstrike = font.bold && overstrikeBold;
        c.bold = font.bold && !overstrikeBold;
    } else {
        c.pixelSize = em;
        c.bold = font.bold;
    }
    return c;
}

}  // namespace rv
