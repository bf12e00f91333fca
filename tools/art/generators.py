"""SVG sources written by code, for pictures made of repeated geometry.

The dance floor's light show: a row of eight lamps over the floor, and the
light-up tiles of the floor itself, each in red, blue and green. The tile grid
is the one the dance floor scene draws, in scene coordinates, so the lit floor
lines up with the scene when the game stretches the picture onto it. Where
the strip and the floor sit on the scene (x, y, shown w, h) comes from the
game's tables: `lay` is a layout.Layout.
"""

COLOURS = {
    # name: (deep, bright, hot core)
    "red": ("#6a0010", "#ff2a3a", "#ffd0d0"),
    "blue": ("#001060", "#2a6aff", "#d0e0ff"),
    "green": ("#00501a", "#2aff6a", "#d8ffe0"),
}

# The floor's perspective: lines run to this vanishing point; tile edges
# across the floor lie at these heights (scene y), near to far.
VANISH = (237.0, 40.0)
TILE_W_NEAR = 16.0          # width of a tile at the bottom edge of the scene
ROWS_Y = [233.0, 217.1, 203.7, 192.2, 182.3, 173.6, 165.9, 159.1, 153.0, 147.5]
FLOOR_TOP = 147.5

LAMPS = 8


def lamp_centres(strip):
    """x of the lamps in scene coordinates."""
    x0, _, w, _ = strip
    step = w / LAMPS
    return [x0 + step * (i + 0.5) for i in range(LAMPS)]


def _x_at(k, y):
    """Scene x of the k-th receding grid line at height y."""
    vx, vy = VANISH
    xb = vx + (k + 0.5) * TILE_W_NEAR
    return vx + (xb - vx) * (y - vy) / (233.0 - vy)


def floor_tiles():
    """Tile quads [(row, col, [(x, y) * 4])] covering the floor, near rows first."""
    tiles = []
    for r in range(len(ROWS_Y) - 1):
        y1, y0 = ROWS_Y[r], ROWS_Y[r + 1]
        for k in range(-18, 18):
            quad = [(_x_at(k, y0), y0), (_x_at(k + 1, y0), y0),
                    (_x_at(k + 1, y1), y1), (_x_at(k, y1), y1)]
            tiles.append((r, k, quad))
    return tiles


def _pts(quad):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in quad)


def lights_svg(strip, colour):
    deep, bright, core = COLOURS[colour]
    x0, y0, w, h = strip
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'viewBox="{x0} {y0} {w} {h}">',
           '<defs>',
           f'<filter id="glow" filterUnits="userSpaceOnUse" x="{x0}" y="{y0}" width="{w}" height="{h}">'
           '<feGaussianBlur stdDeviation="3"/></filter>',
           f'<radialGradient id="lens" cx="0.5" cy="0.4" r="0.6">'
           f'<stop offset="0" stop-color="{core}"/><stop offset="0.45" stop-color="{bright}"/>'
           f'<stop offset="1" stop-color="{deep}"/></radialGradient>',
           f'<linearGradient id="beam" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{bright}" stop-opacity="0.55"/>'
           f'<stop offset="1" stop-color="{bright}" stop-opacity="0"/></linearGradient>',
           '</defs>',
           f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" fill="#000"/>',
           # the bar the lamps hang from
           f'<rect x="{x0}" y="2" width="{w}" height="3" fill="#26202e"/>',
           f'<rect x="{x0}" y="2" width="{w}" height="1" fill="#4a4058"/>']
    for i, cx in enumerate(lamp_centres(strip)):
        # a short beam and a halo under each lamp
        out.append(f'<path d="M{cx - 7:.1f},20 L{cx - 17:.1f},33 L{cx + 17:.1f},33 L{cx + 7:.1f},20 Z" '
                   f'fill="url(#beam)"/>')
        out.append(f'<ellipse cx="{cx:.1f}" cy="18" rx="14" ry="10" fill="{bright}" opacity="0.7" '
                   f'filter="url(#glow)"/>')
        # housing: yoke, can, rim
        out.append(f'<rect x="{cx - 1.5:.1f}" y="4" width="3" height="4" fill="#3a3444"/>')
        out.append(f'<rect x="{cx - 9:.1f}" y="7" width="18" height="9" rx="2" fill="#1c1822" '
                   f'stroke="#4e4660" stroke-width="0.8"/>')
        out.append(f'<ellipse cx="{cx:.1f}" cy="18" rx="9" ry="5" fill="url(#lens)" '
                   f'stroke="#08060a" stroke-width="0.8"/>')
        out.append(f'<ellipse cx="{cx - 3:.1f}" cy="16.6" rx="2.6" ry="1.3" fill="#fff" opacity="0.8"/>')
    out.append('</svg>')
    return "\n".join(out)


# Which tiles each colour lights: the three phases light different tiles, so
# the switch between them reads as lights changing, not as a picture swapped.
PATTERNS = {
    "red": lambda r, k: (r + k) % 2 == 0,
    "blue": lambda r, k: (r + k) % 2 == 1,
    "green": lambda r, k: abs(k + 1) + r in (1, 2, 5, 6) or r == 0,
}
# The lit part of the floor: whole tiles, in the floor's own perspective,
# well inside the narrowest of the three pictures, so no picture's edge shows.
LIT_ROWS = range(0, 4)
LIT_COLS = range(-6, 5)


def lit_tiles():
    return [(r, k, quad) for r, k, quad in floor_tiles() if r in LIT_ROWS and k in LIT_COLS]


def _scene_under_floor():
    """The dance scene itself (without the girls), for the unlit rest of the picture."""
    import os
    import xml.etree.ElementTree as ET
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "..", "assets", "art", "scenes", "dance.svg")
    with open(path, encoding="utf-8") as f:
        text = expand(f.read())
    ET.register_namespace("", "http://www.w3.org/2000/svg")
    ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")
    root = ET.fromstring(text)
    for el in root.iter():
        if el.get("id") in ("DFgirl1", "DFgirl2"):
            el.set("display", "none")
    root.set("x", "0")
    root.set("y", "0")
    return ET.tostring(root, encoding="unicode")


def floor_svg(floor, colour, shown_w):
    """The lit floor under the rectangle the game shows it in (shown_w wide).

    Everything but the lit tiles is the scene itself, so the picture's
    rectangle does not show: only the tiles light up.
    """
    deep, bright, core = COLOURS[colour]
    x0, y0, _, h = floor
    w = shown_w
    lit_on = PATTERNS[colour]
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{w}" height="{h}" viewBox="{x0} {y0} {w} {h}" preserveAspectRatio="none">',
           '<defs>',
           f'<filter id="litGlow" filterUnits="userSpaceOnUse" x="{x0}" y="{y0}" width="{w}" height="{h}">'
           '<feGaussianBlur stdDeviation="2"/></filter>',
           f'<linearGradient id="litTile" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{bright}"/><stop offset="1" stop-color="{deep}"/></linearGradient>',
           f'<radialGradient id="litHot" cx="0.5" cy="0.5" r="0.5">'
           f'<stop offset="0" stop-color="{core}"/><stop offset="0.5" stop-color="{bright}"/>'
           f'<stop offset="1" stop-color="{bright}" stop-opacity="0.6"/></radialGradient>',
           '</defs>',
           _scene_under_floor()]
    lit, halo = [], []
    for r, k, quad in lit_tiles():
        if not lit_on(r, k):
            continue
        fill = "url(#litHot)" if (k + 3 * r) % 3 == 0 else "url(#litTile)"
        lit.append(f'<polygon points="{_pts(quad)}" fill="{fill}"/>')
        # The glow stays off the far row, which lies close to the picture's top.
        if r < 3:
            halo.append(f'<polygon points="{_pts(quad)}" fill="{bright}"/>')
    out.append('<g filter="url(#litGlow)" opacity="0.75">' + "".join(halo) + '</g>')
    out += lit
    # Black grout between the lit tiles, drawn over the glow.
    k0, k1 = LIT_COLS[0], LIT_COLS[-1] + 1
    top = ROWS_Y[LIT_ROWS[-1] + 1]
    for r in range(LIT_ROWS[0], LIT_ROWS[-1] + 2):
        y = ROWS_Y[r]
        out.append(f'<path d="M{_x_at(k0, y):.2f},{y:.2f} H{_x_at(k1, y):.2f}" stroke="#05020c" stroke-width="0.9"/>')
    for k in range(k0, k1 + 1):
        out.append(f'<path d="M{_x_at(k, top):.2f},{top:.2f} L{_x_at(k, 233):.2f},233" '
                   f'stroke="#05020c" stroke-width="0.9"/>')
    out.append('</svg>')
    return "\n".join(out)


# Each takes the layout; the floors are drawn on the red floor's place and
# stretched to the width their own element is shown at (the blue one is narrower).
GENERATED = {
    "DFLights1": lambda lay: lights_svg(lay.LIGHT_STRIP, "red"),
    "DFLights2": lambda lay: lights_svg(lay.LIGHT_STRIP, "blue"),
    "DFLights3": lambda lay: lights_svg(lay.LIGHT_STRIP, "green"),
    "DFfloorRed": lambda lay: floor_svg(lay.LIGHT_FLOOR, "red", lay.ON_SCENE["DFfloorRed"][2]),
    "DFfloorBlue": lambda lay: floor_svg(lay.LIGHT_FLOOR, "blue", lay.ON_SCENE["DFfloorBlue"][2]),
    "DFfloorGreen": lambda lay: floor_svg(lay.LIGHT_FLOOR, "green", lay.ON_SCENE["DFfloorGreen"][2]),
}


def scene_floor_fragment():
    """The dance floor's tiles, unlit, for the scene picture itself."""
    out = ['<g>']
    for r, k, quad in floor_tiles_wide():
        shade = "#1c0c34" if (r + k) % 2 == 0 else "#120822"
        out.append(f'<polygon points="{_pts(quad)}" fill="{shade}"/>')
    out.append('</g><g stroke="#05020c" stroke-width="0.9">')
    for y in ROWS_Y:
        out.append(f'<path d="M-10,{y:.2f} H492"/>')
    for k in range(-40, 41):
        out.append(f'<path d="M{_x_at(k, FLOOR_TOP):.2f},{FLOOR_TOP} L{_x_at(k, 233):.2f},233"/>')
    out.append('</g>')
    return "".join(out)


def floor_tiles_wide():
    tiles = []
    for r in range(len(ROWS_Y) - 1):
        y1, y0 = ROWS_Y[r], ROWS_Y[r + 1]
        for k in range(-40, 40):
            quad = [(_x_at(k, y0), y0), (_x_at(k + 1, y0), y0),
                    (_x_at(k + 1, y1), y1), (_x_at(k, y1), y1)]
            tiles.append((r, k, quad))
    return tiles


# Markers a scene SVG may hold, as <!--@name@-->, and what replaces them.
FRAGMENTS = {
    "dance-floor-tiles": scene_floor_fragment,
}


def expand(svg_text):
    for name, make in FRAGMENTS.items():
        marker = f"<!--@{name}@-->"
        if marker in svg_text:
            svg_text = svg_text.replace(marker, make())
    return svg_text
