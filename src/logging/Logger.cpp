#include "logging/Logger.h"

namespace Orvane {
Logger* gLogger = nullptr;
}
