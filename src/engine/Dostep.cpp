/*
 * Defines the global sequencer pointer, null until other code sets it.
 */
#include "engine/Dostep.h"

namespace Orvane {
DostepSequencer* gSequencer = nullptr;
}
