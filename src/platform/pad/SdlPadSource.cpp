/*
 * Polls joystick 0 through SDL 1.2 and turns its raw buttons, axes and hat into a PadState. Read
 * opens the device when it first finds one, keeps the handle in joystick_ between calls and drops
 * it once SDL's joystick subsystem is down. The table and the converters bridge the differences in
 * numbering and range between SDL and the pad layout.
 */
#include <SDL/SDL.h>

#include "platform/pad/PadSource.h"

namespace Orvane {

namespace {

struct ButtonMap {
    int sdlButton;
    uint16_t mask;
};

// xpad's button numbering.
constexpr ButtonMap kButtons[] = {
    {0, PadButton::A},
    {1, PadButton::B},
    {2, PadButton::X},
    {3, PadButton::Y},
    {4, PadButton::LeftShoulder},
    {5, PadButton::RightShoulder},
    {6, PadButton::Back},
    {7, PadButton::Start},
    {9, PadButton::LeftThumb},
    {10, PadButton::RightThumb},
};

// Shifts the signed axis range to 0 to 65535 and keeps the high byte: -32768 gives 0, 0 gives 128
// and 32767 gives 255.
uint8_t TriggerFromAxis(int16_t value) {
    return static_cast<uint8_t>((value + 32768) >> 8);
}

uint16_t DpadFromHat(Uint8 hat) {
    uint16_t mask = 0;
    if (hat & SDL_HAT_UP) mask |= PadButton::DpadUp;
    if (hat & SDL_HAT_DOWN) mask |= PadButton::DpadDown;
    if (hat & SDL_HAT_LEFT) mask |= PadButton::DpadLeft;
    if (hat & SDL_HAT_RIGHT) mask |= PadButton::DpadRight;
    return mask;
}

// Some drivers report the d-pad as axes 6 and 7 instead of a hat.
uint16_t DpadFromAxes(int16_t x, int16_t y) {
    uint16_t mask = 0;
    if (y < -16384) mask |= PadButton::DpadUp;
    if (y > 16384) mask |= PadButton::DpadDown;
    if (x < -16384) mask |= PadButton::DpadLeft;
    if (x > 16384) mask |= PadButton::DpadRight;
    return mask;
}

}  // namespace

// SDL's vertical axes grow downwards, so Read flips them. Negating -32768 gives 32768, which an
// int16_t cannot hold, hence the clamp to 32767.
int16_t FlipAxis(int16_t sdlValue) {
    return sdlValue == -32768 ? int16_t{32767} : static_cast<int16_t>(-sdlValue);
}

SdlPadSource::~SdlPadSource() {
    // Closed only while SDL still has the device open; after SDL's shutdown the handle is already
    // invalid.
    if (joystick_ && SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_JoystickOpened(0))
        SDL_JoystickClose(joystick_);
}

bool SdlPadSource::Read(PadState& out) {
    out = PadState{};
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
        joystick_ = nullptr;  // SDL was shut down: the handle died with it
        return false;
    }
    if (!joystick_) {
        if (SDL_NumJoysticks() < 1) return false;
        joystick_ = SDL_JoystickOpen(0);
        if (!joystick_) return false;
    }
    SDL_JoystickUpdate();
    SDL_Joystick* j = joystick_;
    const int buttons = SDL_JoystickNumButtons(j);
    for (const ButtonMap& b : kButtons)
        if (b.sdlButton < buttons && SDL_JoystickGetButton(j, b.sdlButton)) out.buttons |= b.mask;

    const int axes = SDL_JoystickNumAxes(j);
    auto axis = [&](int i) { return i < axes ? SDL_JoystickGetAxis(j, i) : int16_t{0}; };
    out.thumbLX = axis(0);
    out.thumbLY = FlipAxis(axis(1));
    // With fewer than six axes the triggers and the right stick stay at the values PadState{} gave
    // them.
    if (axes >= 6) {
        out.leftTrigger = TriggerFromAxis(axis(2));
        out.thumbRX = axis(3);
        out.thumbRY = FlipAxis(axis(4));
        out.rightTrigger = TriggerFromAxis(axis(5));
    }
    if (SDL_JoystickNumHats(j) > 0)
        out.buttons |= DpadFromHat(SDL_JoystickGetHat(j, 0));
    else if (axes >= 8)
        out.buttons |= DpadFromAxes(axis(6), axis(7));
    return true;
}

}  // namespace Orvane
