#pragma once
// The physics step: moves every Physical body once per fixed step and tells objects when their
// bodies touch. There is no collision response; gameplay reacts to the contact messages.

#include <cstdint>
#include <vector>

#include "physics/Overlap.h"

namespace Orvane {

class Physical;

class Physics {
public:
    // One fixed step: forces, movement, then contact tests between every pair of bodies.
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

    // Scratch for one step only, kept to reuse its storage. The masks sit in arrays of their
    // own because the pair loop reads little else for most pairs.
    std::vector<Physical*> bodies_;
    std::vector<uint32_t> layers_;
    std::vector<uint32_t> collides_;
    std::vector<BodyShape> shapes_;
};

extern Physics* gPhysics;

}  // namespace Orvane
