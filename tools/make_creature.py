#!/usr/bin/env python3
"""Draws the cut-out sprout, a swaying plant with a blinking flower face: its part images in
Data/Graphics/MPA/, its skeleton and its looping animation (JSON, beside the images). Standard
library only, PNGs through make_images.py's writer, so the output is the same on every machine.
Run from anywhere: python3 tools/make_creature.py"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import GRAPHICS, Image, disc, lerp  # noqa: E402

MPA = os.path.join(GRAPHICS, "MPA")
SIZE = 64  # every part image is SIZE x SIZE pixels and drawn SIZE x SIZE units

STEM_LIGHT = (150, 215, 95)
STEM_DARK = (55, 120, 50)
LEAF_LIGHT = (170, 230, 110)
LEAF_DARK = (60, 140, 60)


def cover(distance_inside):
    """Share of a pixel covered by a shape whose edge is distance_inside pixels away."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def stem():
    """A vertical stalk the full height of the image, shaded across its width."""
    image = Image(SIZE, SIZE)
    half = 5.5
    for y in range(SIZE):
        for x in range(SIZE):
            d = abs(x + 0.5 - SIZE / 2)
            a = cover(half - d)
            if a > 0:
                t = d / half
                image.blend(x, y, lerp(STEM_LIGHT, STEM_DARK, t * t) + [255 * a])
    return image


def leaf(lean):
    """A pointed leaf growing up from the bottom centre, its tip leaning by `lean` pixels."""
    image = Image(SIZE, SIZE)
    base_y, tip_y = SIZE - 2, 4
    length = base_y - tip_y
    for y in range(SIZE):
        for x in range(SIZE):
            t = (base_y - (y + 0.5)) / length  # 0 at the base, 1 at the tip
            if not 0 <= t <= 1:
                continue
            spine = SIZE / 2 + lean * t * t
            width = 13 * math.sin(math.pi * t) ** 0.8
            d = abs(x + 0.5 - spine)
            a = cover(width - d)
            if a <= 0:
                continue
            shade = lerp(LEAF_LIGHT, LEAF_DARK, min(1.0, d / max(width, 0.1)) * 0.8 + 0.2 * t)
            if d < 1.0:  # the midrib
                shade = lerp(shade, (225, 245, 170), 0.6)
            image.blend(x, y, shade + [255 * a])
    return image


def bulb():
    """The round leafy bulb the stalk grows out of."""
    image = Image(SIZE, SIZE)
    for y in range(SIZE):
        for x in range(SIZE):
            dx = (x + 0.5 - SIZE / 2) / 27.0
            dy = (y + 0.5 - 38) / 20.0
            r = math.hypot(dx, dy)
            a = cover((1 - r) * 20)
            if a > 0:
                colour = lerp((120, 190, 80), (40, 95, 45), min(1.0, r * r + max(0, dy) * 0.4))
                image.blend(x, y, colour + [255 * a])
    # Three darker grooves from the top.
    for gx in (-12, 0, 12):
        for y in range(22, 44):
            image.blend(int(SIZE / 2 + gx + (y - 30) * gx / 40.0), y, (35, 85, 40, 120))
    return image


def head(blink):
    """The flower: petals round a glowing face, with eyes open or shut."""
    image = Image(SIZE, SIZE)
    centre = SIZE / 2
    for i in range(7):
        angle = 2 * math.pi * i / 7 - math.pi / 2
        disc(image, centre + 19 * math.cos(angle), centre + 19 * math.sin(angle), 10.5,
             (255, 190, 225), (215, 90, 160))
    disc(image, centre, centre, 15, (255, 255, 205), (245, 205, 70), glow=0.25)
    for ex in (centre - 5.5, centre + 5.5):
        if blink:
            for x in range(int(ex - 3), int(ex + 3) + 1):
                image.blend(x, int(centre - 1), (50, 40, 30, 230))
        else:
            disc(image, ex, centre - 1.5, 2.6, (45, 35, 25), (25, 20, 15))
    # A small smile.
    for x in range(int(centre - 4), int(centre + 5)):
        dy = ((x + 0.5 - centre) / 4.5) ** 2 * 2
        image.blend(x, int(centre + 6 - dy), (120, 60, 30, 200))
    return image


# The root points up the screen (its world turn is its rotation + 180, so -90 stands it up);
# every child hangs at the end of its parent along the parent's x axis. Each attachment turns
# its upright picture by -90 onto its bone and sits half a part along it.
SKELETON = {
    "bones": [
        # In drawing order: each bone's image lies in front of the ones before it.
        {"name": "leafLeft", "parent": "stem1", "length": 40, "x": 26, "rotation": 42},
        {"name": "leafRight", "parent": "stem1", "length": 40, "x": 34, "rotation": -38},
        {"name": "stem1", "parent": "root", "length": 50},
        {"name": "stem2", "parent": "stem1", "length": 50, "x": 50},
        {"name": "stem3", "parent": "stem2", "length": 50, "x": 50},
        {"name": "head", "parent": "stem3", "length": 40, "x": 50},
        {"name": "root", "rotation": -90},
    ],
    "slots": [
        {"name": "leafLeft", "bone": "leafLeft", "attachment": "sprout_leaf_left"},
        {"name": "leafRight", "bone": "leafRight", "attachment": "sprout_leaf_right"},
        {"name": "stem1", "bone": "stem1", "attachment": "sprout_stem"},
        {"name": "stem2", "bone": "stem2", "attachment": "sprout_stem"},
        {"name": "stem3", "bone": "stem3", "attachment": "sprout_stem"},
        {"name": "bulb", "bone": "root", "attachment": "sprout_bulb"},
        {"name": "head", "bone": "head", "attachment": "sprout_head"},
    ],
    "skins": {"default": {
        "leafLeft": {"sprout_leaf_left": {"x": 28, "rotation": -90, "width": SIZE, "height": SIZE}},
        "leafRight": {"sprout_leaf_right": {"x": 28, "rotation": -90, "width": SIZE,
                                            "height": SIZE}},
        "stem1": {"sprout_stem": {"x": 25, "rotation": -90, "scaleY": 0.9}},
        "stem2": {"sprout_stem": {"x": 25, "rotation": -90, "scaleY": 0.9}},
        "stem3": {"sprout_stem": {"x": 25, "rotation": -90, "scaleY": 0.9}},
        "bulb": {"sprout_bulb": {"x": 2, "rotation": -90, "scaleX": 1.1, "scaleY": 1.1}},
        "head": {"sprout_head": {"x": 14, "rotation": -90, "scaleX": 1.25, "scaleY": 1.25},
                 "sprout_head_blink": {"x": 14, "rotation": -90, "scaleX": 1.25,
                                       "scaleY": 1.25}},
    }},
}

EASE = [0.42, 0, 0.58, 1]  # slow at both ends: a stalk stopping at the end of its swing
EASE_OUT = [0, 0, 0.58, 1]  # moving at the start, stopping at the end
EASE_IN = [0.42, 0, 1, 1]  # stopping at neither end: the loop goes on from here


def sway(amplitude, lag=0.0):
    """Rotate keys of a four-second swing between +amplitude and -amplitude, reaching
    +amplitude `lag` seconds (less than 2) after the loop starts, so that bones further up
    the stalk follow the ones below."""
    if not lag:
        return [{"time": 0, "angle": amplitude},
                {"time": 2, "angle": -amplitude, "curve": EASE},
                {"time": 4, "angle": amplitude, "curve": EASE}]
    start = round(amplitude * math.cos(math.pi * lag / 2), 2)  # where the swing is at 0 s
    return [{"time": 0, "angle": start},
            {"time": lag, "angle": amplitude, "curve": EASE_OUT},
            {"time": lag + 2, "angle": -amplitude, "curve": EASE},
            {"time": 4, "angle": start, "curve": EASE_IN}]


ANIMATION = {
    "bones": {
        "stem1": {"rotate": sway(5)},
        "stem2": {"rotate": sway(7, lag=0.3)},
        "stem3": {"rotate": sway(9, lag=0.5)},
        "head": {"rotate": sway(-6, lag=0.6),
                 "translate": [{"time": 0, "x": 0}, {"time": 2, "x": 3, "curve": EASE},
                               {"time": 4, "x": 0, "curve": EASE}]},
        "leafLeft": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 10, "curve": EASE},
                                {"time": 4, "angle": 0, "curve": EASE}]},
        "leafRight": {"rotate": [{"time": 0, "angle": 0},
                                 {"time": 2, "angle": -8, "curve": EASE},
                                 {"time": 4, "angle": 0, "curve": EASE}]},
    },
    "slots": {
        "head": {"attachment": [
            {"time": 0, "name": "sprout_head"},
            {"time": 2.7, "name": "sprout_head_blink"},
            {"time": 2.85, "name": "sprout_head"},
        ]},
    },
}


def main():
    os.makedirs(MPA, exist_ok=True)
    images = {
        "sprout_stem.png": stem(),
        "sprout_leaf_left.png": leaf(-9),
        "sprout_leaf_right.png": leaf(9),
        "sprout_bulb.png": bulb(),
        "sprout_head.png": head(False),
        "sprout_head_blink.png": head(True),
    }
    for name, image in images.items():
        with open(os.path.join(MPA, name), "wb") as f:
            f.write(image.png())
    for name, data in (("Sprout.json", SKELETON), ("Sprout_sway.json", ANIMATION)):
        with open(os.path.join(MPA, name), "w") as f:
            json.dump(data, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
