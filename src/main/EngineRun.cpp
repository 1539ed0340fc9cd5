// Start-up, the frame loop and shutdown of the engine, and the error path.

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "core/Error.h"
#include "core/TextFile.h"
#include "main/Engine.h"
#include "main/EngineServices.h"

namespace Orvane {

// The pointers lead to members of this engine, so they hold only as long as it lives; ShutDown and
// EndWithError both finish with ClearGlobals.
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
    // Checked, so that ending this engine does not take gEngine from another one.
    if (gEngine == this) gEngine = nullptr;
}

int Engine::Run() {
    return Run(RunOptions{});
}

int Engine::Run(const RunOptions& options) {
    gEngine = this;
    logger.Start();
    int status = 0;
    // Start-up, loop and shutdown share one try block, so an error in ShutDown, too, goes through
    // EndWithError and gives status 1.
    try {
        StartUp(options);
        // Used only when the options bring no tick source; declared before the loop so that it
        // outlives it.
        SdlTickSource sdlTicks;
        EngineServices services;
        MainLoop loop(*this, frameClock, input, options.ticks ? *options.ticks : sdlTicks,
                      services);
        loop.Begin();
        loop.Run();
        ShutDown();
    } catch (const Error& e) {
        EndWithError(e.Message(), e.Caller(), e.FullPath());
        status = 1;
    } catch (const std::exception& e) {
        EndWithError(e.what(), "Engine::Run", "");
        status = 1;
    }
    input.SetSources(nullptr, nullptr);  // the caller's sources may not outlive the run
    return status;
}

void Engine::StartUp(const RunOptions& options) {
    // Comes before the Init calls, so that code they run finds the global pointers set.
    SetGlobals();
    windowedWidth = width;
    windowedHeight = height;
    editorOpen = false;

    std::srand(SDL_GetTicks());
    logger.Start();

    if (fps == 0) {
        std::fprintf(stderr, "glimmets: the fps setting is 0; running at 60\n");
        fps = 60;
    }
    // A new clock drops what an earlier run left in it. The rate is put in, with a 0 already
    // replaced by 60, before the frame time is asked for.
    frameClock = FrameClock{};
    frameClock.fps = fps;
    frameClock.frameStart = SDL_GetTicks();
    frameClock.dt = frameClock.lastDt = frameClock.FrameTime();
    debug = options.debug;

    window.Init();
    graphics.Init();
    audio.Init();
    musicPlayer.SetOn(true);
    input.SetSources(options.events, options.pad);
    input.Init();
    roomManager.Init();

    std::string worldError;
    // The error is caught in Run, which ends with status 1. The start event below is queued only
    // once there is a world, so a failed start does not report a started game.
    if (!EnterWorld(worldError))
        throw Error("no world to play: " + worldError, "Engine::StartUp",
                    ResolvePath(xmlFolder, worldFile));
    logger.QueueEvent(DesignEvent("Game:Started"));
    logger.SendEvents();
}

namespace {

bool IsAFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

void Engine::FallBackToTheDefaultWorld() {
    const std::string world = ResolvePath(xmlFolder, worldFile);
    const std::string other = ResolvePath(fallback.xmlFolder, fallback.worldFile);
    // Nothing changes when the set world exists, when the defaults name none or the same one, or
    // when theirs is missing too; EnterWorld then goes on with what was set.
    if (IsAFile(world) || fallback.worldFile.empty() || other == world || !IsAFile(other)) return;
    if (worldFile.empty())
        std::fprintf(stderr,
                     "glimmets: the settings name no world; %s of the default settings is played\n",
                     other.c_str());
    else
        std::fprintf(stderr,
                     "glimmets: the world %s is missing; %s of the default settings is played\n",
                     world.c_str(), other.c_str());
    // Folder and file change together, since the file is resolved against the folder.
    xmlFolder = fallback.xmlFolder;
    worldFile = fallback.worldFile;
}

bool Engine::EnterWorld(std::string& error) {
    // Has to run before the folders are handed on, because it may replace xmlFolder, which is
    // passed to objectManager below.
    FallBackToTheDefaultWorld();
    graphics.graphicsFolder = graphicsFolder;
    audio.audioFolder = audioFolder;
    objectManager.xmlFolder = xmlFolder;
    // A window with nothing in it would wait for ever.
    if (worldFile.empty()) {
        error = "no world file is set (the setting loadXML is empty)";
        return false;
    }
    if (!roomManager.LoadWorld(worldFile, -1, &error)) return false;
    if (roomManager.rooms.empty()) {
        error = ResolvePath(xmlFolder, worldFile) + ": names no room to play";
        return false;
    }
    return true;
}

// Takes the system down step by step and clears pointers on the way, so that code testing one
// skips a subsystem that is gone. gAudio is cleared only after audio.Shutdown, gInput before
// input.Shutdown; the pointers not named here stay set until ClearGlobals. The log is finished and
// the settings are saved while gLogger and gEngine still stand.
void Engine::ShutDown() {
    roomManager.Shutdown();
    gPhysics = nullptr;
    gObjectManager = nullptr;
    messageManager.Shutdown();
    gInput = nullptr;
    input.Shutdown();
    gMusicPlayer = nullptr;
    audio.Shutdown();
    gAudio = nullptr;
    gSoundBank = nullptr;
    gGraphics = nullptr;
    window.Shutdown();
    editor.Close();
    logger.Finish();
    SaveSettings();
    ClearGlobals();
}

void Engine::EndWithError(const std::string& message, const std::string& caller,
                          const std::string& fullPath) {
    std::fprintf(stderr, "glimmets: error: %s", message.c_str());
    if (!caller.empty()) std::fprintf(stderr, " (in %s)", caller.c_str());
    if (!fullPath.empty()) std::fprintf(stderr, " [%s]", fullPath.c_str());
    std::fprintf(stderr, "\n");
    // Each step stands alone: one that fails must not keep the loader from being stopped or
    // the settings from being saved.
    auto attempt = [](const char* what, auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glimmets: %s failed after the error: %s\n", what, e.what());
        }
    };
    // The loader goes first: it may still be reading files and reporting on them.
    attempt("stopping the loader", [&] { roomManager.Shutdown(); });
    // Written before the log is finished further down; the logging setting decides whether there
    // is one.
    attempt("writing the error log", [&] {
        if (logging) logger.WriteErrorLog(message, caller, fullPath);
    });
    attempt("closing the window", [&] { window.Shutdown(); });
    attempt("closing the editor", [&] { editor.Close(); });
    attempt("finishing the log", [&] { logger.Finish(); });
    attempt("saving the settings", [&] { SaveSettings(); });
    // Last, since the steps above may still use the globals.
    ClearGlobals();
}

}  // namespace Orvane
