/*
 * Defines the global MessageManager pointer, null until other code assigns it.
 */
#include "engine/MessageManager.h"

namespace Orvane {
MessageManager* gMessageManager = nullptr;
}
