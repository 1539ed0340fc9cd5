#!/usr/bin/env python3
"""Draws the scenery images: the area palettes of Daylight, the area suns, the sky, the hill,
cloud and grass layers for parallax, a floating rock with its normal map for a lit object,
and a light beam. Standard library only, with the PNG writer of make_images.py, so the output
is the same on every machine. Run from anywhere: python3 tools/make_scenery.py

Layers that tile sideways repeat exactly once across their image, so a sprite showing several
copies ("tiled", a section wider than the image) joins up without a seam. Normal maps store
the surface direction with x to the right, y up and z toward the viewer, each as 0..255 for
-1..1."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import GRAPHICS, Image, lerp  # noqa: E402

PALETTE_SIZE = 16  # N: an N-wide, N * N-high lookup table, texel (r, g, b) at (r, g + N b)


def clamp(x, low=0.0, high=1.0):
    return max(low, min(high, x))


def smooth(edge0, edge1, x):
    t = clamp((x - edge0) / (edge1 - edge0))
    return t * t * (3 - 2 * t)


def luma(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def saturate(c, amount):
    """amount > 1 makes colours stronger, < 1 greyer."""
    y = luma(c)
    return [y + (x - y) * amount for x in c]


def tone(c, shadow, highlight, strength):
    """Split toning: dark parts lean toward `shadow`, bright parts toward `highlight`."""
    y = luma(c)
    dark, bright = (1 - y) ** 2 * strength, y * y * strength
    return [x + (s - x) * dark + (h - x) * bright for x, s, h in zip(c, shadow, highlight)]


# One look per area, as colour -> colour on 0..1. Indust stays close to the picture itself.
AREAS = {
    "Indust": lambda c: tone(saturate(c, 0.9), (0.22, 0.2, 0.22), (1.0, 0.97, 0.9), 0.06),
    "Field": lambda c: tone(saturate([c[0] * 1.05, c[1] * 1.0, c[2] * 0.8], 1.12),
                            (0.3, 0.18, 0.08), (1.0, 0.86, 0.55), 0.22),
    "Cliff": lambda c: tone(saturate([c[0] * 0.86, c[1] * 0.96, c[2] * 1.05], 0.85),
                            (0.08, 0.14, 0.3), (0.88, 0.95, 1.0), 0.25),
    "Trellis": lambda c: tone(saturate([c[0] * 0.97, c[1] * 1.05, c[2] * 0.88], 1.15),
                              (0.12, 0.22, 0.12), (0.98, 1.0, 0.78), 0.18),
    "Forest": lambda c: tone(saturate([c[0] * 0.72, c[1] * 0.9, c[2] * 0.8], 1.05),
                             (0.02, 0.12, 0.1), (0.75, 0.95, 0.8), 0.28),
    "Street": lambda c: tone(saturate(c, 1.05), (0.3, 0.1, 0.38), (1.0, 0.62, 0.35), 0.4),
    # Night: bluer, greyer and a little darker, with the shadows lifted toward a deep blue,
    # so what the player follows keeps most of its lightness (tools/check_contrast.py).
    "Hedge": lambda c: tone([x * 0.92 for x in saturate([c[0] * 0.9, c[1] * 0.95, c[2] * 1.05],
                                                         0.75)],
                            (0.04, 0.06, 0.2), (0.85, 0.9, 1.0), 0.25),
}


class Noise:
    """Smooth value noise: random values on a grid of cells, blended with a smooth step, in
    octaves of halving weight. With `period` (cells across at the first octave) it wraps round
    sideways."""

    def __init__(self, seed, period=None):
        rnd = random.Random(seed)
        self.period = period
        self.values = [rnd.random() for _ in range(4096)]

    def _at(self, i, j, period):
        if period:
            i %= period
        return self.values[(i * 73 + j * 151 + period * 17) % 4096]

    def __call__(self, x, y, octaves=3):
        total, scale, weight, norm = 0.0, 1, 1.0, 0.0
        for _ in range(octaves):
            period = self.period * scale if self.period else 0
            xs, ys = x * scale, y * scale
            i, j = int(math.floor(xs)), int(math.floor(ys))
            fx, fy = smooth(0, 1, xs - i), smooth(0, 1, ys - j)
            v00, v10 = self._at(i, j, period), self._at(i + 1, j, period)
            v01, v11 = self._at(i, j + 1, period), self._at(i + 1, j + 1, period)
            top, bottom = v00 + (v10 - v00) * fx, v01 + (v11 - v01) * fx
            total += weight * (top + (bottom - top) * fy)
            norm += weight
            scale *= 2
            weight *= 0.5
        return total / norm


def palette(look):
    n = PALETTE_SIZE
    image = Image(n, n * n)
    for b in range(n):
        for g in range(n):
            for r in range(n):
                out = look([r / (n - 1), g / (n - 1), b / (n - 1)])
                image.set(r, g + n * b, [255 * clamp(x) for x in out] + [255])
    return image


# The sun of each area (the Daylight object's images): a bright disc in a wide halo.
SUNS = {
    "Indust": (255, 240, 214), "Field": (255, 210, 120), "Cliff": (220, 236, 255),
    "Trellis": (238, 255, 186), "Forest": (196, 255, 210), "Street": (255, 150, 100),
    "Hedge": (214, 222, 255),
}


def sun(colour, seed=1):
    """The seven suns are drawn stacked, so each halo is faint; a little noise in the alpha
    keeps the wide fall-off from banding."""
    size = 256
    rnd = random.Random(seed)
    image = Image(size, size)
    core = [255 - (255 - x) * 0.35 for x in colour]
    for y in range(size):
        for x in range(size):
            d = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
            disc = 1 - smooth(0.075, 0.095, d)
            halo = 0.16 * math.exp(-(d / 0.2) ** 2) + 0.05 * (1 - smooth(0.0, 1.0, d)) ** 2
            a = clamp(disc + halo * (1 - disc) + rnd.uniform(-0.6, 0.6) / 255 * (1 - disc))
            c = lerp(colour, core, disc)
            image.set(x, y, c + [255 * a])
    return image


def sky():
    """Deep blue overhead to a warm haze at the horizon (three quarters down), and the same
    haze below it; no sideways features, so any two copies match."""
    size = 256
    stops = [(0.0, (44, 70, 150)), (0.45, (104, 140, 206)), (0.75, (238, 212, 186)),
             (1.0, (226, 196, 178))]
    image = Image(size, size)
    for y in range(size):
        t = (y + 0.5) / size
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                colour = lerp(c0, c1, smooth(t0, t1, t))
        for x in range(size):
            image.set(x, y, colour + [255])
    return image


def ridge_line(x, width, waves):
    """A ridge height (0..1 of the image height) made of whole periods across the width."""
    u = (x + 0.5) / width
    return sum(a * math.sin(2 * math.pi * (k * u + p)) for k, a, p in waves)


def hills(top, bottom, rim, level, waves, trees=None, size=512):
    """A tiling band of hills: transparent above the ridge, `top` colour at the ridge fading
    to `bottom` lower down, a lit rim along the ridge, and optional round tree tops standing on
    it (period 1 across the width: list of (u, radius) in image fractions)."""
    image = Image(size, size)
    noise = Noise(int(level * 1000), period=8)
    ridge = [(level + ridge_line(x, size, waves)) * size for x in range(size)]
    # Covered share of each texel: below the ridge, or inside a tree crown (crowns wrap round
    # the image's sides).
    crown = [[0.0] * size for _ in range(size)]
    crown_shade = [[0.0] * size for _ in range(size)]
    for u, r in trees or []:
        cx, radius = u * size, r * size
        cy = ridge[int(cx) % size] - radius * 0.75
        for y in range(max(0, int(cy - radius) - 1), min(size, int(cy + radius) + 2)):
            for xx in range(int(cx - radius) - 1, int(cx + radius) + 2):
                d = math.hypot(xx + 0.5 - cx, y + 0.5 - cy)
                c = clamp(radius - d + 0.5)
                if c > crown[y][xx % size]:
                    crown[y][xx % size] = c
                    # Lit from above left, darker toward the lower right.
                    crown_shade[y][xx % size] = clamp(
                        0.5 + 0.5 * ((xx + 0.5 - cx) * 0.5 + (y + 0.5 - cy)) / radius)
    for x in range(size):
        for y in range(size):
            ground = clamp(y + 1 - ridge[x])
            cover = max(ground, crown[y][x])
            if cover <= 0:
                continue
            depth = clamp((y - level * size) / (size * 0.7))
            mottle = noise(x / size * 8, y / size * 8) - 0.5
            colour = lerp(top, bottom, clamp(smooth(0.0, 1.0, depth) + 0.25 * mottle))
            rim_t = 1 - smooth(0.0, 5.0, y - ridge[x] + 1)
            colour = lerp(colour, rim, 0.6 * rim_t)
            if crown[y][x] > ground:
                leaf = lerp(rim, bottom, 0.35 + 0.65 * crown_shade[y][x])
                colour = lerp(leaf, top, 0.25 * (1 - crown_shade[y][x]))
            image.set(x, y, colour + [255 * cover])
    return image


def grass(colour, size=512, seed=3):
    """Foreground tufts of grass on a band of dark ground: blades leaning in the breeze above
    the ground's edge (45% down), the ground below it to the bottom."""
    rnd = random.Random(seed)
    image = Image(size, size)
    edge = size * 0.45
    cover = [[0.0] * size for _ in range(size)]
    for _ in range(240):
        x0 = rnd.uniform(0, size)
        height = rnd.uniform(0.03, 0.11) * size
        lean = rnd.uniform(-0.35, 0.5) * height
        width = rnd.uniform(2.0, 4.5)
        steps = int(height)
        root = edge + rnd.uniform(2, 10)
        for i in range(steps):
            t = i / steps
            cx = x0 + lean * t * t
            row = int(root - t * height)
            half = width * (1 - t) + 0.4
            for xx in range(int(cx - half) - 1, int(cx + half) + 2):
                c = clamp(half - abs(xx + 0.5 - cx) + 0.5)
                if 0 <= row < size:
                    cover[row][xx % size] = max(cover[row][xx % size], c)
    for y in range(size):
        ground = clamp(y + 1 - edge)
        for x in range(size):
            a = max(cover[y][x], ground)
            if a > 0:
                shade = lerp(colour, [c * 0.55 for c in colour], clamp((y - edge) / (size - edge)))
                image.set(x, y, shade + [255 * a])
    return image


def clouds(size=512, seed=11):
    """A band of soft clouds, wrapping round the image's sides: noise shaped by a few broad
    swells, thinning out above and below the band."""
    noise = Noise(seed, period=8)
    rnd = random.Random(seed)
    swells = [(rnd.uniform(0, 1), rnd.uniform(0.06, 0.13), rnd.uniform(-0.1, 0.1))
              for _ in range(7)]
    image = Image(size, size)
    for y in range(size):
        v = (y + 0.5) / size
        for x in range(size):
            u = (x + 0.5) / size
            # Each swell is a heap of cloud at its own height; between them the band is thin.
            density = 0.0
            for c, w, lift in swells:
                du = min(abs(u - c), 1 - abs(u - c))
                heap = math.exp(-(du / w) ** 2) * math.exp(-((v - 0.5 - lift) / 0.12) ** 2)
                density = max(density, heap)
            thin = 0.35 * math.exp(-((v - 0.5) / 0.05) ** 2)
            density = noise(u * 8, v * 8, 4) * (0.15 + 1.0 * max(density, thin))
            a = smooth(0.24, 0.5, density) * 0.9
            if a > 0:
                shade = 255 - 40 * clamp((v - 0.45) / 0.2)
                image.set(x, y, [shade, shade, min(255, shade + 8), 255 * a])
    return image


def box_blur(field, size, radius):
    out = [[0.0] * size for _ in range(size)]
    for y in range(size):
        row, acc = field[y], 0.0
        window = [0.0] * size
        for x in range(-radius, size + radius):
            acc += row[x] if 0 <= x < size else 0.0
            if x - 2 * radius - 1 >= 0:
                acc -= row[x - 2 * radius - 1]
            if 0 <= x - radius < size:
                window[x - radius] = acc / (2 * radius + 1)
        out[y] = window
    cols = [[0.0] * size for _ in range(size)]
    for x in range(size):
        acc = 0.0
        for y in range(-radius, size + radius):
            acc += out[y][x] if 0 <= y < size else 0.0
            if y - 2 * radius - 1 >= 0:
                acc -= out[y - 2 * radius - 1][x]
            if 0 <= y - radius < size:
                cols[y - radius][x] = acc / (2 * radius + 1)
    return cols


def rock(size=256, seed=5):
    """A floating rock island with a grassy top: its colour image and its normal map."""
    rnd = random.Random(seed)
    centre = size / 2

    def inside(u, v):
        """Signed distance-like cover of the silhouette, u, v in pixels."""
        top = 1 - ((u - centre) / (size * 0.46)) ** 2 - ((v - size * 0.3) / (size * 0.13)) ** 2
        if v < size * 0.3:
            return top
        # Below the rim the rock narrows to a blunt point.
        t = (v - size * 0.3) / (size * 0.62)
        half = size * 0.46 * (1 - t) ** 0.8 * (1 + 0.06 * math.sin(v * 0.21))
        return min(1.0, (half - abs(u - centre)) / 12.0) if t < 1 else -1

    mask = [[clamp(inside(x + 0.5, y + 0.5) * 8) for x in range(size)] for y in range(size)]
    height = box_blur(box_blur(mask, size, 6), size, 6)
    # Facets: a few broad planes carved into the height.
    facets = [(rnd.uniform(0, 2 * math.pi), rnd.uniform(0.02, 0.05), rnd.uniform(0, 6.3))
              for _ in range(6)]
    for y in range(size):
        for x in range(size):
            bump = sum(a * math.sin((x * math.cos(t) + y * math.sin(t)) * 0.09 + p)
                       for t, a, p in facets)
            height[y][x] = height[y][x] * (1 + bump)

    colour, normals = Image(size, size), Image(size, size)
    grain_noise = Noise(seed + 1)
    strength = 40.0
    for y in range(size):
        for x in range(size):
            a = mask[y][x]
            if a <= 0:
                normals.set(x, y, (128, 128, 255, 255))
                continue
            hx = height[y][min(size - 1, x + 1)] - height[y][max(0, x - 1)]
            hy = height[min(size - 1, y + 1)][x] - height[max(0, y - 1)][x]
            n = [-hx * strength, hy * strength, 1.0]
            length = math.sqrt(sum(c * c for c in n))
            normals.set(x, y, [(c / length * 0.5 + 0.5) * 255 for c in n] + [255])
            # Moss on the top, rock below, darker toward the point.
            grain = 0.8 + 0.35 * (grain_noise(x / 24, y / 24, 4) - 0.5) * 2
            rock_c = lerp((150, 130, 118), (86, 72, 74), clamp((y - size * 0.3) / (size * 0.6)))
            moss = 1 - smooth(size * 0.3, size * 0.36, y + 6 * math.sin(x * 0.15))
            c = lerp([k * grain for k in rock_c], (96, 150, 80), moss)
            colour.set(x, y, c + [255 * a])
    return colour, normals


def beam(size=128):
    """A shaft of light: bright at the opening, fading toward the ground, soft at the sides,
    with faint streaks along it."""
    image = Image(size, size)
    for y in range(size):
        v = (y + 0.5) / size
        for x in range(size):
            u = (x + 0.5) / size
            sides = smooth(0.0, 0.25, u) * smooth(0.0, 0.25, 1 - u)
            streaks = 0.9 + 0.1 * math.sin(u * 37) * math.sin(u * 13 + 1)
            a = (0.25 + 0.75 * (1 - v) ** 1.2) * (1 - smooth(0.85, 1.0, v)) * sides * streaks
            image.set(x, y, [255, 244, 210, 255 * a])
    return image


def main():
    os.makedirs(GRAPHICS, exist_ok=True)
    images = {}
    for area, look in AREAS.items():
        images["Palette_%s.png" % area] = palette(look)
    for area, colour in SUNS.items():
        images["Sun_%s.png" % area] = sun(colour)
    images["Sky.png"] = sky()
    images["HillsFar.png"] = hills((128, 150, 190), (108, 126, 166), (190, 200, 224), 0.34,
                                   [(1, 0.05, 0.1), (3, 0.03, 0.4), (7, 0.012, 0.7)])
    images["HillsMid.png"] = hills((96, 142, 110), (62, 100, 84), (170, 196, 150), 0.4,
                                   [(1, 0.04, 0.6), (2, 0.05, 0.15), (5, 0.015, 0.3)],
                                   trees=[(0.12, 0.035), (0.16, 0.028), (0.47, 0.04),
                                          (0.52, 0.03), (0.8, 0.034)])
    images["HillsNear.png"] = hills((58, 104, 70), (30, 62, 48), (120, 170, 100), 0.3,
                                    [(1, 0.06, 0.3), (2, 0.04, 0.8), (4, 0.015, 0.1)],
                                    trees=[(0.3, 0.05), (0.36, 0.035), (0.72, 0.045)])
    images["Grass.png"] = grass((26, 52, 40))
    images["Clouds.png"] = clouds()
    images["Rock.png"], images["RockNormal.png"] = rock()
    images["Beam.png"] = beam()
    for name, image in images.items():
        with open(os.path.join(GRAPHICS, name), "wb") as f:
            f.write(image.png())


if __name__ == "__main__":
    main()
