/*
 * Drives a Gamepad from a scripted pad source and checks which buttons, stick directions and axis
 * values it reports. A test sets the fake's state, calls PollFrame to take it in, asks its
 * questions, and then calls EndFrame to finish the frame. Questions belong between those two
 * calls, because a press is reported for one frame only. Two tests also build an Input: one for
 * its focus flag, which decides ButtonPressed, the other because Input polls a gamepad of its own.
 */
#include <gtest/gtest.h>

#include "core/Gamepad.h"
#include "core/Input.h"

namespace Orvane {
namespace {

class GamepadTest : public ::testing::Test {
protected:
    // Declared before pad, which is built with its address: members are constructed in this order
    // and destroyed in reverse.
    FakePadSource source;
    Gamepad pad{&source};

    // One frame: the poll the input system makes, then one fixed step's roll.
    void PollFrame() {
        // Buttons and stick are polled only after a successful Read; with no pad or no source Read
        // fails and both polls are skipped.
        if (pad.Read()) {
            pad.Poll();
            pad.PollStick();
        }
    }
    void Frame() {
        PollFrame();
        pad.EndFrame();
    }
    void Stick(int16_t lx, int16_t ly) {
        source.state.thumbLX = lx;
        source.state.thumbLY = ly;
    }
};

TEST_F(GamepadTest, AHeldButtonIsPressedInOneFrameOnly) {
    source.state.buttons = PadButton::A;
    PollFrame();
    EXPECT_TRUE(pad.IndexPressed(0));
    pad.EndFrame();
    for (int i = 0; i < 4; ++i) {
        PollFrame();
        EXPECT_FALSE(pad.IndexPressed(0));
        pad.EndFrame();
    }
    // One whole frame with the button up is what lets the next A count as a new press.
    source.state.buttons = 0;
    Frame();
    source.state.buttons = PadButton::A;
    PollFrame();
    EXPECT_TRUE(pad.IndexPressed(0));
}

// Index 16 stands for "no single button": the d-pad, an unassigned bit such as 0x0400 and a mask
// of two buttons all give it.
TEST_F(GamepadTest, ButtonMasksMapToTheirIndices) {
    struct Case {
        uint16_t mask;
        int index;
    } cases[] = {{PadButton::A, 0},
                 {PadButton::B, 1},
                 {PadButton::X, 2},
                 {PadButton::Y, 3},
                 {PadButton::LeftShoulder, 4},
                 {PadButton::RightShoulder, 5},
                 {PadButton::Start, 8},
                 {PadButton::Back, 9},
                 {PadButton::LeftThumb, 14},
                 {PadButton::RightThumb, 15},
                 {PadButton::DpadUp, 16},
                 {PadButton::DpadRight, 16},
                 {0x0400, 16},
                 {PadButton::A | PadButton::B, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(Gamepad::ButtonIndex(c.mask), c.index) << c.mask;
}

TEST_F(GamepadTest, QueriesNeverReadOutsideTheirArrays) {
    source.state.buttons = 0xFFFF;
    PollFrame();
    EXPECT_FALSE(pad.IndexPressed(16));
    EXPECT_FALSE(pad.IndexPressed(-1));
    EXPECT_FALSE(pad.ButtonPressed(PadButton::DpadUp));
    EXPECT_FALSE(pad.StickPressed(4));
    EXPECT_FALSE(pad.StickPressed(-1));
    EXPECT_TRUE(pad.IndexPressed(10));  // the d-pad still counts by index
}

// ButtonPressed looks at the focus flag at the time of the call, so the same polled press turns
// from false to true without another poll.
TEST_F(GamepadTest, ButtonPressedNeedsFocusIndexPressedDoesNot) {
    ScriptedEventSource events;
    Input input(&events, &source);
    input.Init();
    input.inputFocus = false;
    source.state.buttons = PadButton::A;
    PollFrame();
    EXPECT_FALSE(pad.ButtonPressed(PadButton::A));
    EXPECT_TRUE(pad.IndexPressed(0));
    input.inputFocus = true;
    EXPECT_TRUE(pad.ButtonPressed(PadButton::A));
    // The Input is a local, and Init pointed gInput at it; the pointer must not outlive this
    // scope.
    gInput = nullptr;
}

// The dead zone is square: the stick counts as soon as one axis passes 8688, and then both axes
// are passed on. So 8000, 8000 gives 0, 0, but 8000, 9000 gives 8000, -9000. Y changes sign, so up
// is negative in the result. A pressed d-pad replaces the stick with -1, 0 or 1, and up beats down
// when both are held.
TEST_F(GamepadTest, LeftStickDeadZoneAndDpad) {
    struct Case {
        int16_t lx, ly;
        uint16_t buttons;
        float x, y;
    } cases[] = {
        {9000, 0, 0, 9000, 0},
        {8000, 8000, 0, 0, 0},
        {8000, 9000, 0, 8000, -9000},
        {-8688, 8688, 0, 0, 0},
        {-8689, 0, 0, -8689, 0},
        {32767, -32768, 0, 32767, 32768},
        {0, 0, PadButton::DpadUp, 0, -1},
        {20000, 20000, PadButton::DpadDown | PadButton::DpadLeft, -1, 1},
        {0, 0, PadButton::DpadUp | PadButton::DpadDown, 0, -1},
        {0, 0, PadButton::DpadRight, 1, 0},
    };
    for (const Case& c : cases) {
        pad.Clear();
        Stick(c.lx, c.ly);
        source.state.buttons = c.buttons;
        PollFrame();
        // Neither value can come out of a case, so a result LeftStick failed to write would show,
        // even where 0 is expected.
        float x = -99, y = -99;
        pad.LeftStick(x, y);
        EXPECT_EQ(x, c.x) << c.lx << "," << c.ly;
        EXPECT_EQ(y, c.y) << c.lx << "," << c.ly;
    }
}

TEST_F(GamepadTest, StickDirectionReportsOnceUntilItComesBack) {
    Stick(0, 20000);  // up
    PollFrame();
    EXPECT_TRUE(pad.StickPressed(Gamepad::Up));
    pad.EndFrame();
    for (int i = 0; i < 5; ++i) {
        PollFrame();
        EXPECT_FALSE(pad.StickPressed(Gamepad::Up));
        pad.EndFrame();
    }
    // 5000 lies inside the dead zone, so this frame brings the stick back and lets Up report
    // again.
    Stick(0, 5000);
    Frame();
    Stick(0, 20000);
    PollFrame();
    EXPECT_TRUE(pad.StickPressed(Gamepad::Up));
    pad.EndFrame();
    Stick(-20000, -20000);  // straight over to down-left
    PollFrame();
    EXPECT_TRUE(pad.StickPressed(Gamepad::Down));
    EXPECT_TRUE(pad.StickPressed(Gamepad::Left));
    EXPECT_FALSE(pad.StickPressed(Gamepad::Right));
}

TEST_F(GamepadTest, NoPadMeansNothingPressedAndACentredStick) {
    source.connected = false;
    source.state.buttons = 0xFFFF;
    Stick(30000, 30000);
    for (int i = 0; i < 3; ++i) {
        PollFrame();
        EXPECT_FALSE(pad.connected);
        for (int b = 0; b < Gamepad::kButtonCount; ++b)
            EXPECT_FALSE(pad.IndexPressed(b));
        for (int d = 0; d < 4; ++d)
            EXPECT_FALSE(pad.StickPressed(d));
        float x = 1, y = 1;
        pad.LeftStick(x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        pad.EndFrame();
    }
    Gamepad none;  // no source at all
    float x = 1, y = 1;
    none.LeftStick(x, y);
    EXPECT_FALSE(none.Read());
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(GamepadTest, InputPollsThePadAndIdlesItWhileDisabled) {
    ScriptedEventSource events;
    Input input(&events, &source);
    input.Init();
    source.state.buttons = PadButton::B;
    input.Poll();
    EXPECT_TRUE(input.gamepad.connected);
    EXPECT_TRUE(input.gamepad.IndexPressed(1));
    input.EndStep();
    // B is released for a frame first; otherwise the last check could pass merely because B was
    // still held.
    source.state.buttons = 0;
    input.Poll();
    input.EndStep();
    input.inputEnabled = false;
    source.state.buttons = PadButton::B;
    input.Poll();
    EXPECT_FALSE(input.gamepad.IndexPressed(1));
    gInput = nullptr;
}

// Negating -32768 gives 32768, one more than int16_t can hold, so that end is held at 32767.
TEST(PadAxis, SdlAxesFlipToUpPositive) {
    EXPECT_EQ(FlipAxis(-32768), 32767);
    EXPECT_EQ(FlipAxis(32767), -32767);
    EXPECT_EQ(FlipAxis(0), 0);
    EXPECT_EQ(FlipAxis(-100), 100);
}

}  // namespace
}  // namespace Orvane
