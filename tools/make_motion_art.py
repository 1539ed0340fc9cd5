#!/usr/bin/env python3
"""Draws the images of the rooms with things in motion: a tuft of grass for the wind to sway,
the small flying motes of a flock, a drifting spore for hovering decorations, a wind streak
for gusts and a dotted rail that shows where a moving Glimmet travels. Standard library only,
with the PNG writer of make_images.py, so the output is the same on every machine. Run from
anywhere: python3 tools/make_motion_art.py"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import GRAPHICS, Image, lerp  # noqa: E402

WHITE = (255, 255, 255)


def smooth(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def fill(width, height, shade):
    """An image whose every pixel is shade(u, v) -> (r, g, b, a), u and v in -1..1 at texel
    centres."""
    image = Image(width, height)
    for y in range(height):
        for x in range(width):
            u = (x + 0.5) / width * 2 - 1
            v = (y + 0.5) / height * 2 - 1
            image.set(x, y, shade(u, v))
    return image


def grass():
    """A tuft of seven curved blades rooted along the bottom edge, darker at the root. The
    wind shears the whole image, so the blades stand straight here."""
    blades = [(-0.55, 0.55, -0.25), (-0.35, 0.85, -0.1), (-0.12, 0.7, 0.05), (0.05, 1.0, 0.0),
              (0.22, 0.75, 0.12), (0.42, 0.9, 0.2), (0.6, 0.5, 0.3)]
    root, tip = (40, 105, 45), (150, 215, 95)

    def shade(u, v):
        h = (1 - v) / 2  # 0 at the bottom, 1 at the top
        best = 0.0
        colour = root
        for base, height, bend in blades:
            if h > height:
                continue
            t = h / height
            centre = base + bend * t * t
            half = 0.11 * (1 - t) + 0.012
            cover = 1 - smooth(half * 0.6, half, abs(u - centre))
            if cover > best:
                best = cover
                colour = lerp(root, tip, t ** 0.8)
        return tuple(colour) + (255 * best,)
    return fill(64, 128, shade)


def mote():
    """A small flying creature: a warm glowing body with two pale wings."""
    body_in, body_out = (255, 245, 200), (250, 170, 70)

    def shade(u, v):
        d = math.hypot(u, v * 1.15)
        body = 1 - smooth(0.28, 0.36, d)
        glow = (1 - smooth(0.3, 1.0, d)) ** 2 * 0.5
        wing = 0.0
        for side in (-1, 1):
            wu, wv = (u - side * 0.42) / 0.34, (v + 0.28) / 0.22
            wing = max(wing, 1 - smooth(0.8, 1.0, math.hypot(wu, wv)))
        colour = lerp(body_in, body_out, smooth(0.0, 0.36, d))
        if body < 0.5 and wing > 0:
            colour = lerp(colour, (225, 240, 255), wing)
        a = max(body, wing * 0.7, glow)
        return tuple(colour) + (255 * a,)
    return fill(32, 32, shade)


def spore():
    """A drifting seed: a dark core with fine white filaments and a faint halo."""
    def shade(u, v):
        d = math.hypot(u, v)
        angle = math.atan2(v, u)
        core = 1 - smooth(0.1, 0.16, d)
        threads = smooth(0.75, 0.98, math.cos(angle * 14)) * (1 - smooth(0.55, 0.9, d))
        threads *= smooth(0.1, 0.2, d)
        tufts = (1 - smooth(0.0, 0.07, abs(d - 0.82))) * smooth(0.6, 0.95, math.cos(angle * 14))
        halo = (1 - smooth(0.0, 1.0, d)) ** 3 * 0.25
        if core > 0.5:
            return (120, 95, 70, 255 * core)
        return WHITE + (255 * min(1.0, max(threads * 0.8, tufts, halo, core)),)
    return fill(64, 64, shade)


def streak():
    """A gust: a thin horizontal line of air, brightest just behind its head."""
    def shade(u, v):
        along = smooth(-1.0, 0.4, u) * (1 - smooth(0.55, 1.0, u))
        across = 1 - smooth(0.0, 0.12, abs(v))
        return WHITE + (220 * along * across,)
    return fill(64, 64, shade)


def rail():
    """A dotted track between two ends, stretched over the path of a moving Glimmet."""
    def shade(u, v):
        dots = smooth(0.3, 0.7, math.cos(u * math.pi * 8))
        across = 1 - smooth(0.15, 0.45, abs(v))
        ends = 1 - smooth(0.9, 1.0, abs(u))
        return (200, 230, 255, 150 * dots * across * ends)
    return fill(128, 32, shade)


def main():
    os.makedirs(GRAPHICS, exist_ok=True)
    images = {
        "WindGrass.png": grass(),
        "Mote.png": mote(),
        "Spore.png": spore(),
        "Streak.png": streak(),
        "Rail.png": rail(),
    }
    for name, image in images.items():
        with open(os.path.join(GRAPHICS, name), "wb") as f:
            f.write(image.png())


if __name__ == "__main__":
    main()
