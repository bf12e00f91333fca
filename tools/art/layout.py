"""Where every picture of the game comes from, and what file it becomes.

Scene coordinates are pixels of the 482 x 233 scene picture. An element cut
from a scene names its rectangle there (x, y, shown width, shown height); the
crop is scaled to the file's own pixel size, so a stretched element drawn back
at its shown size lines up with the scene under it.
"""

from collections import namedtuple

SCENE_W, SCENE_H = 482, 233

# kind: "jpg", "bmp4" (16 colours), "bmp8" (256 colours), "bmp24" (true colour),
#       "gif" (one-bit transparency), "png16" (at most 16 colours, transparent).
Scene = namedtuple("Scene", "name file kind")
Cut = namedtuple("Cut", "name file kind size scene rect")
Standalone = namedtuple("Standalone", "name file kind size")

SCENES = [
    Scene("bar", "bar.jpg", "jpg"),
    Scene("lobby", "lobby.jpg", "jpg"),
    Scene("dance", "dance.bmp", "bmp24"),
    Scene("dsfront", "dsfront.jpg", "jpg"),
    Scene("street", "street.jpg", "jpg"),
    Scene("clothes", "clothes.jpg", "jpg"),
    Scene("lounge", "lounge.bmp", "bmp24"),
    Scene("dsinside", "dsinside.jpg", "jpg"),
    Scene("lounge2", "lounge2.bmp", "bmp24"),
    Scene("close", "close.bmp", "bmp24"),
]

# Objects drawn in a scene SVG as <g id="NAME">. rect = (x, y, w, h) in scene
# units; size = (w, h) of the file in pixels.
CUTS = [
    # the club's front lobby
    Cut("LobbyCan", "LobbyCan.bmp", "bmp24", (32, 71), "lobby", (176, 120, 32, 71)),
    Cut("Ring", "Ring.bmp", "bmp4", (11, 15), "lobby", (184, 160, 11, 15)),
    # the bar
    Cut("BarBartender", "BarBartender.jpg", "jpg", (212, 443), "bar", (252, 8, 65, 105)),
    Cut("BarFront", "BarFront.jpg", "jpg", (209, 89), "bar", (200, 104, 249, 89)),
    Cut("BarAshtray", "BarAshtray.bmp", "bmp4", (27, 8), "bar", (392, 96, 25, 7)),
    Cut("BarPool", "BarPool.bmp", "bmp8", (214, 68), "bar", (-4, 120, 185, 49)),
    Cut("BarGirl", "BarGirl.jpg", "jpg", (318, 350), "bar", (24, 32, 78, 97)),
    Cut("ticket", "ticket.bmp", "bmp4", (25, 15), "bar", (56, 112, 25, 15)),
    # the dance floor
    Cut("DFgirl1", "DFgirl1.jpg", "jpg", (404, 561), "dance", (8, 40, 132, 193)),
    Cut("DFgirl2", "DFgirl2.jpg", "jpg", (278, 442), "dance", (344, 32, 134, 201)),
    # the convenience store front
    Cut("DSdoor", "DSdoor.jpg", "jpg", (70, 99), "dsfront", (216, 104, 51, 83)),
    Cut("RoseMan", "RoseMan.gif", "gif", (70, 108), "dsfront", (48, 88, 70, 108)),
    # the street outside the club
    Cut("StrDoor", "StrDoor.jpg", "jpg", (140, 95), "street", (176, 88, 140, 95)),
    Cut("StrMan", "StrMan.gif", "gif", (63, 110), "street", (328, 80, 63, 110)),
    # the clothing store front
    Cut("CSdoor", "CSdoor.jpg", "jpg", (78, 119), "clothes", (192, 80, 77, 103)),
    Cut("creditcard", "creditcard.bmp", "bmp4", (25, 15), "clothes", (264, 184, 25, 15)),
    # outside the lounge
    Cut("Ldoor", "Ldoor.bmp", "bmp4", (71, 95), "lounge", (180, 80, 71, 103)),
    Cut("Ldoorman", "Ldoorman.gif", "gif", (50, 119), "lounge", (216, 72, 50, 119)),
    # inside the convenience store
    Cut("DSClerk", "DSClerk.bmp", "bmp24", (103, 116), "dsinside", (112, 64, 93, 87)),
    Cut("DScounter", "DScounter.jpg", "jpg", (227, 106), "dsinside", (56, 136, 235, 73)),
    Cut("DSsign", "DSsign.bmp", "bmp8", (207, 43), "dsinside", (128, 8, 207, 43)),
    Cut("DSrack", "DSrack.jpg", "jpg", (122, 106), "dsinside", (328, 88, 122, 106)),
    Cut("Mints", "Mints.jpg", "jpg", (37, 21), "dsinside", (88, 128, 29, 13)),
    # inside the lounge
    Cut("Lgirl", "Lgirl.gif", "gif", (146, 220), "lounge2", (200, 16, 146, 220)),
    # close-ups, drawn one at a time over the close-up backdrop
    Cut("CloseGirl1", "CloseGirl1.jpg", "jpg", (216, 331), "close", (24, 0, 152, 235)),
    Cut("CloseGirl2", "CloseGirl2.jpg", "jpg", (304, 399), "close", (16, 0, 169, 231)),
    Cut("CloseGirl3", "CloseGirl3.jpg", "jpg", (314, 540), "close", (48, 0, 145, 233)),
    Cut("CloseBargirl", "CloseBargirl.jpg", "jpg", (334, 383), "close", (8, 0, 181, 232)),
]

# Where the moving objects end up (the crop is always taken at the first place).
MOVED = {
    "LobbyCan": (233.3, 120),
    "Ldoorman": (274.7, 72),
}

# Objects that come and go during the game. The scene picture is rendered
# without them, and each of them is cut with the others hidden, so no picture
# carries a piece of something that may already be gone.
TRANSIENT = {
    "BarGirl", "DFgirl1", "DFgirl2", "Lgirl", "ticket", "Ring", "creditcard",
    "StrMan", "RoseMan", "Mints", "Ldoorman", "LobbyCan",
    "CloseGirl1", "CloseGirl2", "CloseGirl3", "CloseBargirl",
}

# Pictures with a source of their own: assets/art/elements/NAME.svg, or a
# generator in tools/art/generators.py for the ones made of repeated geometry.
STANDALONE = [
    Standalone("LeftButton", "LeftButton.bmp", "bmp4", (39, 100)),
    Standalone("RightButton", "RightButton.bmp", "bmp4", (39, 100)),
    Standalone("DownButton", "DownButton.bmp", "bmp4", (100, 39)),
    Standalone("DownButton2", "DownButton2.bmp", "bmp4", (100, 39)),
    Standalone("Loading", "Loading.bmp", "bmp8", (357, 180)),
    Standalone("DFLights1", "DFLights1.bmp", "bmp8", (333, 33)),
    Standalone("DFLights2", "DFLights2.bmp", "bmp8", (333, 33)),
    Standalone("DFLights3", "DFLights3.bmp", "bmp8", (333, 33)),
    Standalone("DFfloorRed", "DFfloorRed.bmp", "bmp8", (169, 70)),
    Standalone("DFfloorBlue", "DFfloorBlue.bmp", "bmp24", (171, 70)),
    Standalone("DFfloorGreen", "DFfloorGreen.bmp", "bmp24", (171, 70)),
    Standalone("Title1", "Title1.bmp", "bmp8", (357, 180)),
    Standalone("Title2", "Title2.bmp", "bmp8", (357, 180)),
    Standalone("Title3", "Title3.bmp", "bmp8", (417, 192)),
    Standalone("AboutSnapshot", "AboutSnapshot.jpg", "jpg", (248, 186)),
    Standalone("HandCursor", "HandCursor.png", "png16", (32, 32)),
]

# Where the dance floor's light show sits on the scene (x, y, shown w, h): the
# scene under it should agree with the lit strip and floor.
LIGHT_STRIP = (72, 0, 333, 33)
LIGHT_FLOOR = (132, 179, 210, 54)


def cuts_of(scene):
    return [c for c in CUTS if c.scene == scene]


def all_elements():
    """Every element picture as (name, file, kind, size)."""
    out = [(c.name, c.file, c.kind, c.size) for c in CUTS]
    out += [(s.name, s.file, s.kind, s.size) for s in STANDALONE]
    return out


def hidpi_name(filename):
    stem, ext = filename.rsplit(".", 1)
    return f"{stem}@2x.{ext}"


# Which element lies in front where two overlap (the first lies in front).
FRONT_TO_BACK = [
    "Loading", "DFgirl2", "DFgirl1", "CloseGirl1", "CloseGirl2", "DFfloorRed", "Ldoorman",
    "StrMan", "StrDoor", "Lgirl", "CloseGirl3", "DSdoor", "Ldoor", "RoseMan", "DSsign",
    "Mints", "DScounter", "DSClerk", "BarFront", "BarBartender", "creditcard", "CloseBargirl",
    "ticket", "LobbyCan", "Ring", "BarPool", "DFfloorGreen", "DFfloorBlue", "DFLights3",
    "DFLights1", "DFLights2", "BarGirl", "CSdoor", "DSrack", "BarAshtray",
]


def back_to_front(cuts):
    """The cuts in the order they are painted, hindmost first."""
    return sorted(cuts, key=lambda c: -FRONT_TO_BACK.index(c.name))
