#!/usr/bin/env python3
"""Draws the companions and what they meet: the companion that follows the player through the
gate (Companion.png), the racing companion (Zibbet.png), the gate's band of light (Gate.png),
and the cut-out flower that carries the player in the flower room: its part images in
Data/Graphics/MPA/, its skeleton and its looping sway (JSON, beside the images). The skeleton
hangs from its head: the object's position is the heart of the bloom, and the stalk runs down
from there to below the room, so the head turns in place while the stalk swings. Its head bone
is "bone5", which the flower's carrier follows. Standard library only, PNGs through
make_images.py's writer, so the output is the same on every machine.
Run from anywhere: python3 tools/make_companions.py"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import GRAPHICS, Image, disc, lerp  # noqa: E402

MPA = os.path.join(GRAPHICS, "MPA")
SIZE = 128  # every part image is SIZE x SIZE pixels and drawn SIZE x SIZE units
STEM = 125  # length of one stalk bone

STALK_LIGHT = (135, 205, 110)
STALK_DARK = (45, 110, 70)
LEAF_LIGHT = (160, 225, 130)
LEAF_DARK = (50, 130, 80)
PETAL_IN = (255, 235, 250)
PETAL_OUT = (200, 110, 230)


def smooth(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def companion():
    """A round, pale blue creature with a glowing rim and two dark eyes looking ahead."""
    image = Image(64, 64)
    disc(image, 32, 32, 22, (235, 250, 255), (110, 170, 245), glow=0.4)
    for ex in (25.5, 38.5):
        disc(image, ex, 29, 3.4, (40, 50, 80), (20, 25, 50))
        image.blend(int(ex) + 1, 27, (255, 255, 255, 220))
    for x in range(27, 38):  # a small smile
        dy = ((x + 0.5 - 32) / 5.5) ** 2 * 2
        image.blend(x, int(40 - dy), (60, 70, 120, 180))
    return image


def zibbet():
    """The racing companion: a quick golden spark with swept-back wings."""
    image = Image(64, 64)
    for side in (-1, 1):
        for y in range(64):
            for x in range(64):
                u = (x + 0.5 - 26) / 26.0
                v = (y + 0.5 - 32 - side * 9) / 8.0 - side * u * 0.9
                d = u * u + v * v
                if u < 0.1 and d < 1:
                    image.blend(x, y, (255, 240, 190, 200 * (1 - d)))
    disc(image, 38, 32, 14, (255, 255, 230), (255, 185, 60), glow=0.5)
    disc(image, 43, 29, 2.6, (60, 35, 20), (30, 20, 10))
    return image


def gate():
    """A tall band of violet light with rings drifting up it: the gate the companion must
    follow the player through."""
    image = Image(32, 128)
    for y in range(128):
        for x in range(32):
            u = (x + 0.5) / 32 * 2 - 1
            v = (y + 0.5) / 128 * 2 - 1
            across = (1 - smooth(0.0, 1.0, abs(u))) ** 1.5
            along = 1 - smooth(0.7, 1.0, abs(v))
            rings = 0.7 + 0.3 * math.cos(v * 40 + u * u * 6)
            image.set(x, y, (200, 170, 255, 255 * across * along * rings))
    return image


def cover(distance_inside):
    """Share of a pixel covered by a shape whose edge is distance_inside pixels away."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def stalk():
    """A vertical stalk the full height of the image, round-shaded across its width."""
    image = Image(SIZE, SIZE)
    half = 9.5
    for y in range(SIZE):
        for x in range(SIZE):
            d = abs(x + 0.5 - SIZE / 2)
            a = cover(half - d)
            if a > 0:
                t = d / half
                image.blend(x, y, lerp(STALK_LIGHT, STALK_DARK, t * t) + [255 * a])
    return image


def leaf():
    """A long leaf growing up from the bottom centre and curling to the right at its tip."""
    image = Image(SIZE, SIZE)
    base_y, tip_y = SIZE - 4, 8
    length = base_y - tip_y
    for y in range(SIZE):
        for x in range(SIZE):
            t = (base_y - (y + 0.5)) / length  # 0 at the base, 1 at the tip
            if not 0 <= t <= 1:
                continue
            spine = SIZE / 2 + 22 * t * t
            width = 22 * math.sin(math.pi * t) ** 0.7
            d = abs(x + 0.5 - spine)
            a = cover(width - d)
            if a <= 0:
                continue
            shade = lerp(LEAF_LIGHT, LEAF_DARK, min(1.0, d / max(width, 0.1)) * 0.7 + 0.3 * t)
            if d < 1.2:  # the midrib
                shade = lerp(shade, (220, 245, 190), 0.6)
            image.blend(x, y, shade + [255 * a])
    return image


def bloom():
    """The open flower seen from the front: two rings of petals round a glowing heart, where
    a Glimmet nests."""
    image = Image(SIZE, SIZE)
    c = SIZE / 2
    for ring, count, reach, radius, turn in ((0, 8, 40, 21, 0.0), (1, 8, 26, 16, 0.5)):
        for i in range(count):
            angle = 2 * math.pi * (i + turn) / count
            inner = lerp(PETAL_IN, PETAL_OUT, 0.15 + 0.2 * ring)
            outer = lerp(PETAL_OUT, (120, 60, 170), 0.3 - 0.2 * ring)
            disc(image, c + reach * math.cos(angle), c + reach * math.sin(angle), radius,
                 inner, outer)
    disc(image, c, c, 17, (255, 255, 225), (250, 210, 110), glow=0.6)
    return image


# Bones hang from the root at the object's position: the root points down the screen (its
# world turn is its rotation + 180, so 90 points it down), the stalk bones follow it, each at
# the end of the one before, and the head bone (bone5) turns back up from the root, so its
# image sits on the object and only turns. Each attachment turns its upright picture by -90
# onto its bone.
SKELETON = {
    "bones": [
        # In drawing order: each bone's image lies in front of the ones before it.
        {"name": "root", "rotation": 90},
        {"name": "bone1", "parent": "root", "length": STEM},
        {"name": "bone2", "parent": "bone1", "length": STEM, "x": STEM},
        {"name": "bone3", "parent": "bone2", "length": STEM, "x": STEM},
        {"name": "bone4", "parent": "bone3", "length": STEM, "x": STEM},
        {"name": "leafLeft", "parent": "bone2", "length": 90, "x": 60, "rotation": 150},
        {"name": "leafRight", "parent": "bone3", "length": 90, "x": 40, "rotation": -155},
        {"name": "bone5", "parent": "root", "length": 60, "rotation": 180},
    ],
    "slots": [
        {"name": "bone4", "bone": "bone4", "attachment": "flower_stalk"},
        {"name": "bone3", "bone": "bone3", "attachment": "flower_stalk"},
        {"name": "bone2", "bone": "bone2", "attachment": "flower_stalk"},
        {"name": "bone1", "bone": "bone1", "attachment": "flower_stalk"},
        {"name": "leafLeft", "bone": "leafLeft", "attachment": "flower_leaf"},
        {"name": "leafRight", "bone": "leafRight", "attachment": "flower_leaf"},
        {"name": "bone5", "bone": "bone5", "attachment": "flower_bloom"},
    ],
    "skins": {"default": {
        "bone1": {"flower_stalk": {"x": STEM / 2, "rotation": -90, "scaleY": 1.02}},
        "bone2": {"flower_stalk": {"x": STEM / 2, "rotation": -90, "scaleY": 1.02}},
        "bone3": {"flower_stalk": {"x": STEM / 2, "rotation": -90, "scaleY": 1.02}},
        "bone4": {"flower_stalk": {"x": STEM / 2, "rotation": -90, "scaleY": 1.02}},
        "leafLeft": {"flower_leaf": {"x": 45, "rotation": -90, "scaleX": 0.8, "scaleY": 0.8}},
        "leafRight": {"flower_leaf": {"x": 45, "rotation": -90, "scaleX": 0.8,
                                      "scaleY": 0.8}},
        # On the root, so that the bloom stays where the object is.
        "bone5": {"flower_bloom": {"rotation": -90, "scaleX": 1.6, "scaleY": 1.6}},
    }},
}

EASE = [0.42, 0, 0.58, 1]  # slow at both ends: a stalk stopping at the end of its swing


def swing(amplitude, period=4.0):
    """Rotate keys of one loop: out to +amplitude, over to -amplitude and back."""
    half = period / 2
    return [{"time": 0, "angle": amplitude},
            {"time": half, "angle": -amplitude, "curve": EASE},
            {"time": period, "angle": amplitude, "curve": EASE}]


ANIMATION = {
    "bones": {
        "root": {"rotate": swing(2.5)},
        "bone1": {"rotate": swing(-1.5)},
        "bone2": {"rotate": swing(-1.5)},
        "bone3": {"rotate": swing(-1)},
        "bone5": {"rotate": swing(-5)},
        "leafLeft": {"rotate": swing(6)},
        "leafRight": {"rotate": swing(-5)},
    },
}


def main():
    os.makedirs(MPA, exist_ok=True)
    images = {
        "flower_stalk.png": stalk(),
        "flower_leaf.png": leaf(),
        "flower_bloom.png": bloom(),
    }
    for name, image in images.items():
        with open(os.path.join(MPA, name), "wb") as f:
            f.write(image.png())
    for name, image in (("Companion.png", companion()), ("Zibbet.png", zibbet()),
                        ("Gate.png", gate())):
        with open(os.path.join(GRAPHICS, name), "wb") as f:
            f.write(image.png())
    for name, data in (("Flower.json", SKELETON), ("Flower_sway.json", ANIMATION)):
        with open(os.path.join(MPA, name), "w") as f:
            json.dump(data, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
