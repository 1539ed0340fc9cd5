/*
 * Merges stick and keys into one direction, so a half-pushed stick steers as strongly as a key:
 * (0.3, 0.4) becomes (0.6, 0.8).
 */
#include "gameplay/TempInput.h"

#include <cmath>

#include "core/Input.h"
#include "gameplay/GameplayComponents.h"

namespace Orvane {

namespace {

float SixDecimals(float v) {
    // Rounds to the nearest step, for negative values too: -0.70710678 becomes -0.707107.
    return static_cast<float>(std::floor(static_cast<double>(v) * 1000000.0 + 0.5) / 1000000.0);
}

}  // namespace

Point GetMovementInput() {
    Point v;
    if (!gInput) return v;
    if (gInput->gamepad.connected && gInput->HasFocus()) gInput->gamepad.LeftStick(v.x, v.y);
    if (gInput->Held('a')) v.x = -1;
    if (gInput->Held('d')) v.x = 1;
    if (gInput->Held('w')) v.y = -1;
    if (gInput->Held('s')) v.y = 1;
    const double length =
        std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
    // Skipped for zero input, which would otherwise divide by zero. Keys w and d together give
    // (0.707107, -0.707107).
    if (length != 0) {
        v.x = static_cast<float>(v.x / length);
        v.y = static_cast<float>(v.y / length);
    }
    v.x = SixDecimals(v.x);
    v.y = SixDecimals(v.y);
    return v;
}

Component* MakeTempInput() {
    return new TempInput;
}

}  // namespace Orvane
