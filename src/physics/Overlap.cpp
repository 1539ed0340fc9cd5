#include "physics/Overlap.h"

#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "physics/Physical.h"

namespace Orvane {

namespace {

bool BoxesTouch(const BodyShape& a, const BodyShape& b) {
    // Open intervals: boxes that only share an edge do not touch.
    return b.x < a.x + a.w && a.x < b.x + b.w && b.y < a.y + a.h && a.y < b.y + b.h;
}

bool PointInBox(const BodyShape& p, const BodyShape& box) {
    return box.x <= p.x && p.x <= box.x + box.w && box.y <= p.y && p.y <= box.y + box.h;
}

bool CircleTouchesBox(const BodyShape& c, const BodyShape& box) {
    return CircleOverlapsBox(c.x, c.y, c.r, box.x, box.y, box.w, box.h);
}

bool CirclesTouch(const BodyShape& a, const BodyShape& b) {
    return WithinRadius(a.x, a.y, a.r + b.r, b.x, b.y);
}

bool CircleTouchesPoint(const BodyShape& c, const BodyShape& p) {
    return WithinRadius(c.x, c.y, c.r, p.x, p.y);
}

}  // namespace

BodyShape ShapeOf(const Physical& body) {
    const Spacial& s = *body.spacial;
    BodyShape out;
    out.shape = body.shape;
    out.w = body.width;
    out.h = body.height;
    out.r = body.width / 2;
    if (body.shape == kShapeBox || body.shape == kShapeTilemap) {
        // The Spacial offset is the point of the image at the object's position, so this lines
        // the box up with the image's top-left corner.
        out.x = s.working.x - s.working.offsetX + body.offsetX;
        out.y = s.working.y - s.working.offsetY + body.offsetY;
    } else {
        out.x = s.working.x + body.offsetX;
        out.y = s.working.y + body.offsetY;
    }
    return out;
}

bool ShapesTouch(const BodyShape& a, const BodyShape& b) {
    // Tilemaps have no test, and a shape number that gameplay code set out of range has none.
    auto testable = [](int shape) { return shape >= kShapePoint && shape <= kShapeCircle; };
    if (!testable(a.shape) || !testable(b.shape)) return false;
    switch (a.shape * 3 + b.shape) {
        case kShapePoint * 3 + kShapeBox:
            return PointInBox(a, b);
        case kShapePoint * 3 + kShapeCircle:
            return CircleTouchesPoint(b, a);
        case kShapeBox * 3 + kShapePoint:
            return PointInBox(b, a);
        case kShapeBox * 3 + kShapeBox:
            return BoxesTouch(a, b);
        case kShapeBox * 3 + kShapeCircle:
            return CircleTouchesBox(b, a);
        case kShapeCircle * 3 + kShapePoint:
            return CircleTouchesPoint(a, b);
        case kShapeCircle * 3 + kShapeBox:
            return CircleTouchesBox(a, b);
        case kShapeCircle * 3 + kShapeCircle:
            return CirclesTouch(a, b);
        default:  // two points never touch
            return false;
    }
}

}  // namespace Orvane
