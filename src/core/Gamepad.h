#pragma once
// State of game pad 0: buttons that went down this frame, the left stick as four menu
// directions, and the stick position with its dead zone. Polled once per frame by the input
// system and rolled after every fixed step.

#include <cstdint>

#include "platform/pad/PadSource.h"

namespace Orvane {

class Gamepad {
public:
    static constexpr int kButtonCount = 16;
    static constexpr int kNoButton = 16;  // index of masks without a button slot
    static constexpr int kDeadZone = 8688;
    static constexpr float kStickThreshold = 10000.0f;
    enum Direction { Up = 0, Down = 1, Right = 2, Left = 3 };

    bool connected = false;
    int held[kButtonCount] = {};      // polls the button was down in since the last roll
    int previous[kButtonCount] = {};  // down at a roll; cleared by a poll that sees it up
    uint8_t stick[4] = {};
    uint8_t stickPrevious[4] = {};

    // With no source the pad reads as not connected.
    explicit Gamepad(PadSource* source = nullptr) : source_(source) {}
    void SetSource(PadSource* source) { source_ = source; }

    // Reads pad 0 for this frame's Poll; false (and connected = false) when there is none.
    bool Read();
    void Poll();
    void PollStick();
    void EndFrame();
    // Not connected, nothing held, stick centred.
    void Clear();

    static int ButtonIndex(uint16_t mask);
    // Went down this frame, and the window has focus.
    bool ButtonPressed(uint16_t mask) const;
    // Went down this frame; no focus test. Indices outside 0-15 are never pressed.
    bool IndexPressed(int index) const;
    bool StickPressed(int direction) const;
    // Raw thumb units, y down; a square dead zone; the d-pad overrides with +-1.
    void LeftStick(float& x, float& y);

private:
    PadSource* source_;
    PadState state_;
};

}  // namespace Orvane
