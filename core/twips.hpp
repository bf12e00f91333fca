// The windows' tables measure in twips, fifteen to a screen pixel at the
// game's one size. Every conversion between the two is written here once.
#pragma once

namespace rv {

inline constexpr int kTwipsPerPixel = 15;

// Twips of the centre of a client pixel: where a click at that pixel lands.
constexpr int PixelToTwips(int px) { return px * kTwipsPerPixel + kTwipsPerPixel / 2; }

// The pixel boundary nearest a twip position: where an element's edge is drawn.
constexpr int TwipsToPixelEdge(int twips) {
    const int t = twips + kTwipsPerPixel / 2;
    return t >= 0 ? t / kTwipsPerPixel : -((-t + kTwipsPerPixel - 1) / kTwipsPerPixel);
}

// Whole pixels in a length (a window's client area).
constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

// The first pixel whose centre lies at or beyond twip `edge`.
constexpr int FirstPixelFrom(int edge) {
    const int t = edge - kTwipsPerPixel / 2;
    return t >= 0 ? (t + kTwipsPerPixel - 1) / kTwipsPerPixel : -((-t) / kTwipsPerPixel);
}

}  // namespace rv
