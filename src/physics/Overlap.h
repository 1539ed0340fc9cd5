#pragma once
// The shape of a body as the physics step tests it, and the overlap rules between shapes.

namespace Orvane {

class Physical;

struct BodyShape {
    int shape = 0;  // PhysicalShape
    float x = 0;    // centre of a point or circle; top-left corner of a box
    float y = 0;
    float w = 0;
    float h = 0;
    float r = 0;  // circle radius
};

// Where the body's shape sits this step, from its Spacial's working transform. The body must
// have a Spacial.
BodyShape ShapeOf(const Physical& body);

// Whether two shapes overlap. Anything involving a tilemap never touches.
bool ShapesTouch(const BodyShape& a, const BodyShape& b);

}  // namespace Orvane
