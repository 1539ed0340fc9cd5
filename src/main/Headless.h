#pragma once
// Deterministic runs of the game without a window or real time: N frames of exactly one fixed
// step each, with key presses scripted per frame. For gameplay tests and `glimmets --steps`.

#include <map>
#include <string>
#include <vector>

#include "core/FrameClock.h"
#include "core/Input.h"
#include "main/EngineServices.h"
#include "main/MainLoop.h"
#include "platform/audio/SoundSystem.h"
#include "platform/pad/PadSource.h"
#include "world/ResourceStore.h"

namespace Orvane {

class Engine;

// Images are decoded and handed over as usual but never reach GL. Each gets a stand-in name of
// its own, so what the renderer would be given (a sprite's texture, the post-pass palettes)
// can be told apart.
class HeadlessBackend : public ResourceBackend {
public:
    void UploadPending(ResourceStore& store) override;
    unsigned CreateTexture(SDL_Surface* rgba, bool is3D) override;
    void DeleteTexture(unsigned glName) override;

private:
    unsigned lastName_ = 0;
};

// Key events by frame. Text form: entries separated by ',', ';' or new lines, each
// "FRAME down|up|tap KEY", FRAME counted from 0, KEY an SDL key name ("space", "left",
// "right shift", "f1"), a single character ("a", "7", "`") or a key code of two or three
// digits. Example: "0 down right, 30 up right, 31 tap space".
class KeyScript {
public:
    struct KeyAction {
        int key = 0;
        enum Kind { Down, Up, Tap } kind = Tap;
    };
    std::map<int, std::vector<KeyAction>> byFrame;

    // False with a message naming the faulty entry; the script is left unchanged then.
    bool Parse(const std::string& text, std::string& error);
    void Add(int frame, int key, KeyAction::Kind kind) { byFrame[frame].push_back({key, kind}); }
    // Queues the frame's events into the source.
    void Feed(int frame, ScriptedEventSource& source) const;
};

// SDL 1.2 key code for a key name, a single character or a decimal code; -1 if none.
int KeyCodeFromName(const std::string& name);

class HeadlessRun {
public:
    explicit HeadlessRun(Engine& engine);
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;
    ~HeadlessRun();

    // Sets the engine up without window, GL, sound device or real time, loads the world file
    // of the settings and enters the room named (the world's starting room when empty).
    // False, with a line on stderr, when the world cannot be loaded or the room is not in it.
    bool Start(const std::string& room = std::string());
    // Runs n frames; the loop's own debug keys and pause still apply. Returns the number of
    // fixed steps run. Stops early when the game ends itself.
    int RunSteps(int n, const KeyScript& script = KeyScript());
    // Shuts the subsystems down; the per-user settings file is not written.
    void Stop();

    int frame = 0;  // frames run so far
    // Where sound goes; a test may open SDL's device (its disk driver, say) instead.
    SoundSystem::Output audioOutput = SoundSystem::Output::Null;
    ScriptedEventSource events;
    FakePadSource pad;
    ManualTickSource ticks;
    HeadlessServices services;

    Engine& engine() { return engine_; }
    MainLoop& loop() { return loop_; }

private:
    Engine& engine_;
    HeadlessBackend backend_;
    MainLoop loop_;
    bool started_ = false;
};

}  // namespace Orvane
