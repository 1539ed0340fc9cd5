#!/usr/bin/env python3
"""Draws the effect images: particle dots and sparks, the Glimmet's glow, and the arrows and
arcs for aiming. Standard library only, with the PNG writer of make_images.py, so the output
is the same on every machine. Run from anywhere: python3 tools/make_effects.py

Dots, sparks and arrows are white, so that an emitter's or sprite's colour (with "blend")
tints them; the glow carries its own warm colour."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import GRAPHICS, Image  # noqa: E402

WHITE = (255, 255, 255)


def smooth(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def fill(size, shade):
    """An image whose every pixel is shade(u, v) -> (r, g, b, a), with u, v in -1..1 at texel
    centres."""
    image = Image(size, size)
    for y in range(size):
        for x in range(size):
            u = (x + 0.5) / size * 2 - 1
            v = (y + 0.5) / size * 2 - 1
            image.set(x, y, shade(u, v))
    return image


def dot():
    """A soft round particle: a bright core fading to nothing at the rim."""
    def shade(u, v):
        d = math.hypot(u, v)
        a = (1 - smooth(0.0, 1.0, d)) ** 1.5
        return WHITE + (255 * a,)
    return fill(32, shade)


def spark():
    """A four-pointed twinkle with a small round core."""
    def shade(u, v):
        d = math.hypot(u, v)
        core = 1 - smooth(0.0, 0.35, d)
        rays = max(0.0, 1 - abs(u) * 9) * (1 - smooth(0.2, 1.0, abs(v)))
        rays = max(rays, max(0.0, 1 - abs(v) * 9) * (1 - smooth(0.2, 1.0, abs(u))))
        return WHITE + (255 * min(1.0, core + rays),)
    return fill(32, shade)


def glow():
    """The Glimmet's halo: warm light falling off from the centre, with faint rays that show
    when it turns."""
    inner, outer = (255, 250, 190), (150, 235, 90)

    def shade(u, v):
        d = math.hypot(u, v)
        if d >= 1:
            return outer + (0,)
        angle = math.atan2(v, u)
        rays = 0.6 + 0.4 * math.cos(angle * 7) * math.cos(angle * 3 + 0.7)
        falloff = (1 - d) ** 1.8
        a = falloff * (0.35 + 0.65 * rays * smooth(0.15, 0.5, d) + 0.65 * (1 - smooth(0.1, 0.5, d)))
        colour = [i + (o - i) * smooth(0.0, 0.9, d) for i, o in zip(inner, outer)]
        return tuple(colour) + (255 * min(1.0, a),)
    return fill(128, shade)


def outlined(cover, u, v, width=0.05):
    """White inside the shape, a dark rim around it: cover(u, v) is the signed distance
    inside (positive) or outside (negative)."""
    s = cover(u, v)
    body = smooth(-0.015, 0.015, s)
    rim = smooth(-width - 0.015, -width + 0.015, s)
    shade = [255 * body + 40 * (1 - body)] * 3
    return tuple(shade) + (255 * max(body, rim * 0.8),)


def arrow():
    """An aiming arrow pointing right, drawn in the right half so that the image turns about
    its centre (the object it belongs to)."""
    def inside(u, v):
        # Shaft from 0.35 to 0.72, head from 0.62 to 0.95.
        shaft = min(0.055 - abs(v), u - 0.35, 0.72 - u)
        head = min(u - 0.62, (0.95 - u) * 0.7 - abs(v))
        return max(shaft, head)
    return fill(128, lambda u, v: outlined(inside, u, v))


def arc():
    """A short arc on the right-hand rim: marks one allowed firing direction when turned."""
    def inside(u, v):
        d = math.hypot(u, v)
        angle = abs(math.atan2(v, u))
        return min(0.04 - abs(d - 0.82), (0.3 - angle) * d)
    return fill(128, lambda u, v: outlined(inside, u, v, 0.03))


def radial():
    """A thin dotted ring around the object, shown while a player is held."""
    def shade(u, v):
        d = math.hypot(u, v)
        angle = math.atan2(v, u)
        ring = 1 - smooth(0.015, 0.04, abs(d - 0.82))
        dots = smooth(0.2, 0.6, math.cos(angle * 24))
        return WHITE + (200 * ring * (0.35 + 0.65 * dots),)
    return fill(128, shade)


def heatmap_dot():
    """A death marker of the heatmap view: a solid disc with a soft rim, coloured by the
    viewer."""
    def shade(u, v):
        return WHITE + (255 * (1 - smooth(0.7, 1.0, math.hypot(u, v))),)
    return fill(32, shade)


def main():
    os.makedirs(GRAPHICS, exist_ok=True)
    images = {
        "heatmap_dot.png": heatmap_dot(),
        "Dot.png": dot(),
        "Spark.png": spark(),
        "Glow.png": glow(),
        "Arrow.png": arrow(),
        "Arc.png": arc(),
        "Radial.png": radial(),
    }
    for name, image in images.items():
        with open(os.path.join(GRAPHICS, name), "wb") as f:
            f.write(image.png())


if __name__ == "__main__":
    main()
