#pragma once
// Where GL draws in the window. Filled primitives go through a viewport twice the window's
// size, centred on it, with a projection of half the scale: every window coordinate comes out
// bit for bit as through the window's own viewport, but geometry that reaches a little past
// the window's edge is no longer clipped into new polygons. The rasterizer cuts it at the
// framebuffer's edge; a driver that clips on the CPU would otherwise send every vertex near a
// clipped one down its slow path. Lines keep the window's own viewport: a clipped line is
// stepped from where it was cut, so its pixels depend on the clip.

namespace Orvane {

struct ViewRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// An orthographic projection's bounds, as glOrtho takes them.
struct OrthoBounds {
    double left = 0, right = 0, bottom = 0, top = 0;
};

struct WindowView {
    ViewRect filledViewport, lineViewport;
    OrthoBounds filledOrtho, lineOrtho;
    bool margin = false;  // the two differ

    // A window of the given pixel size showing the given area. The margin needs even pixel
    // sizes (its origin is half the window off) and twice the size within the driver's limit.
    static WindowView For(int pixelWidth, int pixelHeight, float width, float height,
                          int maxViewportWidth, int maxViewportHeight);

    void ApplyFilled() const;
    void ApplyLines() const;
};

}  // namespace Orvane
