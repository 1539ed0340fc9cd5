#pragma once
// The physics step: moves every Physical body once per fixed step and tells objects when their
// bodies touch. There is no collision response; gameplay reacts to the contact messages.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "physics/Overlap.h"

namespace Orvane {

class Physical;

class Physics {
public:
    // False tests every pair of bodies, which the broad phase must match (for comparison).
    bool broadPhase = true;

    // One fixed step: forces, movement, then contact tests. Every pair is tested as if all
    // were, in the same order; the broad phase only skips pairs that can't produce a message
    // (apart, and not in contact before).
    void Update();

    // Tells `told` about `other`: updates told's contact set and posts ContactBegin,
    // ContactStay or ContactEnd from other's body to told's object.
    void ReportContact(Physical& told, Physical& other, bool touching);

    // Drops the step's scratch storage. Between steps nothing else is kept here: contacts live
    // in the bodies.
    void Clear();

    // Takes a body that is going away out of every live body's contact set, without a message.
    static void ForgetBody(uint64_t serial);

private:
    void GatherBodies(int pauseLevel, float h);
    void MoveBodies(float h);
    void TestPairs();
    void TestEveryPair();
    void TestPair(size_t i, size_t j);
    // The pairs that can produce a message: bounds that meet, and bodies already in contact.
    void CollectCandidates();
    void AddContactPairs();

    // Scratch for one step only, kept to reuse its storage. The masks sit in arrays of their
    // own because the pair loop reads little else for most pairs.
    std::vector<Physical*> bodies_;
    std::vector<uint32_t> layers_;
    std::vector<uint32_t> collides_;
    std::vector<BodyShape> shapes_;
    // Broad phase scratch: each shape's bounds, bodies in order of their left edge, bodies
    // whose bounds are not finite, body order by serial, and the candidate pairs as
    // (first << 32 | second).
    struct Bounds {
        float left, right, top, bottom;
    };
    std::vector<Bounds> bounds_;
    std::vector<uint32_t> sweep_;
    std::vector<uint32_t> wild_;
    std::vector<std::pair<uint64_t, uint32_t>> bySerial_;
    std::vector<uint64_t> pairs_;
};

extern Physics* gPhysics;

}  // namespace Orvane
