#!/usr/bin/env python3
"""Draws the game's shipped images: the font sheet, the sprites, the backgrounds and the
window icon. Standard library only (PNG written with zlib, BMP by hand), so the output is the
same on every machine. Run from anywhere: python3 tools/make_images.py"""

import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GRAPHICS = os.path.join(ROOT, "Data", "Graphics")

# A 5 x 7 font for ASCII 32 to 126: five column bytes per glyph, bit 0 the top row.
FONT_5X7 = [
    "0000000000", "00005f0000", "0007000700", "147f147f14", "242a7f2a12",  # space ! " # $
    "2313086462", "3649552250", "0005030000", "001c224100", "0041221c00",  # % & ' ( )
    "14083e0814", "08083e0808", "0050300000", "0808080808", "0060600000",  # * + , - .
    "2010080402", "3e5149453e", "00427f4000", "4261514946", "2141454b31",  # / 0 1 2 3
    "1814127f10", "2745454539", "3c4a494930", "0171090503", "3649494936",  # 4 5 6 7 8
    "064949291e", "0036360000", "0056360000", "0814224100", "1414141414",  # 9 : ; < =
    "0041221408", "0201510906", "324979413e", "7e1111117e", "7f49494936",  # > ? @ A B
    "3e41414122", "7f4141221c", "7f49494941", "7f09090901", "3e4149497a",  # C D E F G
    "7f0808087f", "00417f4100", "2040413f01", "7f08142241", "7f40404040",  # H I J K L
    "7f020c027f", "7f0408107f", "3e4141413e", "7f09090906", "3e4151215e",  # M N O P Q
    "7f09192946", "4649494931", "01017f0101", "3f4040403f", "1f2040201f",  # R S T U V
    "3f4038403f", "6314081463", "0708700807", "6151494543", "007f414100",  # W X Y Z [
    "0204081020", "0041417f00", "0402010204", "4040404040", "0001020400",  # \ ] ^ _ `
    "2054545478", "7f48444438", "3844444420", "384444487f", "3854545418",  # a b c d e
    "087e090102", "0c5252523e", "7f08040478", "00447d4000", "2040443d00",  # f g h i j
    "7f10284400", "00417f4000", "7c04180478", "7c08040478", "3844444438",  # k l m n o
    "7c14141408", "081414187c", "7c08040408", "4854545420", "043f444020",  # p q r s t
    "3c4040207c", "1c2040201c", "3c4030403c", "4428102844", "0c5050503c",  # u v w x y
    "4464544c44", "0008364100", "00007f0000", "0041360800", "1008081008",  # z { | } ~
]


class Image:
    """Straight-alpha RGBA pixels; the loader premultiplies on load."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = bytearray(width * height * 4)

    def set(self, x, y, rgba):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 4
            self.pixels[i:i + 4] = bytes(max(0, min(255, int(round(c)))) for c in rgba)

    def blend(self, x, y, rgba):
        """Lays a straight-alpha colour over the pixel."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        i = (y * self.width + x) * 4
        r, g, b, a = rgba
        a /= 255.0
        dst = self.pixels[i:i + 4]
        da = dst[3] / 255.0
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        mix = [(c * a + d * da * (1 - a)) / out_a for c, d in zip((r, g, b), dst[:3])]
        self.set(x, y, mix + [out_a * 255])

    def png(self):
        rows = b"".join(
            b"\x00" + bytes(self.pixels[y * self.width * 4:(y + 1) * self.width * 4])
            for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))

    def bmp(self):
        """24-bit bottom-up BMP, rows padded to four bytes; alpha is dropped."""
        row_bytes = (self.width * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for x in range(self.width):
                i = (y * self.width + x) * 4
                r, g, b = self.pixels[i:i + 3]
                row += bytes((b, g, r))
            data += row + b"\x00" * (row_bytes - len(row))
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data),
                           2835, 2835, 0, 0)
        return header + info + bytes(data)


def lerp(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]


def disc(image, cx, cy, radius, inner, outer, glow=0.0):
    """A shaded disc with a soft rim and an optional halo beyond it."""
    reach = radius * (1 + glow)
    for y in range(image.height):
        for x in range(image.width):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= radius:
                t = d / radius
                edge = min(1.0, (radius - d) * 1.5)
                image.blend(x, y, lerp(inner, outer, t * t) + [255 * edge])
            elif glow and d <= reach:
                t = (d - radius) / (reach - radius)
                image.blend(x, y, list(outer) + [110 * (1 - t) ** 2])


def font_sheet():
    cell = 16
    sheet = Image(cell * 16, cell * 16)
    for index, columns in enumerate(FONT_5X7):
        code = 32 + index
        ox = (code % 16) * cell + 3
        oy = (code // 16) * cell + 1
        for col in range(5):
            bits = int(columns[col * 2:col * 2 + 2], 16)
            for row in range(7):
                if bits >> row & 1:
                    for dy in range(2):
                        for dx in range(2):
                            sheet.set(ox + col * 2 + dx, oy + row * 2 + dy, (255, 255, 255, 255))
    return sheet


def glimmet():
    image = Image(64, 64)
    disc(image, 32, 32, 20, (255, 255, 200), (150, 230, 60), glow=0.55)
    for ex in (25, 39):
        disc(image, ex, 29, 3, (40, 40, 30), (20, 20, 20))
    return image


def player():
    image = Image(64, 64)
    disc(image, 32, 34, 24, (190, 170, 255), (70, 50, 170))
    for ex in (24, 40):
        disc(image, ex, 30, 5, (255, 255, 255), (220, 220, 240))
        disc(image, ex + 1, 31, 2.2, (20, 20, 40), (10, 10, 30))
    return image


def ellipse(image, cx, cy, rx, ry, inner, outer):
    """A shaded ellipse with a soft rim (an eye that can close)."""
    if rx <= 0 or ry <= 0:
        return
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            d = math.hypot(dx, dy)
            if d <= 1:
                edge = min(1.0, (1 - d) * min(rx, ry) * 1.5)
                image.blend(x, y, lerp(inner, outer, d * d) + [255 * edge])


def sheet(frames, columns, rows, cell=64):
    """Frames laid out row by row from the top left, as the animation numbers its cells."""
    out = Image(cell * columns, cell * rows)
    for index, frame in enumerate(frames):
        ox, oy = (index % columns) * cell, (index // columns) * cell
        for y in range(cell):
            start = y * cell * 4
            row = frame.pixels[start:start + cell * 4]
            at = ((oy + y) * out.width + ox) * 4
            out.pixels[at:at + cell * 4] = row
    return out


# Sixteen frames: a slow breath over the first twelve, then a blink (half, shut, half, open).
BREATH_FRAMES = 12
EYE_OPENNESS = [1.0] * BREATH_FRAMES + [0.45, 0.08, 0.45, 1.0]


def breath(index):
    """-1 to 1 over the breathing frames; the blink frames hold the resting size."""
    return math.sin(2 * math.pi * index / BREATH_FRAMES) if index < BREATH_FRAMES else 0.0


def glimmet_frame(index):
    image = Image(64, 64)
    swell = 1 + 0.07 * breath(index)
    disc(image, 32, 32, 20 * swell, (255, 255, 200), (150, 230, 60), glow=0.55)
    open_ = EYE_OPENNESS[index]
    for ex in (25, 39):
        ellipse(image, ex, 29, 3, max(3 * open_, 0.9), (40, 40, 30), (20, 20, 20))
    return image


def player_frame(index):
    image = Image(64, 64)
    swell = 1 + 0.04 * breath(index)
    lift = -1.0 * breath(index)
    disc(image, 32, 34 + lift, 24 * swell, (190, 170, 255), (70, 50, 170))
    open_ = EYE_OPENNESS[index]
    for ex in (24, 40):
        ellipse(image, ex, 30 + lift, 5, 5 * open_, (255, 255, 255), (220, 220, 240))
        if open_ > 0.3:
            ellipse(image, ex + 1, 31 + lift, 2.2, 2.2 * min(1.0, open_ * 1.5), (20, 20, 40),
                    (10, 10, 30))
        else:
            # A shut eye is a dark lid line.
            ellipse(image, ex, 30 + lift, 5, 1.1, (60, 40, 130), (40, 25, 100))
    return image


def sky(top, bottom, hills):
    image = Image(256, 256)
    for y in range(256):
        colour = lerp(top, bottom, y / 255.0) + [255]
        for x in range(256):
            image.set(x, y, colour)
    for height, amplitude, period, phase, colour in hills:
        for x in range(256):
            # Sampled at the texel centre; the ridge texel gets its covered share, so the edge
            # stays smooth when the image is stretched over a room.
            ridge = height + amplitude * math.sin(2 * math.pi * ((x + 0.5) / 256.0 * period + phase))
            for y in range(int(ridge), 256):
                cover = min(1.0, y + 1 - ridge)
                image.blend(x, y, list(colour) + [255 * cover])
    return image


def icon():
    image = Image(32, 32)
    for y in range(32):
        for x in range(32):
            image.set(x, y, (30, 20, 60, 255))
    disc(image, 16, 16, 11, (255, 255, 200), (150, 230, 60), glow=0.3)
    return image


def main():
    os.makedirs(GRAPHICS, exist_ok=True)
    images = {
        "Font.png": font_sheet(),
        "Glimmet.png": glimmet(),
        "Player.png": player(),
        "GlimmetSheet.png": sheet([glimmet_frame(i) for i in range(16)], 4, 4),
        "PlayerSheet.png": sheet([player_frame(i) for i in range(16)], 4, 4),
        "Background1.png": sky((40, 60, 130), (230, 160, 120),
                               [(180, 12, 2, 0.1, (60, 90, 70)), (215, 8, 3, 0.6, (35, 60, 45))]),
        # Night: moonlit hills lighter than the ground in front and darker than the glow
        # low in the sky, so both edges show.
        "Background2.png": sky((18, 22, 58), (112, 76, 146),
                               [(170, 18, 1, 0.3, (54, 60, 104)), (210, 10, 4, 0.2, (18, 20, 42))]),
    }
    for name, image in images.items():
        with open(os.path.join(GRAPHICS, name), "wb") as f:
            f.write(image.png())
    with open(os.path.join(ROOT, "Data", "Icon.bmp"), "wb") as f:
        f.write(icon().bmp())


if __name__ == "__main__":
    main()
