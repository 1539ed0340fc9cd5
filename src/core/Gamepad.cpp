/*
 * Turns raw pad readings into presses that are reported once. Read stores the buttons, Poll counts
 * them in held, and EndFrame rolls held into previous; a press is held set while previous is
 * clear. PollStick does the same for stick directions, but goes through LeftStick, which reads the
 * source again and looks at held, so Poll has to run first.
 */
#include "core/Gamepad.h"

#include "core/Input.h"

namespace Orvane {

namespace {

struct ButtonSlot {
    int index;
    uint16_t mask;
};

constexpr ButtonSlot kSlots[] = {
    {0, PadButton::A},
    {1, PadButton::B},
    {2, PadButton::X},
    {3, PadButton::Y},
    {4, PadButton::LeftShoulder},
    {5, PadButton::RightShoulder},
    {8, PadButton::Start},
    {9, PadButton::Back},
    {10, PadButton::DpadUp},
    {11, PadButton::DpadDown},
    {12, PadButton::DpadLeft},
    {13, PadButton::DpadRight},
    {14, PadButton::LeftThumb},
    {15, PadButton::RightThumb},
};

constexpr int kDpadUp = 10, kDpadDown = 11, kDpadLeft = 12, kDpadRight = 13;

bool ValidDirection(int d) {
    return d >= 0 && d < 4;
}

}  // namespace

bool Gamepad::Read() {
    state_ = PadState{};
    connected = source_ && source_->Read(state_);
    // Drops whatever a failed read may have left in the state.
    if (!connected) state_ = PadState{};
    return connected;
}

void Gamepad::Poll() {
    for (const ButtonSlot& s : kSlots) {
        if (state_.buttons & s.mask)
            held[s.index] += 1;
        else
            previous[s.index] = 0;
    }
}

void Gamepad::PollStick() {
    float x, y;
    LeftStick(x, y);
    // y points down here, so up is negative. A d-pad override of 1 is below the threshold and
    // counts as centred.
    if (y < -kStickThreshold) {
        stick[Up] = 1;
        // Clearing the opposite side lets a flick from down to up and back register without a
        // centred poll between.
        stickPrevious[Down] = 0;
    } else if (y > kStickThreshold) {
        stick[Down] = 1;
        stickPrevious[Up] = 0;
    } else {
        stickPrevious[Up] = stickPrevious[Down] = 0;
    }
    if (x > kStickThreshold) {
        stick[Right] = 1;
        stickPrevious[Left] = 0;
    } else if (x < -kStickThreshold) {
        stick[Left] = 1;
        stickPrevious[Right] = 0;
    } else {
        stickPrevious[Right] = stickPrevious[Left] = 0;
    }
}

void Gamepad::EndFrame() {
    for (int i = 0; i < kButtonCount; ++i) {
        // previous survives a roll with no poll since the last one, so a second fixed step in the
        // frame sees no new press.
        previous[i] = (held[i] != 0 || previous[i] != 0) ? 1 : 0;
        held[i] = 0;
    }
    for (int d = 0; d < 4; ++d) {
        stickPrevious[d] = (stick[d] || stickPrevious[d]) ? 1 : 0;
        stick[d] = 0;
    }
}

void Gamepad::Clear() {
    connected = false;
    for (int i = 0; i < kButtonCount; ++i)
        held[i] = previous[i] = 0;
    for (int d = 0; d < 4; ++d)
        stick[d] = stickPrevious[d] = 0;
    state_ = PadState{};
}

int Gamepad::ButtonIndex(uint16_t mask) {
    // The d-pad has slots for the stick override but no pressed query by mask.
    if (mask &
        (PadButton::DpadUp | PadButton::DpadDown | PadButton::DpadLeft | PadButton::DpadRight))
        return kNoButton;
    // Exact match: a mask combining several buttons gets kNoButton, which IndexPressed refuses.
    for (const ButtonSlot& s : kSlots)
        if (s.mask == mask) return s.index;
    return kNoButton;
}

bool Gamepad::ButtonPressed(uint16_t mask) const {
    // Without an input system the focus test is skipped.
    if (gInput && !gInput->HasFocus()) return false;
    return IndexPressed(ButtonIndex(mask));
}

bool Gamepad::IndexPressed(int index) const {
    if (index < 0 || index >= kButtonCount) return false;
    return previous[index] == 0 && held[index] != 0;
}

bool Gamepad::StickPressed(int direction) const {
    return ValidDirection(direction) && !stickPrevious[direction] && stick[direction];
}

void Gamepad::LeftStick(float& x, float& y) {
    PadState s;
    if (!source_ || !source_->Read(s)) s = PadState{};
    int lx = s.thumbLX, ly = s.thumbLY;
    // Both axes must be inside the zone to be zeroed: (9000, 100) keeps its y of 100.
    if (lx >= -kDeadZone && lx <= kDeadZone && ly >= -kDeadZone && ly <= kDeadZone) lx = ly = 0;
    if (held[kDpadUp])
        ly = 1;
    else if (held[kDpadDown])
        ly = -1;
    if (held[kDpadLeft])
        lx = -1;
    else if (held[kDpadRight])
        lx = 1;
    x = static_cast<float>(lx);
    y = static_cast<float>(-ly);
}

}  // namespace Orvane
