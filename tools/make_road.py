#!/usr/bin/env python3
"""Draws the images of the way through the rooms: the goal (a blossom of light that opens
into the next room), the light curtain of the trigger that opens it, the ring of a
checkpoint and the countdown ring of a timed Glimmet. Standard library only, with the PNG
writer of make_images.py, so the output is the same on every machine.
Run from anywhere: python3 tools/make_road.py"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_effects import fill, smooth  # noqa: E402
from make_images import GRAPHICS, Image  # noqa: E402

WHITE = (255, 255, 255)


def goal():
    """Eight soft petals around an open, bright heart, golden at the centre and rose at the
    tips: the way on."""
    heart, petal_in, petal_out = (255, 252, 225), (255, 214, 120), (240, 120, 170)

    def shade(u, v):
        d = math.hypot(u, v)
        angle = math.atan2(v, u)
        # Petals: a rounded lobe every 45 degrees, reaching to 0.92.
        lobe = 0.62 + 0.3 * (0.5 + 0.5 * math.cos(angle * 8)) ** 0.6
        petals = smooth(-0.04, 0.02, lobe - d) * smooth(0.18, 0.3, d)
        vein = 0.82 + 0.18 * math.cos(angle * 8)
        centre = 1 - smooth(0.22, 0.32, d)
        ring = 1 - smooth(0.0, 0.05, abs(d - 0.3))
        colour = [i + (o - i) * smooth(0.3, 0.9, d) for i, o in zip(petal_in, petal_out)]
        colour = [c * vein for c in colour]
        colour = [c + (h - c) * max(centre, ring) for c, h in zip(colour, heart)]
        alpha = max(petals * 0.92, centre, ring * 0.9)
        return tuple(colour) + (255 * alpha,)
    return fill(128, shade)


def curtain():
    """A tall band of pale light, brightest along its middle and fading at both ends; thin
    streaks run down it."""
    image = Image(32, 128)
    for y in range(128):
        for x in range(32):
            u = (x + 0.5) / 32 * 2 - 1
            v = (y + 0.5) / 128 * 2 - 1
            across = (1 - smooth(0.0, 1.0, abs(u))) ** 2
            along = 1 - smooth(0.6, 1.0, abs(v))
            streak = 0.75 + 0.25 * math.cos(u * 9 + math.sin(v * 5) * 1.5)
            image.set(x, y, (225, 245, 255, 255 * across * along * streak))
    return image


def ring():
    """A checkpoint's halo: a soft ring of white light, tinted by the emitter or sprite."""
    def shade(u, v):
        d = math.hypot(u, v)
        band = 1 - smooth(0.0, 0.22, abs(d - 0.72))
        return WHITE + (255 * band ** 1.5,)
    return fill(64, shade)


def timer():
    """The countdown of a timed Glimmet: a ring of twelve ticks that shrinks onto it."""
    def shade(u, v):
        d = math.hypot(u, v)
        angle = math.atan2(v, u)
        band = 1 - smooth(0.02, 0.06, abs(d - 0.86))
        ticks = smooth(0.3, 0.7, math.cos(angle * 12))
        return (255, 235, 160, 255 * band * (0.45 + 0.55 * ticks))
    return fill(128, shade)


def main():
    os.makedirs(GRAPHICS, exist_ok=True)
    images = {
        "Goal.png": goal(),
        "Curtain.png": curtain(),
        "Ring.png": ring(),
        "Timer.png": timer(),
    }
    for name, image in images.items():
        with open(os.path.join(GRAPHICS, name), "wb") as f:
            f.write(image.png())


if __name__ == "__main__":
    main()
