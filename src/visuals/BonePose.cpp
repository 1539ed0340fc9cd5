#include "visuals/BonePose.h"

#include <cmath>
#include <vector>

#include "engine/Spacial.h"

BoneTransform BoneWorldTransformIn(const Bone& bone, const SpacialTransform& object) {
    // Root first; linking never makes a loop of parents.
    std::vector<const Bone*> chain;
    for (const Bone* b = &bone; b; b = b->parent)
        chain.push_back(b);

    const float sx = object.scaleX, sy = object.scaleY;
    BoneTransform w;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Bone& b = **it;
        if (it == chain.rbegin()) {
            const float turn = object.rotation + 180;
            const float theta = turn * kBoneDegrees;
            const float c = std::cos(theta), s = std::sin(theta);
            w.x = sx * (b.x * c - b.y * s);
            w.y = -sy * (b.y * c + b.x * s);
            w.rotation = b.rotation + turn;
        } else {
            const float theta = w.rotation * kBoneDegrees;
            const float c = std::cos(theta), s = std::sin(theta);
            w.x += sx * (b.x * c - b.y * s);
            w.y -= sy * (b.x * s + b.y * c);
            w.rotation += b.rotation;
        }
    }
    return w;
}

BoneImagePlace PlaceBoneImage(const BoneTransform& world, const SkinAttachment* attachment,
                              const SpacialTransform& object) {
    const float ax = attachment ? attachment->x : 0;
    const float ay = attachment ? attachment->y : 0;
    const float ar = attachment ? attachment->rotation : 0;
    const float theta = world.rotation * kBoneDegrees;
    const float c = std::cos(theta), s = std::sin(theta);
    const float sx = object.scaleX, sy = object.scaleY;
    BoneImagePlace place;
    place.x = (c * ax - s * ay) * sx + world.x;
    place.y = world.y - (c * ay + s * ax) * sy;
    float r = world.rotation + ar;
    // The renderer turns the other way round unless exactly one axis is mirrored.
    if ((sx < 0) != (sy > 0)) r = -r;
    place.rotation = r - object.rotation;
    return place;
}
