// Start-up, the frame loop and shutdown of the engine, and the error path.

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/Error.h"
#include "main/Engine.h"
#include "main/EngineServices.h"

namespace Orvane {

void Engine::SetGlobals() {
    gEngine = this;
    gFrameClock = &frameClock;
    gWindow = &window;
    gRoomManager = &roomManager;
    gGraphics = &graphics;
    gInput = &input;
    gObjectManager = &objectManager;
    gMessageManager = &messageManager;
    gPhysics = &physics;
    gAudio = &audio;
    gMusicPlayer = &musicPlayer;
    gSoundBank = &soundBank;
    gSequencer = &sequencer;
    gEditor = &editor;
    gLogger = &logger;
}

void Engine::ClearGlobals() {
    gFrameClock = nullptr;
    gWindow = nullptr;
    gRoomManager = nullptr;
    gGraphics = nullptr;
    gInput = nullptr;
    gObjectManager = nullptr;
    gMessageManager = nullptr;
    gPhysics = nullptr;
    gAudio = nullptr;
    gMusicPlayer = nullptr;
    gSoundBank = nullptr;
    gSequencer = nullptr;
    gEditor = nullptr;
    gLogger = nullptr;
    if (gEngine == this) gEngine = nullptr;
}

int Engine::Run() {
    return Run(RunOptions{});
}

int Engine::Run(const RunOptions& options) {
    gEngine = this;
    // TODO(wire): Logger::Start once logging lands
    try {
        StartUp(options);
        SdlTickSource ticks;
        EngineServices services;
        MainLoop loop(*this, frameClock, input, ticks, services);
        loop.Begin();
        loop.Run();
        ShutDown();
    } catch (const Error& e) {
        EndWithError(e.Message(), e.Caller(), e.FullPath());
        return 1;
    } catch (const std::exception& e) {
        EndWithError(e.what(), "Engine::Run", "");
        return 1;
    }
    return 0;
}

void Engine::StartUp(const RunOptions& options) {
    SetGlobals();
    windowedWidth = width;
    windowedHeight = height;
    editorOpen = false;

    std::srand(SDL_GetTicks());
    // TODO(wire): Logger::Start (second call) once logging lands

    if (fps == 0) {
        std::fprintf(stderr, "glimmets: the fps setting is 0; running at 60\n");
        fps = 60;
    }
    frameClock = FrameClock{};
    frameClock.fps = fps;
    frameClock.frameStart = SDL_GetTicks();
    frameClock.dt = frameClock.lastDt = frameClock.FrameTime();
    debug = options.debug;

    window.Init();
    // TODO(wire): Graphics::Init once render lands
    // TODO(wire): Audio::Init and MusicPlayer::SetOn(true) once audio lands
    input.Init();
    // TODO(wire): RoomManager::Init once rooms lands

    graphics.graphicsFolder = graphicsFolder;
    // TODO(wire): Audio::audioFolder once audio lands
    objectManager.xmlFolder = xmlFolder;
    // TODO(wire): RoomManager::LoadWorld(worldFile, ...) once rooms lands
    // TODO(wire): Logger::QueueEvent("Game:Started") and SendEvents once logging lands
}

void Engine::ShutDown() {
    // TODO(wire): RoomManager::Shutdown once rooms lands
    gPhysics = nullptr;
    gObjectManager = nullptr;
    messageManager.Shutdown();
    gInput = nullptr;
    input.Shutdown();
    gMusicPlayer = nullptr;
    // TODO(wire): Audio::Shutdown once audio lands
    gAudio = nullptr;
    gSoundBank = nullptr;
    gGraphics = nullptr;
    window.Shutdown();
    editor.Close();
    // TODO(wire): Logger::Finish once logging lands
    SaveSettings();
    ClearGlobals();
}

void Engine::EndWithError(const std::string& message, const std::string& caller,
                          const std::string& fullPath) {
    std::fprintf(stderr, "glimmets: error: %s", message.c_str());
    if (!caller.empty()) std::fprintf(stderr, " (in %s)", caller.c_str());
    if (!fullPath.empty()) std::fprintf(stderr, " [%s]", fullPath.c_str());
    std::fprintf(stderr, "\n");
    // Each step stands alone: a failure here must not keep the settings from being saved.
    try {
        // TODO(wire): RoomManager::Shutdown (stops and joins the loader) once rooms lands
        // TODO(wire): Logger::WriteErrorLog when logging is on, once logging lands
        window.Shutdown();
        editor.Close();
        // TODO(wire): Logger::Finish once logging lands
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glimmets: error while shutting down: %s\n", e.what());
    }
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glimmets: the settings could not be saved: %s\n", e.what());
    }
    ClearGlobals();
}

}  // namespace Orvane
