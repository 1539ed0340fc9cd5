#pragma once

namespace Orvane {

class Physics {
public:
};

extern Physics* gPhysics;

}  // namespace Orvane
