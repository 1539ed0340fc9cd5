#pragma once

namespace Orvane {

// A constant push on a body, owned by the Physical whose list holds it.
struct Force {
    float x = 0;
    float y = 0;
    bool enabled = true;
    // An acceleration rather than a force: applied the same whatever the body's mass.
    bool ignoresMass = false;
};

}  // namespace Orvane
