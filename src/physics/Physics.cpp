#include "physics/Physics.h"

namespace Orvane {
Physics* gPhysics = nullptr;
}
