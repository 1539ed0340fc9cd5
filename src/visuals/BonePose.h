#pragma once
// Where a bone and its image are, composed from the root through the object's transform.

#include "visuals/SkeletonData.h"

struct SpacialTransform;

// Degrees to radians as the animation has always turned them (not pi / 180 at full precision).
constexpr float kBoneDegrees = 0.01745329251f;

struct BoneTransform {
    float x = 0, y = 0;  // offset from the object's position, world units
    float rotation = 0;  // degrees
};

// The bone's world transform from its current pose, composed from its root down (the root
// turned by the object's rotation plus 180 degrees). Recomputed on every call.
BoneTransform BoneWorldTransformIn(const Bone& bone, const SpacialTransform& object);

// Local position and rotation, relative to the object, of the centre of a bone's image that
// shows `attachment` (null: no offset or rotation).
struct BoneImagePlace {
    float x = 0, y = 0;
    float rotation = 0;
};
BoneImagePlace PlaceBoneImage(const BoneTransform& world, const SkinAttachment* attachment,
                              const SpacialTransform& object);
