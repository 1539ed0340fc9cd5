#pragma once
// The one object that holds the whole running system.

#include <string>

#include "audio/Audio.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundBank.h"
#include "editor/Editor.h"
#include "engine/Dostep.h"
#include "engine/EngineState.h"
#include "engine/FrameClock.h"
#include "engine/Input.h"
#include "engine/MessageManager.h"
#include "engine/ObjectManager.h"
#include "engine/Window.h"
#include "graphics/Graphics.h"
#include "logging/Logger.h"
#include "physics/Physics.h"
#include "world/RoomManager.h"

namespace Orvane {

class Engine : public EngineState {
public:
    explicit Engine(const std::string& defaultSettingsPath);

    // Start-up, main loop and shutdown; returns when the loop ends.
    void Run();

    // Subsystems, constructed in this order and destroyed in reverse.
    FrameClock frameClock;
    Window window;
    RoomManager roomManager;
    Graphics graphics;
    Input input;
    ObjectManager objectManager;
    MessageManager messageManager;
    Physics physics;
    Audio audio;
    MusicPlayer musicPlayer;
    SoundBank soundBank;
    DostepSequencer sequencer;
    Editor editor;
    Logger logger;
};

}  // namespace Orvane
