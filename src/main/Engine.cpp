#include "main/Engine.h"

#include "editor/EditorComponents.h"

namespace Orvane {

Engine::Engine(const std::string& defaultSettingsPath) : EngineState(defaultSettingsPath) {
    RegisterEditorComponents();
    WireModeChanges();
}

// The window knows nothing of the systems that live in its GL context: the engine tells it.
void Engine::WireModeChanges() {
    window.beforeModeChange = [] {
        if (gAudio) gAudio->PauseAll();
    };
    window.afterModeChange = [] {
        if (gGraphics) gGraphics->Init();
        if (gRoomManager) gRoomManager->ReloadTextures();
        if (gAudio) gAudio->ResumeAll();
    };
}

}  // namespace Orvane
