/*
 * Defines the global Window pointer, null until other code assigns it.
 */
#include "engine/Window.h"

namespace Orvane {
Window* gWindow = nullptr;
}
