#pragma once
// Keyboard, mouse and game-pad state polled once per displayed frame. A press is seen by the
// code before the first fixed step of the frame and by that step only.

#include <SDL/SDL_events.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "core/Commands.h"
#include "core/Gamepad.h"
#include "core/Provided.h"
#include "platform/pad/PadSource.h"

namespace Orvane {

constexpr int kKeyCount = 323;  // SDL 1.2 key codes 0 to 322

struct InputEvent {
    uint8_t keyboard = 0;  // 1 for key events, 0 for mouse events
    uint8_t down = 0;      // 1 for key-down and mouse-button-down
    int key = 0;           // key code, mouse button number, or -1 for a motion
    int x = 0;
    int y = 0;
};

// Where the input system's events come from: SDL's queue, or a script in tests and headless
// runs.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual void Pump() {}
    virtual bool Poll(SDL_Event& out) = 0;
};

class SdlEventSource : public EventSource {
public:
    void Pump() override;
    bool Poll(SDL_Event& out) override;
};

class ScriptedEventSource : public EventSource {
public:
    std::deque<SDL_Event> queue;
    bool Poll(SDL_Event& out) override;

    void KeyDown(int key);
    void KeyUp(int key);
    void Tap(int key) {
        KeyDown(key);
        KeyUp(key);
    }
    void MouseMotion(int x, int y);
    void MouseButton(int button, bool down, int x, int y);
    void Focus(uint8_t stateBits, bool gain);
    void Quit();
};

// Told after every poll that finds a key held (the caps lock aside): the logger's idle clock
// installs itself.
class ActivityListener {
public:
    virtual ~ActivityListener() = default;
    virtual void NoteActivity() = 0;
};

using ActivityHook = Provided<ActivityListener>;

class Input {
public:
    Gamepad gamepad;
    std::map<int, int> keyMap;  // key code to command slot
    std::unique_ptr<ICommand> commands[kKeyCount];
    std::vector<InputEvent> events;  // this frame's, in arrival order
    uint8_t held[kKeyCount] = {};
    int pressedCount[kKeyCount] = {};
    int previousCount[kKeyCount] = {};
    bool clicked = false;
    bool quit = false;
    bool mouseFocus = true;
    bool inputFocus = true;
    bool active = true;
    int mouseX = 0;
    int mouseY = 0;
    bool inputEnabled = true;

    // Without a source the input reads SDL's queue and SDL's joystick 0.
    explicit Input(EventSource* events = nullptr, PadSource* pad = nullptr);
    void SetSources(EventSource* events, PadSource* pad);

    void Init();
    void Poll();
    void EndStep();
    // Deletes the key commands and zeroes the pad.
    void Shutdown();

    // True when the key went down in this frame's poll. Out-of-range codes are never pressed.
    bool KeyPressed(int key) const;
    bool Held(int key) const { return key >= 0 && key < kKeyCount && held[key] != 0; }
    // Copies the next event of this frame's list; false (and rewinds) at the end.
    bool NextEvent(InputEvent& out);
    // The window is in front and not minimised.
    bool HasFocus() const { return inputFocus && active; }
    // Puts a command in the key's own slot.
    void Bind(int key, std::unique_ptr<ICommand> command);

private:
    void HandleEvent(const SDL_Event& e);
    void HandleActive(const SDL_ActiveEvent& e);
    void KeyDownEvent(int key);

    SdlEventSource sdlEvents_;
    SdlPadSource sdlPad_;
    EventSource* source_;
    size_t eventCursor_ = 0;
};

extern Input* gInput;

}  // namespace Orvane
