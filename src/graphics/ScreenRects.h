#pragma once
// Which quads a tiling software rasterizer (llvmpipe) fills by its rectangle path: two triangles
// that make a screen-aligned rectangle over which every attribute changes evenly. A tile that
// only such rectangles touch is shaded by other arithmetic than a tile with any other
// triangle, so a frame may be handed to the driver in parts without changing a pixel only
// when every quad in it is one of these.

#include "graphics/CommandGeometry.h"

namespace Orvane {

// The four corners of a quad in order (its triangles a b c and a c d).
bool IsScreenRect(const PlainVertex* q);
bool IsScreenRect(const TintVertex* q);
bool IsScreenRect(const FlatVertex* q);

// Whether the transform keeps x and y apart (no turn, no skew, no perspective), so that
// quads upright in the world are upright on the screen. Column-major 4 x 4 matrices.
bool KeepsAxes(const float* modelview, const float* projection);

}  // namespace Orvane
