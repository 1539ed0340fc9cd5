#pragma once
// The presses every menu answers to, read from this frame's keyboard and game pad. A pad
// press counts only while the pad is connected and the window has the focus.

#include <cstdint>

#include "platform/pad/PadSource.h"

namespace Orvane {

namespace MenuKey {
constexpr int Enter = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int W = 119;
constexpr int S = 115;
constexpr int Up = 273;
constexpr int Down = 274;
}  // namespace MenuKey

// Pad button slots of the d-pad, which has no pressed query by mask.
constexpr int kPadIndexB = 1;
constexpr int kPadIndexDpadUp = 10;
constexpr int kPadIndexDpadDown = 11;

bool MenuKeyPressed(int key);
// Connected, focused, and the button (an XInput mask) went down this frame.
bool MenuPadPressed(uint16_t mask);
bool MenuPadIndexPressed(int index);
bool MenuStickPressed(int direction);

// "s", Down, the left stick pushed down or the d-pad down.
bool MenuNextPressed();
// "w", Up, the left stick pushed up or the d-pad up.
bool MenuPreviousPressed();
// Enter or pad A.
bool MenuConfirmPressed();

// The engine's pending pause level (applied by the main loop at the end of the frame).
void SetPendingPauseLevel(int level);

}  // namespace Orvane
