/*
 * Applies one mouse motion at a time to the transform it is given. Both functions add to the
 * present values and keep no state, so a drag is the sum of its motions.
 */
#include "editor/EditorMouse.h"

#include <algorithm>

#include "core/Spacial.h"

namespace Orvane {

void PanOrZoomCamera(SpacialTransform& camera, int dx, int dy, bool zoom, float windowWidth) {
    if (zoom) {
        if (windowWidth <= 0) return;
        // In a 1000 pixel window, 100 pixels to the right add 0.1. Upward motion has a negative
        // dy, so it raises the scale too.
        camera.scaleX = std::max(kMinimumCameraScale,
                                 camera.scaleX + static_cast<float>(dx - dy) / windowWidth);
        camera.scaleY = camera.scaleX;
        return;
    }
    camera.x -= static_cast<float>(dx) * camera.scaleX;
    camera.y -= static_cast<float>(dy) * camera.scaleY;
}

DragKind DragObject(SpacialTransform& object, int dx, int dy, bool scale, bool rotate,
                    bool rightHeld, float cameraScaleX, float cameraScaleY) {
    if (scale) {
        // An object without a size has nothing to scale by.
        if (!rightHeld && object.w != 0 && object.h != 0) {
            // With w 50 and a camera scale of 2, a dx of 10 adds 0.4.
            object.scaleX += cameraScaleX * static_cast<float>(dx) / object.w;
            object.scaleY -= static_cast<float>(dy) / object.h * cameraScaleY;
        }
        return DragKind::Scale;
    }
    if (rotate) {
        if (!rightHeld) object.rotation += 0.1f * static_cast<float>(dy) + static_cast<float>(dx);
        return DragKind::Rotate;
    }
    const float sign = rightHeld ? -1.0f : 1.0f;
    object.x += sign * static_cast<float>(dx) * cameraScaleX;
    object.y += sign * static_cast<float>(dy) * cameraScaleY;
    return DragKind::Move;
}

}  // namespace Orvane
