#!/usr/bin/env python3
"""Checks that the texture sections the shipped XML names show whole pictures.

The renderer maps a section onto its image by dividing the section's position and size by
"imageSize" on both axes, whatever the image's own width and height: an image narrower or
shorter than imageSize is stretched to it. A section whose edge falls inside the covered part
of the picture cuts it there, and the sprite shows a hard line along that edge. So for every
"texture" with an image, a section size and an imageSize, each edge of the section, mapped
onto the image, must lie on the image's border or where the picture is (almost) clear on one
side of it.
Animated sheets step their section by whole frames, so the first frame stands for the rest.
Prints one line per cut edge and exits 1 when any is found.
Standard library only. Run from anywhere: python3 tools/check_sections.py"""

import glob
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_images import GRAPHICS  # noqa: E402
from make_menus import XML, read_png  # noqa: E402

# Coverage (0..255) up to which a texel counts as clear: soft edges fade to nearly nothing.
CLEAR = 24


def point(element, key):
    found = element.find("Property[@key='%s']" % key)
    if found is None:
        return None
    try:
        return tuple(float(found.find("Property[@key='%s']" % k).text) for k in ("x", "y"))
    except (AttributeError, TypeError, ValueError):
        return None


def value(element, key):
    found = element.find("Property[@key='%s']" % key)
    try:
        return found.text.strip()
    except AttributeError:
        return None


def cut_edges(picture, size, position, section):
    """The section edges (named) that cut through the picture: covered texels on both sides."""
    width, height, data = picture

    def covered(x, y):
        return data[(y * width + x) * 4 + 3] > CLEAR

    left = position[0] / size * width
    right = (position[0] + section[0]) / size * width
    top = position[1] / size * height
    bottom = (position[1] + section[1]) / size * height
    rows = range(max(0, int(top)), min(height, int(bottom + 0.999)))
    columns = range(max(0, int(left)), min(width, int(right + 0.999)))
    cuts = []
    # (name, the texel line just inside the edge, the one just outside, across a column?)
    for name, at, column in (("left", left, True), ("right", right, True), ("top", top, False),
                             ("bottom", bottom, False)):
        outward = name in ("left", "top")
        inside = int(round(at)) if outward else int(round(at)) - 1
        outside = inside - 1 if outward else inside + 1
        limit = width if column else height
        if not (0 <= inside < limit and 0 <= outside < limit):
            continue  # on or past the image's border: nothing beyond it to cut
        across = rows if column else columns
        if any(covered(inside, k) and covered(outside, k) if column else
               covered(k, inside) and covered(k, outside) for k in across):
            cuts.append("%s (between texel %s %d and %d of %d)" % (
                name, "columns" if column else "rows", min(inside, outside),
                max(inside, outside), limit))
    return cuts


def main():
    pictures, failures = {}, []
    for path in sorted(glob.glob(os.path.join(XML, "**", "*.xml"), recursive=True)):
        try:
            # The lists of archetypes and components hold several top elements.
            with open(path, encoding="utf-8") as f:
                root = ET.fromstring("<file>" + f.read().split("?>", 1)[-1] + "</file>")
        except (ET.ParseError, OSError) as e:
            failures.append("%s: does not read as XML (%s)" % (path, e))
            continue
        for texture in root.iter("Property"):
            if texture.get("key") != "texture":
                continue
            image, size = value(texture, "image"), value(texture, "imageSize")
            section = point(texture, "sectionSize")
            if not image or not size or not section:
                continue
            if image not in pictures:
                pictures[image] = read_png(os.path.join(GRAPHICS, image))
            if not pictures[image]:
                continue
            position = point(texture, "sectionPosition") or (0.0, 0.0)
            for cut in cut_edges(pictures[image], float(size), position, section):
                failures.append("%s: the section of %s (imageSize %s, size %g x %g) cuts the "
                                "picture at its %s edge" % (os.path.relpath(path, XML), image,
                                                             size, section[0], section[1], cut))
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
