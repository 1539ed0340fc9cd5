#pragma once
// Game pad 0 in the shape the game reads: XInput-style button masks and thumbsticks with up
// positive. The SDL source reads a joystick; the fake source is set by tests.

#include <cstdint>

struct _SDL_Joystick;

namespace Orvane {

namespace PadButton {
constexpr uint16_t DpadUp = 0x0001;
constexpr uint16_t DpadDown = 0x0002;
constexpr uint16_t DpadLeft = 0x0004;
constexpr uint16_t DpadRight = 0x0008;
constexpr uint16_t Start = 0x0010;
constexpr uint16_t Back = 0x0020;
constexpr uint16_t LeftThumb = 0x0040;
constexpr uint16_t RightThumb = 0x0080;
constexpr uint16_t LeftShoulder = 0x0100;
constexpr uint16_t RightShoulder = 0x0200;
constexpr uint16_t A = 0x1000;
constexpr uint16_t B = 0x2000;
constexpr uint16_t X = 0x4000;
constexpr uint16_t Y = 0x8000;
}  // namespace PadButton

struct PadState {
    uint16_t buttons = 0;  // PadButton masks of the buttons that are down
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;  // -32768 to 32767, right positive
    int16_t thumbLY = 0;  // up positive
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

class PadSource {
public:
    virtual ~PadSource() = default;
    // Reads pad 0; false when no pad is there (the state is then left zeroed).
    virtual bool Read(PadState& out) = 0;
};

// Joystick 0 through SDL's joystick API, laid out as an Xbox 360 pad reports itself on Linux.
// Reads nothing until SDL's joystick subsystem is up.
class SdlPadSource : public PadSource {
public:
    SdlPadSource() = default;
    SdlPadSource(const SdlPadSource&) = delete;
    SdlPadSource& operator=(const SdlPadSource&) = delete;
    ~SdlPadSource() override;
    bool Read(PadState& out) override;

private:
    _SDL_Joystick* joystick_ = nullptr;
};

class FakePadSource : public PadSource {
public:
    bool connected = true;
    PadState state;
    bool Read(PadState& out) override {
        out = connected ? state : PadState{};
        return connected;
    }
};

// An SDL axis (down positive) as an XInput thumb value (up positive).
int16_t FlipAxis(int16_t sdlValue);

}  // namespace Orvane
