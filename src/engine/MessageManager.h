/*
 * Declares an empty class and the global pointer to it.
 */
#pragma once

namespace Orvane {

class MessageManager {
public:
};

extern MessageManager* gMessageManager;

}  // namespace Orvane
