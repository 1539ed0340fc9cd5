#pragma once
// Keyboard, mouse and game-pad state polled once per displayed frame.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Orvane {

constexpr int kKeyCount = 323;  // SDL 1.2 key codes 0 to 322

struct InputEvent {
    uint8_t keyboard = 0;  // 1 for key events, 0 for mouse events
    uint8_t down = 0;      // 1 for key-down and mouse-button-down
    int key = 0;           // key code, mouse button number, or -1 for a motion
    int x = 0;
    int y = 0;
};

class Input {
public:
    uint8_t held[kKeyCount] = {};
    int pressedCount[kKeyCount] = {};
    int previousCount[kKeyCount] = {};
    std::vector<InputEvent> events;
    bool clicked = false;
    bool quit = false;
    bool mouseFocus = true;
    bool inputFocus = true;
    bool active = true;
    int mouseX = 0;
    int mouseY = 0;
    bool inputEnabled = true;

    // True when the key went down in this frame's poll. Out-of-range codes are never pressed.
    bool KeyPressed(int key) const;
    // Copies the next event of this frame's list; false (and rewinds) at the end.
    bool NextEvent(InputEvent& out);

private:
    size_t eventCursor_ = 0;
};

extern Input* gInput;

}  // namespace Orvane
