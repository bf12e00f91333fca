"""Labelled stand-ins for pictures whose source is not drawn yet.

They have the real size and place, so the game can be built and played
against them; the label says what belongs there.
"""

from xml.sax.saxutils import escape

_FILLS = ["#3a0f55", "#1a4a6a", "#5a2a1a", "#2a5a2a", "#5a1a4a", "#4a4a1a"]


def scene_svg(lay, scene, cuts):
    w, h = lay.SCENE_W, lay.SCENE_H
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
        '<defs><linearGradient id="ph-bg" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#07031a"/><stop offset="1" stop-color="#3a0f55"/>'
        '</linearGradient></defs>',
        # Reaches past the picture's edges for elements that stick out of it.
        f'<rect x="-20" y="-20" width="{w + 40}" height="{h + 40}" fill="url(#ph-bg)"/>',
        f'<text x="{w / 2}" y="{h - 8}" font-family="DejaVu Sans" font-size="12" '
        f'fill="#9d6bff" text-anchor="middle">{escape(scene)} (placeholder)</text>',
    ]
    for i, c in enumerate(cuts):
        x, y, cw, ch = c.rect
        if c.kind == "gif":
            # A free-standing figure: leave a see-through margin round it.
            x, y, cw, ch = x + 4, y + 4, cw - 8, ch - 8
        fs = max(5, min(10, cw / max(4, len(c.name)) * 1.6))
        parts.append(
            f'<g id="{c.name}"><rect x="{x}" y="{y}" width="{cw}" height="{ch}" '
            f'fill="{_FILLS[i % len(_FILLS)]}" stroke="#30f0ff" stroke-width="1"/>'
            f'<text x="{x + cw / 2}" y="{y + ch / 2 + fs / 3}" font-family="DejaVu Sans" '
            f'font-size="{fs:.1f}" fill="#fff060" text-anchor="middle">{escape(c.name)}</text></g>')
    parts.append("</svg>")
    return "\n".join(parts)


def element_svg(name, size):
    w, h = size
    fs = max(5, min(14, w / max(4, len(name)) * 1.6, h * 0.5))
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
        f'<rect width="{w}" height="{h}" fill="#1a0a3a" stroke="#ff3fd0" stroke-width="1"/>'
        f'<text x="{w / 2}" y="{h / 2 + fs / 3}" font-family="DejaVu Sans" font-size="{fs:.1f}" '
        f'fill="#fff060" text-anchor="middle">{escape(name)}</text></svg>')
