/*
 * Defines the global ObjectManager pointer, null until other code assigns it.
 */
#include "engine/ObjectManager.h"

namespace Orvane {
ObjectManager* gObjectManager = nullptr;
}
