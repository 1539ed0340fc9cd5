#pragma once
// The movement input the gameplay shares, and the marker that says an object steers by it.

#include "core/Component.h"
#include "core/VectorMath.h"

namespace Orvane {

// The left stick (while a pad is connected and the window has focus), overridden per axis by
// the keys a/d and w/s (d wins over a, s over w); of unit length or zero, y growing downward,
// each component rounded to six decimals.
Point GetMovementInput();

}  // namespace Orvane

// Marker: the Player looks it up before it asks for the movement input.
class TempInput : public Orvane::Component {
public:
    std::string Name() const override { return "TempInput"; }
};
