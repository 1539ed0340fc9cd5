#include "visuals/BonePose.h"

#include <cmath>
#include <vector>

#include "core/Spacial.h"

BoneTransform BoneWorldTransformIn(const Bone& bone, const SpacialTransform& object) {
    // The chain from the bone up to its root (linking never makes a loop of parents), on the
    // stack for any ordinary depth: this runs for every bone of every drawn frame.
    constexpr size_t kShallow = 32;
    const Bone* shallow[kShallow];
    std::vector<const Bone*> deep;
    size_t depth = 0;
    for (const Bone* b = &bone; b; b = b->parent, ++depth) {
        if (depth < kShallow) {
            shallow[depth] = b;
        } else {
            if (deep.empty()) deep.assign(shallow, shallow + kShallow);
            deep.push_back(b);
        }
    }
    const Bone* const* chain = deep.empty() ? shallow : deep.data();

    const float sx = object.scaleX, sy = object.scaleY;
    BoneTransform w;
    for (size_t i = depth; i-- > 0;) {
        const Bone& b = *chain[i];
        if (i == depth - 1) {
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
