/*
 * Sets flags and sizes in the engine state and the window for other code to act on; without an
 * engine or window a command does nothing.
 */
#include "core/Commands.h"

#include "core/EngineState.h"
#include "core/Window.h"

namespace Orvane {

void ExitCommand::Execute() {
    if (gEngine) gEngine->running = false;
}

void ToggleDebugCommand::Execute() {
    if (gEngine) gEngine->debug = !gEngine->debug;
}

void ToggleFullscreenCommand::Execute() {
    if (!gWindow) return;
    // Taken from the current mode, not the pending request.
    gWindow->requestedFullscreen = !gWindow->fullscreen;
    gWindow->changeRequested = true;
}

void ChangeResolutionCommand::Execute() {
    if (!gWindow) return;
    gWindow->pendingWidth = width;
    gWindow->pendingHeight = height;
    gWindow->changeRequested = true;
}

}  // namespace Orvane
