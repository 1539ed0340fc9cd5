/*
 * Defines the global frame clock pointer, null until other code sets it.
 */
#include "engine/FrameClock.h"

namespace Orvane {
FrameClock* gFrameClock = nullptr;
}
