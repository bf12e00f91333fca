/*
 * Builds the game's font, lays a text out into 1x-pixel lines with an optional access-key
 * underline, finds the inner box an element's text may use, and paints a laid-out text at the
 * painter's device scale. LayoutText's result is handed to PaintText together with a box from
 * TextBox, and both read nothing but their arguments. IsBitmapFace and TextScale decide, in
 * PaintText and in GameStyle alike, whether Qt's own drawing is enough or the bitmap face must be
 * drawn at 1x and enlarged. GameStyle sends text the toolkit draws itself in the bitmap face at a
 * non-1x scale through the same LayoutText and PaintText pair.
 */
#include "platform/qt/game_text.hpp"

#include "core/font_policy.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QTextLayout>

#include <cmath>

namespace rv::ui {

// ---------------------------------------------------------------- fonts

QFont GameFont(const Font& font, bool* overstrike) {
    // A function-local static is initialised once, so the font file is registered only on the
    // first call; a failed registration (a negative id) leaves the flag false for every later
    // call.
    static const bool haveSansSerif =
        QFontDatabase::addApplicationFont(QString::fromUtf8(kBitmapFontFile)) >= 0;
    const FontChoice c = ChooseFont(font, haveSansSerif, overstrike != nullptr);
    if (overstrike) *overstrike = c.overstrike;
    QFont f(QString::fromUtf8(c.bitmap ? kBitmapFamily : kOutlineFamily));
    f.setPixelSize(c.pixelSize);
    if (c.bitmap) f.setStyleStrategy(QFont::PreferBitmap);
    f.setBold(c.bold);
    return f;
}

// Compares the family Qt actually resolved, so a request for the bitmap family that fell back to
// another face counts as an outline face.
bool IsBitmapFace(const QFont& font) { return QFontInfo(font).family() == QString::fromUtf8(kBitmapFamily); }

// ---------------------------------------------------------------- layout

TextLayout LayoutText(const QFont& font, int width, const QString& text, bool centred, bool mnemonic) {
    TextLayout out;
    const QFontMetrics fm(font);
    out.lineHeight = fm.height();
    out.ascent = fm.ascent();
    QString t;
    // Each '&' that has a following character is dropped and that character kept, and only the
    // first non-'&' one becomes the key: "Sa&ve && &Quit" gives t = "Save & Quit" with key 2. A
    // final lone '&' is kept as is.
    int key = -1;  // index in `t` of the access key
    if (mnemonic) {
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
                ++i;
                if (text[i] != QLatin1Char('&') && key < 0) key = static_cast<int>(t.size());
            }
            t += text[i];
        }
    } else {
        t = text;
    }
    // "\r\n" is folded first so that it yields one line separator rather than a separator plus a
    // stray '\r'.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(t, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The line's own text, with the trailing spaces and separator trimmed so that they count
        // neither in its width nor in its centring.
        QString s = t.mid(line.textStart(), line.textLength());
        while (!s.isEmpty() && (s.back().isSpace() || s.back() == QChar::LineSeparator)) s.chop(1);
        TextLine l;
        l.text = s;
        l.width = fm.horizontalAdvance(s);
        // Integer centring: a 37-pixel line in a 100-pixel box starts at x = 31; a line wider than
        // the box gets a negative x.
        l.x = centred ? (width - l.width) / 2 : 0;
        l.y = out.height;
        // Tested against the trimmed line, so a key that falls on a trimmed trailing space gets no
        // underline. The underline sits at least one pixel below the baseline.
        if (key >= line.textStart() && key < line.textStart() + s.size()) {
            out.underline.line = static_cast<int>(out.lines.size());
            out.underline.x = l.x + fm.horizontalAdvance(s.left(key - line.textStart()));
            out.underline.y = l.y + out.ascent + std::max(1, fm.underlinePos());
            out.underline.width = fm.horizontalAdvance(s.at(key - line.textStart()));
        }
        out.width = std::max(out.width, l.width);
        out.height += out.lineHeight;
        out.lines.push_back(std::move(l));
    }
    layout.endLayout();
    return out;
}

QRect TextBox(const Element& e, QSize size) {
    const QRect r(QPoint(0, 0), size);
    // A button's raised edge is two pixels wide; its caption keeps one more.
    if (e.kind == Kind::Button) return r.adjusted(3, 3, -3, -3);
    // A framed 100x20 label gives mx = 3, my = 2, so its text box is 94x16 at (3, 2).
    const int frame = e.borderStyle == 1 ? 1 : 0;
    // A label that shows a box (a frame or a back colour) keeps its text two
    // pixels from the sides and one from the top and bottom; a bare label's
    // text may use all of it.
    const bool boxed = frame || e.backColor.has_value();
    const int mx = frame + (boxed ? 2 : 0), my = frame + (boxed ? 1 : 0);
    return r.adjusted(mx, my, -mx, -my);
}

// ---------------------------------------------------------------- drawing

qreal TextScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    // The length of the transformed x unit vector, so a device pixel ratio of 2 gives 2 whether or
    // not the transform rotates.
    return std::hypot(t.m11(), t.m12());
}

void PaintText(QPainter& painter, const QRect& box, const TextLayout& layout, const QFont& font,
               const QColor& color, bool overstrike, bool centredVertically) {
    if (layout.lines.empty() || box.isEmpty()) return;
    // Negative when the text is taller than the box; the clip below then cuts both ends.
    const int top = centredVertically ? (box.height() - layout.height) / 2 : 0;
    const auto draw = [&](QPainter& p, QPoint origin) {
        p.setFont(font);
        p.setPen(color);
        for (const TextLine& line : layout.lines) {
            if (line.text.isEmpty()) continue;
            const QPoint at = origin + QPoint(line.x, top + line.y + layout.ascent);
            p.drawText(at, line.text);
            if (overstrike) p.drawText(at + QPoint(1, 0), line.text);
        }
        if (const auto& u = layout.underline; u.line >= 0)
            p.fillRect(QRect(origin + QPoint(u.x, top + u.y), QSize(u.width, 1)), color);
    };

    const qreal scale = TextScale(painter);
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    if (!IsBitmapFace(font) || std::abs(scale - 1.0) < 1e-3) {
        // An outline face scales by itself; the bitmap face at 1x is itself.
        draw(painter, box.topLeft());
        painter.restore();
        return;
    }
    // The bitmap face at any other scale: its 1x glyphs, each pixel made a
    // square of whole device pixels, so the text is the 1x text made larger.
    // Between whole ratios (150 %) the next whole size is smoothed down.
    QImage one(box.size(), QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    {
        QPainter p(&one);
        draw(p, QPoint(0, 0));
    }
    // At scale 1.5, whole is 2: the 1x image is doubled with nearest-neighbour pixels, then
    // smoothed down to 1.5 times the box. At 2 it is only doubled.
    const int whole = std::max(1, static_cast<int>(std::ceil(scale - 1e-3)));
    QImage big = one.scaled(one.size() * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool between = std::abs(scale - whole) >= 1e-3;
    if (between)
        big = big.scaled(QSize(qRound(box.width() * scale), qRound(box.height() * scale)), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, between);
    // Drawn into the 1x box, so the painter's own transform maps the enlarged image back onto the
    // same device pixels.
    painter.drawImage(QRectF(box), big);
    painter.restore();
}

// ---------------------------------------------------------------- style

namespace {

class GameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {

        if (text.isEmpty() || !IsBitmapFace(painter->font()) || std::abs(TextScale(*painter) - 1.0) < 1e-3) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, role);
            return;
        }
        // An ampersand marks an access key: underlined, or (hidden) just not drawn.
        TextLayout layout = LayoutText(painter->font(), rect.width(), text, flags & Qt::AlignHCenter,
                                       flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic));
        // With a hidden mnemonic the ampersands are still removed by the layout, but no underline
        // is drawn.
        if (!(flags & Qt::TextShowMnemonic)) layout.underline = {};
        const QColor color = role == QPalette::NoRole ? painter->pen().color() : pal.color(role);
        QRect box = rect;
        // Moves the box's top so that the last line ends on the rectangle's bottom edge.
        if (flags & Qt::AlignBottom) box.setTop(box.bottom() + 1 - layout.height);
        PaintText(*painter, box, layout, painter->font(), color, false, flags & Qt::AlignVCenter);
    }
};

}  // namespace

QStyle* MakeGameStyle(QStyle* base) { return new GameStyle(base); }

}  // namespace rv::ui
