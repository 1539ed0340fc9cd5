#!/usr/bin/env python3
"""Draws what the title room and its menus show, and writes the level-select file.

Images into Data/Graphics: the menu font sheet (Fontmap1.png), the splash screens, the title
art, the sky behind the credits and the level select, the menu cursor and selector, the menu
backdrop, the black cover, the how-to-play card and one preview per game room (drawn from the
room's file: its background and where its Glimmets and the player stand). Also the title
music (Data/Audio/title_theme.ogg) and Data/XML/LevelSelect.xml, which lists every game room of
the world (a room with a player) with the title World.xml gives it, so run this again when rooms
are added or renamed.

Uses the writers of make_images.py and make_sounds.py, and the area looks of make_scenery.py.
Standard library only (besides the libsndfile converter make_sounds.py builds). Run from anywhere: python3 tools/make_menus.py
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_images as mi  # noqa: E402
import make_scenery as ms_scenery  # noqa: E402
import make_sounds as ms  # noqa: E402

ROOT = mi.ROOT
GRAPHICS = mi.GRAPHICS
XML = os.path.join(ROOT, "Data", "XML")
AUDIO = os.path.join(ROOT, "Data", "Audio")
TITLE_ROOM = "title"

# The view is 960 x 540 units; full-view images keep it in the top-left of a square image.
VIEW_W, VIEW_H = 960, 540


# --- drawing helpers (bounded, so large images stay quick) ---

def clamp(v, lo=0, hi=255):
    return max(lo, min(hi, v))


def gradient(image, top, bottom, y0=0, y1=None, x0=0, x1=None):
    y1 = image.height if y1 is None else y1
    x1 = image.width if x1 is None else x1
    span = max(1, y1 - y0 - 1)
    for y in range(y0, y1):
        c = mi.lerp(top, bottom, (y - y0) / span) + [255]
        row = bytes(clamp(int(round(v))) for v in c) * (x1 - x0)
        i = (y * image.width + x0) * 4
        image.pixels[i:i + len(row)] = row


def disc(image, cx, cy, radius, inner, outer, glow=0.0, alpha=1.0):
    reach = radius * (1 + glow)
    for y in range(max(0, int(cy - reach) - 1), min(image.height, int(cy + reach) + 2)):
        for x in range(max(0, int(cx - reach) - 1), min(image.width, int(cx + reach) + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= radius:
                t = d / radius
                edge = min(1.0, (radius - d) * 1.5)
                image.blend(x, y, mi.lerp(inner, outer, t * t) + [255 * edge * alpha])
            elif glow and d <= reach:
                t = (d - radius) / (reach - radius)
                image.blend(x, y, list(outer) + [110 * (1 - t) ** 2 * alpha])


def hills(image, layers, width, height):
    for base, amplitude, period, phase, colour in layers:
        for x in range(width):
            ridge = base + amplitude * math.sin(2 * math.pi * ((x + 0.5) / width * period + phase))
            for y in range(max(0, int(ridge)), height):
                cover = min(1.0, y + 1 - ridge)
                image.blend(x, y, list(colour) + [255 * cover])


def glyph_columns(ch):
    code = ord(ch)
    if code < 32 or code > 126:
        code = ord("?")
    columns = mi.FONT_5X7[code - 32]
    return [int(columns[i * 2:i * 2 + 2], 16) for i in range(5)]


def text_width(s, scale):
    return len(s) * 6 * scale - scale


def text(image, s, x, y, scale, colour, shadow=(10, 10, 30, 170)):
    """The 5 x 7 font at an integer scale, with a soft drop shadow."""
    passes = ([(scale // 2 + 1, scale // 2 + 1, shadow)] if shadow else []) + [(0, 0, colour)]
    for dx, dy, rgba in passes:
        for i, ch in enumerate(s):
            for col, bits in enumerate(glyph_columns(ch)):
                for row in range(7):
                    if bits >> row & 1:
                        px = x + dx + (i * 6 + col) * scale
                        py = y + dy + row * scale
                        for yy in range(py, py + scale):
                            for xx in range(px, px + scale):
                                image.blend(xx, yy, rgba)


def centred(image, s, y, scale, colour, width=VIEW_W, **kw):
    text(image, s, (width - text_width(s, scale)) // 2, y, scale, colour, **kw)


def glimmet(image, x, y, r):
    disc(image, x, y, r, (255, 255, 200), (150, 230, 60), glow=0.55)
    for ex in (-0.3, 0.3):
        disc(image, x + ex * r, y - 0.15 * r, max(1.0, 0.15 * r), (40, 40, 30), (20, 20, 20))


def player(image, x, y, r):
    disc(image, x, y, r, (190, 170, 255), (70, 50, 170))
    for ex in (-0.33, 0.33):
        disc(image, x + ex * r, y - 0.15 * r, 0.2 * r, (255, 255, 255), (220, 220, 240))


# --- reading our own PNGs (for room previews) ---

def read_png(path):
    """8-bit RGB or RGBA PNGs, any filter; None for anything else."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if not header:
        return None
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        return None
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    out = bytearray(width * height * 4)
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        for x in range(width):
            px = line[x * bpp:(x + 1) * bpp]
            out[(y * width + x) * 4:(y * width + x) * 4 + 4] = bytes(px) + (
                b"\xff" if bpp == 3 else b"")
        prev = line
    return width, height, out


# --- images ---

def menu_font():
    """White letters with a dark rim, so labels read over bright art. The 5 x 7 letters are
    drawn 12 pixels wide in the 16-pixel cells (coverage-smoothed), so stretched menu cells
    keep them close together."""
    cell = 16
    sheet = mi.Image(cell * 16, cell * 16)
    x_scale, left = 12 / 5.0, 2
    for index in range(95):
        code = 32 + index
        ox = (code % 16) * cell
        oy = (code // 16) * cell + 1
        cover = {}
        for col, bits in enumerate(glyph_columns(chr(code))):
            x0, x1 = left + col * x_scale, left + (col + 1) * x_scale
            for px in range(int(x0), int(math.ceil(x1))):
                share = min(px + 1, x1) - max(px, x0)
                for row in range(7):
                    if bits >> row & 1:
                        for dy in range(2):
                            key = (px, row * 2 + dy)
                            cover[key] = min(1.0, cover.get(key, 0.0) + share)
        rim = {}
        for (x, y), c in cover.items():
            for nx in (-1, 0, 1):
                for ny in (-1, 0, 1):
                    key = (x + nx, y + ny)
                    rim[key] = max(rim.get(key, 0.0), c)
        for (x, y), c in rim.items():
            if 0 <= x < cell and 0 <= y + 1 < cell:
                sheet.blend(ox + x, oy + y, (15, 15, 40, 150 * c))
        for (x, y), c in cover.items():
            sheet.blend(ox + x, oy + y, (255, 255, 255, 255 * c))
    return sheet


def splash_engine():
    image = mi.Image(1024, 1024)
    gradient(image, (8, 10, 30), (25, 20, 60), 0, VIEW_H, 0, VIEW_W)
    disc(image, 480, 210, 70, (255, 240, 200), (240, 140, 60), glow=0.9)
    centred(image, "ORVANE", 330, 10, (255, 255, 255, 255))
    centred(image, "a small engine for small worlds", 420, 3, (200, 200, 240, 255))
    return image


def splash_team():
    image = mi.Image(1024, 1024)
    gradient(image, (15, 30, 25), (10, 50, 45), 0, VIEW_H, 0, VIEW_W)
    rng = random.Random(3)
    for _ in range(9):
        glimmet(image, rng.uniform(120, 840), rng.uniform(80, 200), rng.uniform(10, 22))
    centred(image, "THE GLIMMETS TEAM", 250, 6, (255, 255, 230, 255))
    centred(image, "presents", 330, 4, (200, 240, 200, 255))
    return image


# The Glimmets (x, y, radius) and the player drawn on the title, in view units. They stand
# either side of the start menu's column, clear of every label (see title_labels).
TITLE_GLIMMETS = [(120, 380, 26), (250, 330, 18), (700, 350, 22), (840, 300, 30),
                  (665, 240, 14), (300, 420, 12)]
TITLE_PLAYER = (300, 250, 24)
GLIMMET_GLOW = 0.55
# Room kept between a decoration and a label's box (the label and the cursor's glow bar).
LABEL_MARGIN = 6


def title_art():
    image = mi.Image(1024, 1024)
    gradient(image, (30, 50, 120), (240, 170, 120), 0, VIEW_H, 0, VIEW_W)
    hills(image, [(400, 22, 2, 0.15, (70, 110, 80)), (455, 14, 3, 0.6, (40, 75, 55))],
          VIEW_W, VIEW_H)
    rng = random.Random(11)
    for _ in range(40):
        disc(image, rng.uniform(0, VIEW_W), rng.uniform(0, 180), rng.uniform(0.8, 1.8),
             (255, 255, 255), (200, 200, 255), alpha=0.8)
    for x, y, r in TITLE_GLIMMETS:
        glimmet(image, x, y, r)
    player(image, *TITLE_PLAYER)
    centred(image, "GLIMMETS", 70, 12, (255, 250, 210, 255), shadow=(30, 20, 60, 200))
    return image


def title_labels():
    """(text, left, top, right, bottom) in view units of every text the title room shows over
    its art: each option of the start menu's lists, 20 units a character and centred on its
    position, as tall as the cursor's glow bar (24) that lies on the selected one; and the
    title screen's prompts (Text objects, from their position over their size)."""
    root = ET.parse(os.path.join(XML, "Rooms", "Title.xml")).getroot()
    boxes = []
    for option in root.iter("Option"):
        label = option.get("label", "")
        position = keyed(option).get("position")
        x, y = point_of(position) if position is not None else (0.0, 0.0)
        half = 10 * len(label)
        boxes.append((label, x - half, y - 12, x + half, y + 12))
    for obj in root.iter("Object"):
        components = {c.get("type"): c for c in obj.iter("Component")}
        if "Text" not in components or "Spacial" not in components:
            continue
        string = keyed(components["Text"]).get("string")
        spacial = keyed(components["Spacial"])
        if string is None or "position" not in spacial or "size" not in spacial:
            continue
        x, y = point_of(spacial["position"])
        if x >= VIEW_W or y >= VIEW_H:
            continue  # another view of the room, away from the title art
        w, h = point_of(spacial["size"])
        boxes.append(((string.text or "").strip(), x, y, x + w, y + h))
    return boxes


def decorations_over_labels():
    """The title's decorations that come within LABEL_MARGIN of a label's box, as messages."""
    shapes = [("Glimmet at (%g, %g)" % (x, y), x, y, r * (1 + GLIMMET_GLOW))
              for x, y, r in TITLE_GLIMMETS]
    shapes.append(("player at (%g, %g)" % TITLE_PLAYER[:2],) + TITLE_PLAYER)
    faults = []
    for name, cx, cy, reach in shapes:
        for text, left, top, right, bottom in title_labels():
            nx, ny = clamp(cx, left, right), clamp(cy, top, bottom)
            if math.hypot(cx - nx, cy - ny) < reach + LABEL_MARGIN:
                faults.append("%s reaches over \"%s\"" % (name, text))
    return faults


def sky():
    image = mi.Image(256, 256)
    gradient(image, (12, 14, 40), (50, 40, 90))
    rng = random.Random(5)
    for _ in range(70):
        disc(image, rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0.4, 1.0),
             (255, 255, 255), (200, 200, 255), alpha=0.7)
    return image


def glow_bar(width, height, filled):
    """A soft glowing bar over the first `filled` pixels of the width."""
    image = mi.Image(width, height)
    for y in range(height):
        for x in range(filled):
            u = (x + 0.5) / filled * 2 - 1
            v = (y + 0.5) / height * 2 - 1
            edge = max(0.0, 1 - abs(u) ** 6) * max(0.0, 1 - abs(v) ** 2)
            image.set(x, y, (150, 220, 255, 170 * edge))
    return image


def shade():
    """Behind an open menu: the view darkened, most in the middle where the labels are."""
    image = mi.Image(64, 64)
    for y in range(64):
        for x in range(64):
            d = math.hypot((x + 0.5 - 32) / 32, (y + 0.5 - 32) / 32)
            image.set(x, y, (10, 14, 36, 235 - 45 * min(1.0, d) ** 2))
    return image


def black():
    image = mi.Image(4, 4)
    for y in range(4):
        for x in range(4):
            image.set(x, y, (0, 0, 0, 255))
    return image


HOW_TO_PLAY = [
    ("HOW TO PLAY", 5, (255, 250, 210, 255)),
    ("", 2, None),
    ("Fly from Glimmet to Glimmet.", 3, (255, 255, 255, 255)),
    ("A Glimmet catches you when you come close", 3, (255, 255, 255, 255)),
    ("and flings you on. Reach the goal.", 3, (255, 255, 255, 255)),
    ("", 2, None),
    ("Aim               W A S D  or the left stick", 2, (210, 230, 255, 255)),
    ("Launch            Enter    or A", 2, (210, 230, 255, 255)),
    ("Steer in the air  W A S D  or the left stick", 2, (210, 230, 255, 255)),
    ("", 2, None),
    ("Menus: W S, the arrows, the stick or the d-pad", 2, (210, 230, 255, 255)),
    ("move; Enter or A chooses", 2, (210, 230, 255, 255)),
    # Only the menus over the start menu close on Escape or B; the start menu and the level
    # select take neither (B there starts the level chosen).
    ("In Options and Exit, Escape or B goes back", 2, (210, 230, 255, 255)),
    ("In the level select, Return to Menu goes back", 2, (210, 230, 255, 255)),
    ("", 2, None),
    ("Enter, A or B closes this card", 2, (180, 180, 200, 255)),
]


def how_to_play():
    image = mi.Image(1024, 1024)
    for y in range(VIEW_H):
        for x in range(VIEW_W):
            image.set(x, y, (10, 14, 36, 235))
    y = 50
    # The key table lines up on its left edge; the rest is centred.
    table = [line for line, _, _ in HOW_TO_PLAY if "  " in line]
    left = (VIEW_W - max(text_width(line, 2) for line in table)) // 2
    for line, scale, colour in HOW_TO_PLAY:
        if colour and line in table:
            text(image, line, left, y, scale, colour)
        elif colour:
            centred(image, line, y, scale, colour)
        y += 7 * scale + 14
    return image


# --- rooms: the world chain and a preview of each game room ---

def world_rooms():
    """(name, data file, title) of the world's chain, in order."""
    tree = ET.parse(os.path.join(XML, "World.xml"))
    root = tree.getroot()
    first = None
    for s in root.iter("Setting"):
        if s.get("key") == "firstRoom":
            first = (s.text or "").strip()
    rooms = {}
    for r in root.iter("Room"):
        props = {p.get("key"): (p.text or "").strip() for p in r.findall("Property")}
        rooms[r.get("name")] = (props.get("data", ""), props.get("next", ""),
                                props.get("title", ""))
    chain, name = [], first
    while name and name in rooms and name not in [c[0] for c in chain]:
        data, following, title = rooms[name]
        chain.append((name, data, title or pretty(name)))
        name = following
    return chain


def lists(data_file, archetype):
    """Whether the room file lists an object of that archetype file."""
    try:
        root = ET.parse(os.path.join(XML, data_file)).getroot()
    except (ET.ParseError, OSError):
        return False
    return any((o.get("resource") or "").endswith(archetype) for o in root.iter("Object"))


def area_looks(rooms):
    """The light of each room of the chain: the first area's from the start, the next one's
    from each room that lists a way into an area (AreaLight.xml), as the sun's Daylight does."""
    looks, area = [], 0
    order = list(ms_scenery.AREAS.values())
    for _, data, _ in rooms:
        if lists(data, "AreaLight.xml"):
            area += 1
        looks.append(order[area % len(order)])
    return looks


def has_player(data_file):
    """Whether the room lists a player: a game room, not the title or a closing scene."""
    return lists(data_file, "Player.xml")


def keyed(element):
    return {c.get("key"): c for c in element if c.get("key") is not None}


def point_of(element):
    xy = [0.0, 0.0]
    for c in element:
        if c.get("key") in ("x", "y"):
            try:
                xy["xy".index(c.get("key"))] = float((c.text or "0").strip())
            except ValueError:
                pass
    return xy


def number(element, key, default=0.0):
    child = keyed(element).get(key) if element is not None else None
    try:
        return float((child.text or "").strip()) if child is not None else default
    except ValueError:
        return default


def pair(element, key, default=(0.0, 0.0)):
    child = keyed(element).get(key) if element is not None else None
    if child is None:
        return default
    k = keyed(child)
    return tuple(number(child, axis, d) if axis in k else d for axis, d in zip("xy", default))


def scenery_layer(obj):
    """(z, left, top, width, height, picture, section w, section h, tiled) of a scenery
    object of the room (its archetype's Spacial and texture, the room's own position)."""
    try:
        archetype = ET.parse(os.path.join(XML, obj.get("resource"))).getroot()
    except (ET.ParseError, OSError):
        return None
    spacial = archetype.find("Component[@type='Spacial']")
    texture = None
    for c in archetype.iter("Property"):
        if c.get("key") == "texture":
            texture = c
            break
    if spacial is None or texture is None:
        return None
    image = keyed(texture).get("image")
    picture = read_png(os.path.join(GRAPHICS, (image.text or "").strip())) if image is not None \
        else None
    if not picture:
        return None
    x, y = pair(spacial, "position")
    own = obj.find("Component[@type='Spacial']")
    if own is not None and "position" in keyed(own):
        x, y = pair(own, "position", (x, y))
    z = number(keyed(spacial).get("position"), "z") if "position" in keyed(spacial) else 0.0
    w, h = pair(spacial, "size", (1.0, 1.0))
    ox, oy = pair(spacial, "offset")
    size = number(texture, "imageSize", picture[0])
    section = pair(texture, "sectionSize", (size, size))
    tiled = (keyed(texture).get("tiled") is not None and
             (keyed(texture)["tiled"].text or "").strip() == "true")
    return z, x - ox, y - oy, max(w, 1.0), max(h, 1.0), picture, section, tiled


def draw_layer(image, layer, sx, sy, pw, ph):
    """The layer's section stretched over its rectangle, repeating sideways when tiled."""
    _, left, top, w, h, (iw, ih, pixels), (sw, sh), tiled = layer
    for py in range(ph):
        v = ((py + 0.5) / sy - top) / h
        if not 0 <= v < 1:
            continue
        ty = min(ih - 1, int(v * sh) % ih)
        for px in range(pw):
            u = ((px + 0.5) / sx - left) / w
            if not tiled and not 0 <= u < 1:
                continue
            tx = int(u * sw) % iw
            i = (ty * iw + tx) * 4
            if pixels[i + 3]:
                image.blend(px, py, tuple(pixels[i:i + 4]))


def tint(image, look, pw, ph):
    """Recolours the picture through an area's look, as the game's light does."""
    cache = {}
    for py in range(ph):
        for px in range(pw):
            i = (py * image.width + px) * 4
            key = bytes(image.pixels[i:i + 3])
            if key not in cache:
                out = look([c / 255 for c in key])
                cache[key] = bytes(clamp(int(round(c * 255))) for c in out)
            image.pixels[i:i + 3] = cache[key]


def room_preview(data_file, look=None):
    """A 480 x 270 picture of the room in a 512 x 512 image: its scenery layers, its
    Glimmets, black holes, goal and player, in the light of its area."""
    image = mi.Image(512, 512)
    pw, ph = VIEW_W // 2, VIEW_H // 2
    gradient(image, (40, 60, 130), (230, 160, 120), 0, ph, 0, pw)
    try:
        root = ET.parse(os.path.join(XML, data_file)).getroot()
    except (ET.ParseError, OSError):
        return image
    props = root.find("Properties")
    width = max(number(props, "boundRight", 1920.0), 1.0)
    height = max(number(props, "boundBottom", 1080.0), 1.0)
    sx, sy = pw / width, ph / height
    objects = root.find("Objects")
    if objects is None:
        return image
    layers = []
    for o in objects.findall("Object"):
        resource = o.get("resource") or ""
        if "Scenery" in resource and not any(k in resource for k in ("Sun", "LightLine", "Beam")):
            layer = scenery_layer(o)
            if layer:
                layers.append(layer)
    for layer in sorted(layers, key=lambda l: -l[0]):
        draw_layer(image, layer, sx, sy, pw, ph)
    for o in objects.findall("Object"):
        resource = (o.get("resource") or "").lower()
        spacial = o.find("Component[@type='Spacial']")
        x, y = pair(spacial, "position") if spacial is not None else (0.0, 0.0)
        if "background" in resource:
            picture = background_image(o)
            if picture:
                blit_scaled(image, picture, pw, ph)
        elif "glimmet" in resource:
            glimmet(image, x * sx, y * sy, max(3.0, 48 * sx))
        elif "player" in resource:
            player(image, x * sx, y * sy, max(3.0, 36 * sx))
        elif "blackhole" in resource:
            disc(image, x * sx, y * sy, max(3.0, 60 * sx), (0, 0, 0), (60, 20, 80), glow=0.8)
        elif resource.endswith("goal.xml"):
            disc(image, x * sx, y * sy, max(4.0, 70 * sx), (255, 250, 220), (240, 130, 170),
                 glow=0.7)
    if look:
        tint(image, look, pw, ph)
    return image


def background_image(obj):
    """The image a background object names (its own Visual, else its archetype's)."""
    def image_in(element):
        for p in element.iter("Property"):
            if p.get("key") == "image" and p.text:
                return p.text.strip()
        return None

    name = None
    visual = obj.find("Component[@type='Visual']")
    if visual is not None:
        name = image_in(visual)
    if not name and obj.get("resource"):
        try:
            name = image_in(ET.parse(os.path.join(XML, obj.get("resource"))).getroot())
        except (ET.ParseError, OSError):
            name = None
    return read_png(os.path.join(GRAPHICS, name.replace("\\", "/"))) if name else None


def blit_scaled(image, picture, w, h):
    pw, ph, pixels = picture
    for y in range(h):
        sy = min(ph - 1, y * ph // h)
        for x in range(w):
            sx = min(pw - 1, x * pw // w)
            i = (sy * pw + sx) * 4
            image.blend(x, y, tuple(pixels[i:i + 4]))


def pretty(name):
    """"Room1" -> "Room 1", "FirstCatch" -> "First Catch", "hedge_intro" -> "Hedge Intro"."""
    spaced = ""
    for i, ch in enumerate(name):
        before = name[i - 1] if i else ""
        if i and ((ch.isupper() and before.islower()) or (ch.isdigit() and before.isalpha())):
            spaced += " "
        spaced += ch
    words = spaced.replace("_", " ").replace("-", " ").split()
    return " ".join(w[:1].upper() + w[1:] for w in words)


# The level select's titles, in two columns across the view (its centre is the origin).
LEVEL_COLUMNS_X = (-230, 230)
LEVEL_ROWS = 8
LEVEL_TOP_Y, LEVEL_ROW_STEP = -170, 55


def level_position(n):
    """Where the n-th level's title sits: down the left column, then the right one."""
    column, row = divmod(n, LEVEL_ROWS)
    return LEVEL_COLUMNS_X[min(column, len(LEVEL_COLUMNS_X) - 1)], LEVEL_TOP_Y + row * LEVEL_ROW_STEP


def level_file(levels):
    lines = ["<!-- Written by tools/make_menus.py from World.xml: every game room (a room with a",
             "     player) with its title. A level is listed once the player has reached its room",
             "     (Key <= unlocked), and Opens is its index in the world's chain. -->",
             "<LevelSelect>"]
    for n, (index, name, title) in enumerate(levels):
        x, y = level_position(n)
        lines += ["    <Level>",
                  "        <Title>%s</Title>" % title,
                  "        <Key>%d</Key>" % index,
                  "        <Opens>%d</Opens>" % index,
                  "        <Image>Preview_%s.png</Image>" % name,
                  "        <Position>",
                  "            <X>%d</X>" % x,
                  "            <Y>%d</Y>" % y,
                  "        </Position>",
                  "    </Level>"]
    lines.append("</LevelSelect>")
    return "\n".join(lines) + "\n"


# --- the title music ---

def title_theme():
    """Sixteen seconds in D: a slow pad with a music-box melody, looping cleanly."""
    bars = [(62, [62, 66, 69]), (59, [59, 62, 66]), (55, [55, 59, 62]), (57, [57, 61, 64])]
    melody = [74, 73, 71, 69, 71, 73, 74, 76, 78, 76, 74, 73, 71, 69, 66, 69]
    left, right = [], []
    for bar, (root, triad) in enumerate(bars * 2):
        pad = ms.mix(*[ms.tone(2.0, lambda t, n=n: ms.note(n), gain=0.07, attack=0.4,
                               release=0.4) for n in triad])
        bass = ms.tone(2.0, lambda t: ms.note(root - 12), "triangle", gain=0.18, attack=0.05,
                       release=0.3)
        bell = ms.mix(*[ms.delayed(ms.tone(0.9, lambda t, n=n: ms.note(n), decay=3.5,
                                           gain=0.11), k * 1.0)
                        for k, n in enumerate(melody[(bar * 2) % 16:(bar * 2) % 16 + 2])])
        frame = ms.mix(pad, bass)
        bell = (bell + [0.0] * len(frame))[:len(frame)]
        left.extend(v + b * 0.8 for v, b in zip(frame, bell))
        right.extend(v + b for v, b in zip(frame, bell))
    return ms.stereo(ms.seamless(left), ms.seamless(right))


def write_music(path):
    work = tempfile.mkdtemp(prefix="glimmets_menus_")
    try:
        convert = os.path.join(work, "sound_convert")
        flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "sndfile"], text=True)
        subprocess.check_call([os.environ.get("CXX", "c++"), "-O2", "-std=c++17",
                               os.path.join(HERE, "sound_convert.cpp"), "-o", convert]
                              + flags.split())
        wav = os.path.join(work, "title_theme.wav")
        ms.write_wav(wav, title_theme(), 2)
        subprocess.check_call([convert, wav, path, "0.6"])
    finally:
        shutil.rmtree(work)


def main():
    faults = decorations_over_labels()
    if faults:
        sys.exit("make_menus.py: the title art would hide its labels:\n  " + "\n  ".join(faults))
    os.makedirs(GRAPHICS, exist_ok=True)
    images = {
        "Fontmap1.png": menu_font(),
        "SplashEngine.png": splash_engine(),
        "SplashTeam.png": splash_team(),
        "TitleArt.png": title_art(),
        "TitleSky.png": sky(),
        # Square, as sprites take their sections from square images.
        "MenuCursor.png": glow_bar(64, 64, 64),
        # The selector spans 20 units per character over 16-unit letters: the bar fills the
        # first four fifths, so it sits on the label.
        "MenuSelector.png": glow_bar(80, 80, 64),
        "MenuShade.png": shade(),
        "Black.png": black(),
        "HowToPlay.png": how_to_play(),
    }
    rooms = world_rooms()
    levels = [(i, name, title) for i, (name, data, title) in enumerate(rooms)
              if name != TITLE_ROOM and has_player(data)]
    areas = area_looks(rooms)
    for index, name, _ in levels:
        images["Preview_%s.png" % name] = room_preview(rooms[index][1], areas[index])
    for name, image in images.items():
        with open(os.path.join(GRAPHICS, name), "wb") as f:
            f.write(image.png())
        print(os.path.join(GRAPHICS, name))
    with open(os.path.join(XML, "LevelSelect.xml"), "w") as f:
        f.write(level_file(levels))
    print(os.path.join(XML, "LevelSelect.xml"))
    if "--no-music" not in sys.argv:
        write_music(os.path.join(AUDIO, "title_theme.ogg"))
        print(os.path.join(AUDIO, "title_theme.ogg"))


if __name__ == "__main__":
    main()
