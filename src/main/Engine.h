#pragma once
// The one object that holds the whole running system.

#include <string>

#include "audio/Audio.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundBank.h"
#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/Input.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "editor/Editor.h"
#include "graphics/Graphics.h"
#include "logging/Logger.h"
#include "physics/Physics.h"
#include "world/RoomManager.h"

namespace Orvane {

class Engine : public EngineState {
public:
    // Registers every area's component kinds and wires the systems together.
    explicit Engine(const std::string& defaultSettingsPath);

    struct RunOptions {
        bool debug = false;  // start in debug mode
        // Tests hand in their own; null means SDL's events, clock and joystick.
        EventSource* events = nullptr;
        TickSource* ticks = nullptr;
        PadSource* pad = nullptr;
    };

    // Start-up, main loop and shutdown. Returns the process exit status: 0 after a normal
    // shutdown, 1 when an error ended the run.
    int Run();
    int Run(const RunOptions& options);

    // Hands the settings' folder prefixes to the subsystems and loads the world, entering its
    // starting room. False, with the reason in error, when there is no world to play: no world
    // file set, one that cannot be read, or one that names no room. A world file that is
    // missing (or none set) gives way to the default settings' world, with a line.
    bool EnterWorld(std::string& error);

    // Every subsystem's global pointer at its member, or all cleared (the engine's last).
    void SetGlobals();
    void ClearGlobals();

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

private:
    void WireModeChanges();
    void FallBackToTheDefaultWorld();
    void StartUp(const RunOptions& options);
    void ShutDown();
    void EndWithError(const std::string& message, const std::string& caller,
                      const std::string& fullPath);
};

}  // namespace Orvane
