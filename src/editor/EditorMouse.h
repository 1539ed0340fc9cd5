#pragma once
// How a mouse motion of (dx, dy) window pixels changes the camera and the selected object
// while the editor is open. Both work on committed transforms, which is what the paused room
// draws.

struct SpacialTransform;

namespace Orvane {

constexpr float kMinimumCameraScale = 0.1f;

// Right button held: pans the camera by the motion (at its scale), or with zoom (s held)
// scales it by (dx - dy) / window width, never below kMinimumCameraScale.
void PanOrZoomCamera(SpacialTransform& camera, int dx, int dy, bool zoom, float windowWidth);

enum class DragKind { Move, Scale, Rotate };

// Left button held on a selected object: s scales it (by the motion over its size, at the
// camera's scale), r rotates it, otherwise it moves with the mouse. While the right button is
// held as well, scaling and rotating change nothing and a move goes the other way, so the
// object keeps its place on screen while the camera pans. Returns what the drag was.
DragKind DragObject(SpacialTransform& object, int dx, int dy, bool scale, bool rotate,
                    bool rightHeld, float cameraScaleX, float cameraScaleY);

}  // namespace Orvane
