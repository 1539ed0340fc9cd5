/*
 * Declares an empty class and the global pointer to it.
 */
#pragma once

namespace Orvane {

class ObjectManager {
public:
};

extern ObjectManager* gObjectManager;

}  // namespace Orvane
