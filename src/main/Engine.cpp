/*
 * Hands the default settings path to the EngineState base, which is constructed before the
 * subsystem members.
 */
#include "main/Engine.h"

namespace Orvane {

Engine::Engine(const std::string& defaultSettingsPath) : EngineState(defaultSettingsPath) {}

}  // namespace Orvane
