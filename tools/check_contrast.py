#!/usr/bin/env python3
"""Checks that every game room can be seen in the light it is played in: the player, the
Glimmets and the goal keep most of their lightness and stand out from the backdrop behind
them, the ground stands out from the sky, and a lit object (a LitObject, drawn with its normal
map) keeps its colours from wherever the player waits in its room.

For each room of the world's chain that has a player, the colours are taken as the frame shows
them: the shipped images (the objects' mean colour over their covered texels, the backdrop's
colour where each object stands) recoloured through the shipped palette of the area the room
starts in (the sun's Daylight "startArea"), as the renderer's post-pass does. Colours are
compared by their distance in CIELAB (delta E 1976), so a hue that differs counts as much as
a lightness that does; an object's lightness is its CIELAB L*. A night may be dark, but what
the player follows must not sink into it. Prints one line per failing pair and exits 1 when any fails.
Standard library only. Run from anywhere: python3 tools/check_contrast.py"""

import math
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_images import GRAPHICS  # noqa: E402
from make_menus import XML, has_player, read_png, world_rooms  # noqa: E402

# The least distance at which a thing reads at a glance against what lies behind it.
OBJECT_CONTRAST = 12.0
# The share of its own lightness an object keeps in any area's light.
OBJECT_LIGHTNESS = 0.8
# Ground against the sky just above it: wide shapes, so a smaller step shows.
GROUND_CONTRAST = 15.0

# The least share of its own colour a lit object's face toward the viewer shows.
LIT_BRIGHTNESS = 0.6

# Object archetypes and the image that shows each (the player and Glimmets glow round a body).
OBJECTS = {
    "Player.xml": "Player.png",
    "Glimmet.xml": "Glimmet.png",
    "AimGlimmet.xml": "Glimmet.png",
    "Goal.xml": "Goal.png",
}


class Picture:
    def __init__(self, name):
        read = read_png(os.path.join(GRAPHICS, name))
        if not read:
            raise SystemExit("%s: not an 8-bit RGB or RGBA PNG" % name)
        self.name = name
        self.width, self.height, self.data = read

    def at(self, x, y):
        x = min(self.width - 1, max(0, int(x)))
        y = min(self.height - 1, max(0, int(y)))
        i = (y * self.width + x) * 4
        return self.data[i:i + 4]

    def row_mean(self, y0, y1):
        """Mean colour of the rows y0..y1 (fractions of the height)."""
        total, n = [0.0, 0.0, 0.0], 0
        for y in range(int(y0 * self.height), max(int(y0 * self.height) + 1,
                                                   int(y1 * self.height))):
            for x in range(self.width):
                p = self.at(x, y)
                total = [t + c for t, c in zip(total, p[:3])]
                n += 1
        return [t / n for t in total]

    def covered_mean(self):
        """Mean colour of the texels at least half covered."""
        total, n = [0.0, 0.0, 0.0], 0
        for y in range(self.height):
            for x in range(self.width):
                p = self.at(x, y)
                if p[3] >= 128:
                    total = [t + c for t, c in zip(total, p[:3])]
                    n += 1
        if not n:
            raise SystemExit("%s: no covered texels" % self.name)
        return [t / n for t in total]


class Palette:
    """The renderer's lookup: an N-wide, N * N-high table, sampled with linear filtering."""

    def __init__(self, name):
        self.picture = Picture(name)
        self.n = self.picture.width
        if self.n * self.n != self.picture.height:
            raise SystemExit("%s: not N wide and N * N high" % name)

    def texel(self, r, g, b):
        return self.picture.at(r, g + self.n * b)[:3]

    def __call__(self, colour):
        n = self.n
        pos = [min(n - 1.0, max(0.0, c / 255.0 * (n - 1))) for c in colour]
        base = [min(n - 2, int(p)) for p in pos]
        frac = [p - b for p, b in zip(pos, base)]
        out = [0.0, 0.0, 0.0]
        for corner in range(8):
            offset = [(corner >> k) & 1 for k in range(3)]
            weight = 1.0
            for o, f in zip(offset, frac):
                weight *= f if o else 1 - f
            if weight:
                t = self.texel(*[b + o for b, o in zip(base, offset)])
                out = [v + weight * c for v, c in zip(out, t)]
        return out


def lab(colour):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in colour)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116

    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def distance(a, b):
    return math.dist(lab(a), lab(b))


def number(element, *path, default=0.0):
    for key in path:
        if element is None:
            return default
        element = element.find("Property[@key='%s']" % key)
    try:
        return float(element.text)
    except (AttributeError, TypeError, ValueError):
        return default


def element_layers(obj):
    """The object's archetype element (when it reads) and then its own, in the order they apply."""
    layers = []
    if obj.get("resource"):
        try:
            layers.append(ET.parse(os.path.join(XML, obj.get("resource"))).getroot())
        except (ET.ParseError, OSError):
            pass
    layers.append(obj)
    return layers


def spacial_of(obj):
    """(x, y, width, height) of an object, its archetype's Spacial under the room's own."""
    found = {}
    layers = element_layers(obj)
    for layer in layers:
        spacial = layer.find("Component[@type='Spacial']")
        for key, path in (("x", ("position", "x")), ("y", ("position", "y")),
                          ("w", ("size", "x")), ("h", ("size", "y"))):
            value = number(spacial, *path, default=None)
            if value is not None:
                found[key] = value
    return tuple(found.get(k, 0.0) for k in ("x", "y", "w", "h"))


def image_of(obj):
    for layer in [obj] + ([ET.parse(os.path.join(XML, obj.get("resource"))).getroot()]
                          if obj.get("resource") else []):
        visual = layer.find("Component[@type='Visual']")
        if visual is not None:
            for p in visual.iter("Property"):
                if p.get("key") == "image" and p.text:
                    return p.text.strip()
    return None


def start_area(objects):
    for obj in objects:
        for p in obj.iter("Property"):
            if p.get("key") == "startArea" and p.text:
                return p.text.strip()
    return "indust"


def check_room(name, data_file, pictures):
    root = ET.parse(os.path.join(XML, data_file)).getroot()
    props = root.find("Properties")
    room_h = number(props, "boundBottom", default=1080.0) or 1080.0
    objects = root.find("Objects").findall("Object")
    area = start_area(objects)
    palette = pictures.palette("Palette_%s.png" % area.capitalize())

    backdrop, box = None, None
    for obj in objects:
        if (obj.get("resource") or "").endswith("Background.xml"):
            backdrop, box = pictures.get(image_of(obj)), spacial_of(obj)
    if backdrop is None:
        # Scenery rooms: the sky fills the view behind the hills.
        backdrop, box = pictures.get("Sky.png"), (0.0, 0.0, 1.0, room_h)

    def behind(y):
        v = (y - box[1]) / box[3] if box[3] else 0.5
        return palette(backdrop.row_mean(max(0.0, v - 0.02), min(1.0, v + 0.02)))

    failures = []
    for obj in objects:
        resource = os.path.basename(obj.get("resource") or "")
        if resource not in OBJECTS:
            continue
        x, y, _, _ = spacial_of(obj)
        plain = pictures.get(OBJECTS[resource]).covered_mean()
        own = palette(plain)
        kept = lab(own)[0] / lab(plain)[0]
        if kept < OBJECT_LIGHTNESS:
            failures.append("%s: %s \"%s\" keeps %.0f%% of its lightness in the %s light (needs "
                            "%.0f%%)" % (name, resource, obj.get("name"), 100 * kept, area,
                                         100 * OBJECT_LIGHTNESS))
        d = distance(own, behind(y))
        if d < OBJECT_CONTRAST:
            failures.append("%s: %s \"%s\" at y %g stands out by %.1f from the backdrop behind "
                            "it in the %s light (needs %g)" % (name, resource, obj.get("name"), y,
                                                              d, area, OBJECT_CONTRAST))
    failures += check_lit(name, objects)
    if box[2] > 1:
        # A drawn backdrop: its ground (the bottom tenth) against the sky over the ridges.
        ground = palette(backdrop.row_mean(0.9, 1.0))
        sky = palette(backdrop.row_mean(0.5, 0.6))
        d = distance(ground, sky)
        if d < GROUND_CONTRAST:
            failures.append("%s: the ground of %s stands out by %.1f from its sky in the %s "
                            "light (needs %g)" % (name, backdrop.name, d, area, GROUND_CONTRAST))
    return failures


def lit_object(obj):
    """(distScale, lightDist) of the object's LitObject, from the room's or its archetype's."""
    found = {"distScale": 1.0, "lightDist": 1000.0}
    layers = element_layers(obj)
    lit = False
    for layer in layers:
        component = layer.find("Component[@type='LitObject']")
        if component is None:
            continue
        lit = True
        for key in found:
            found[key] = number(component, key, default=found[key])
    return (found["distScale"], found["lightDist"]) if lit else None


def lit_share(dx, dy, dist_scale, light_dist):
    """How much of its colour a lit face toward the viewer shows with the light (dx, dy) away,
    as the normal-map program draws it: the colour darkened by the distance (the tint), then
    that lit by the light's direction by the lighting amount (the opacity)."""
    t = min(math.hypot(dx, dy) / light_dist, 1.0) if light_dist > 0 else 1.0
    lx, ly = (dx / dist_scale, dy / dist_scale) if dist_scale else (0.0, 0.0)
    facing = 1 / math.sqrt(lx * lx + ly * ly + 1)
    base = 1 - t
    return (1 - t) * facing * base + t * base


def check_lit(name, objects):
    """Lit objects seen from the player's start and from every Glimmet, where it waits."""
    waits = [spacial_of(o)[:2] for o in objects
             if os.path.basename(o.get("resource") or "") in
             ("Player.xml", "Glimmet.xml", "AimGlimmet.xml")]
    failures = []
    for obj in objects:
        light = lit_object(obj)
        if not light:
            continue
        x, y, _, _ = spacial_of(obj)
        for wx, wy in waits:
            share = lit_share(wx - x, wy - y, *light)
            if share < LIT_BRIGHTNESS:
                failures.append("%s: lit object \"%s\" shows %.0f%% of its colour with the "
                                "player at (%g, %g) (needs %.0f%%)" % (
                                    name, obj.get("name") or obj.get("resource"), 100 * share,
                                    wx, wy, 100 * LIT_BRIGHTNESS))
                break
    return failures


class Pictures:
    def __init__(self):
        self.cache = {}

    def get(self, name):
        if name not in self.cache:
            self.cache[name] = Picture(name)
        return self.cache[name]

    def palette(self, name):
        key = ("palette", name)
        if key not in self.cache:
            self.cache[key] = Palette(name)
        return self.cache[key]


def main():
    pictures = Pictures()
    failures = []
    for name, data_file, _ in world_rooms():
        if has_player(data_file):
            failures += check_room(name, data_file, pictures)
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
