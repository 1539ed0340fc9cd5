/*
 * Answers whether a key has just gone down and hands out the frame's events one by one through a
 * stored cursor.
 */
#include "engine/Input.h"

namespace Orvane {

Input* gInput = nullptr;

bool Input::KeyPressed(int key) const {
    if (key < 0 || key >= kKeyCount) return false;
    return pressedCount[key] != 0 && previousCount[key] == 0;
}

bool Input::NextEvent(InputEvent& out) {
    // The cursor lasts between calls, so a reader that stops early leaves the next one to start
    // midway.
    if (eventCursor_ >= events.size()) {
        eventCursor_ = 0;
        return false;
    }
    out = events[eventCursor_++];
    return true;
}

}  // namespace Orvane
