// Every text of the game's windows is laid out and drawn here: the game's font
// for a size of the element tables, the inner box a text may use inside its
// element, the wrapping at word breaks, and the drawing at any screen scale.
//
// Texts are laid out once, in the 1x pixels of the element tables, and only
// then drawn at the screen's scale; so a caption breaks into the same lines at
// 100 %, 150 % and 200 %, and the bitmap face, which has glyphs at three sizes
// only, is drawn as its 1x glyphs scaled up instead of small glyphs spread apart.
#pragma once

#include <QFont>
#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>

#include <vector>

#include "core/ui_model.hpp"

class QPainter;
class QStyle;

namespace rv::ui {

// Registers the game's font with Qt (once) and returns the font for a size and
// weight of the element tables. The bitmap font has no bold face: its bold is
// drawn as the old systems drew it, twice, one pixel apart (`overstrike`).
QFont GameFont(const Font& font, bool* overstrike = nullptr);

// The bitmap face only has glyphs at its strike sizes.
bool IsBitmapFace(const QFont& font);

struct TextLine {
    QString text;  // without the spaces at the break
    int x = 0;     // left edge within the text box, after alignment
    int y = 0;     // top edge within the text box
    int width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    int lineHeight = 0;
    int ascent = 0;
    int width = 0;   // of the widest line
    int height = 0;  // of all lines
    // An access key's underline, in 1x pixels of its line; none when `line` < 0.
    struct Underline {
        int line = -1, x = 0, y = 0, width = 0;
    } underline;
};

// Lays out `text` for a box `width` pixels wide: wrapped at word breaks (a
// word wider than the box runs past it; the fit test catches such a text),
// each line flush left or centred. With `mnemonic`, an ampersand marks the
// access key, which is underlined, and "&&" is one ampersand.
TextLayout LayoutText(const QFont& font, int width, const QString& text, bool centred, bool mnemonic = false);

// The part of an element, in its own pixels, that its text may use: inside the
// frame or the button's edge, with a small margin wherever the element shows
// a box, so that no glyph touches a border.
QRect TextBox(const Element& e, QSize elementSize);

// Whether the element's text is centred vertically (buttons) or starts at the top (labels).
inline bool CentredVertically(const Element& e) { return e.kind == Kind::Button; }

// Device pixels per 1x pixel of the element tables for what `painter` draws.
// This is the one place where the scale of the text is decided. It reads the
// painter's whole transform, which holds the screen's device pixel ratio and
// any scaling the window applies to its painter: a window drawn at a whole
// zoom (2x, 3x) scales the painter of each element by that zoom, keeps giving
// PaintText its 1x boxes and layouts, and its text comes out crisp at zoom
// times the ratio, with the same line breaks.
qreal TextScale(const QPainter& painter);

// Draws a laid-out text into `box` (1x pixels of the painter's coordinates).
// The bitmap face is drawn at 1x and scaled up by whole pixels (then smoothed
// down to a ratio such as 1.5); an outline face is drawn at the device's own
// resolution along the same lines.
void PaintText(QPainter& painter, const QRect& box, const TextLayout& layout, const QFont& font,
               const QColor& color, bool overstrike, bool centredVertically);

// The style of the whole program: `base`, except that texts the toolkit draws
// itself in the bitmap face (message boxes and their buttons) are drawn by
// PaintText as well. Takes `base` over.
QStyle* MakeGameStyle(QStyle* base);

}  // namespace rv::ui
