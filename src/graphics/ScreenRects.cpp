#include "graphics/ScreenRects.h"

namespace Orvane {

namespace {

// The rasterizer compares the corners exactly, so the checks are exact too.
template <class V>
bool Upright(const V* q) {
    const bool tall = q[0].x == q[1].x && q[2].x == q[3].x && q[0].y == q[3].y && q[1].y == q[2].y;
    const bool wide = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
    // A quad of no area is not drawn at all.
    return (tall || wide) && q[0].x != q[2].x && q[0].y != q[2].y;
}

// An attribute at the corners a b c d changes evenly when opposite edges change it alike.
bool Even(float a, float b, float c, float d) {
    return a - d == b - c && a - b == d - c;
}

// Colours pass through clamping on the way, so only a colour that does not change counts.
bool Same(float a, float b, float c, float d) {
    return a == b && b == c && c == d;
}

}  // namespace

bool IsScreenRect(const PlainVertex* q) {
    return Upright(q) && Even(q[0].u, q[1].u, q[2].u, q[3].u) &&
           Even(q[0].v, q[1].v, q[2].v, q[3].v);
}

bool IsScreenRect(const TintVertex* q) {
    return Upright(q) && Even(q[0].u, q[1].u, q[2].u, q[3].u) &&
           Even(q[0].v, q[1].v, q[2].v, q[3].v) && Same(q[0].r, q[1].r, q[2].r, q[3].r) &&
           Same(q[0].g, q[1].g, q[2].g, q[3].g) && Same(q[0].b, q[1].b, q[2].b, q[3].b) &&
           Same(q[0].a, q[1].a, q[2].a, q[3].a) &&
           Same(q[0].alpha, q[1].alpha, q[2].alpha, q[3].alpha);
}

bool IsScreenRect(const FlatVertex* q) {
    return Upright(q) && Same(q[0].r, q[1].r, q[2].r, q[3].r) &&
           Same(q[0].g, q[1].g, q[2].g, q[3].g) && Same(q[0].b, q[1].b, q[2].b, q[3].b);
}

bool KeepsAxes(const float* modelview, const float* projection) {
    // Each of x, y and w may depend only on itself and the translation: then so does their
    // product, to the bit, and corners that share an x or a y still share it on the screen.
    for (const float* m : {modelview, projection}) {
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11}) {
            if (m[i] != 0) return false;
        }
    }
    return true;
}

}  // namespace Orvane
