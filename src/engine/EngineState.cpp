/*
 * Defines the global engine pointer, initially null; the constructor ignores its string and both
 * saves do nothing.
 */
#include "engine/EngineState.h"

namespace Orvane {

EngineState* gEngine = nullptr;

EngineState::EngineState(const std::string&) {}
void EngineState::SaveSettings() {}
void EngineState::SaveProgress() {}

}  // namespace Orvane
