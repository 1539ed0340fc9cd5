/*
 * Feeds scripted SDL-style events through Input and checks what a frame can then ask of it: key
 * presses and held keys, bound commands, the event list, focus and quit. Events queued on the fake
 * source take effect only at the next Poll, which also starts that frame's presses, clicks and
 * event list afresh. EndStep drops presses as well, once a step has used them.
 */
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include "core/EngineState.h"
#include "core/Input.h"

namespace Orvane {
namespace {

class CountingCommand : public ICommand {
public:
    explicit CountingCommand(int* count) : count_(count) {}
    void Execute() override { ++*count_; }

private:
    // Borrowed: the counter must outlive the last Poll that can run the command.
    int* count_;
};

class InputTest : public ::testing::Test {
protected:
    ScriptedEventSource events;
    FakePadSource pad;
    Input input{&events, &pad};
    void SetUp() override {
        // The fake pad is unplugged, so these tests see keyboard, mouse and window events only.
        pad.connected = false;
        input.Init();
    }
    void TearDown() override { gInput = nullptr; }
};

// Empty slots hold a NullCommand, not a null pointer, until Shutdown releases them all. ASSERT
// ends the test at the first bad slot instead of repeating the failure for each key.
TEST_F(InputTest, InitGivesEveryKeySlotANullCommand) {
    for (int k = 0; k < kKeyCount; ++k)
        ASSERT_NE(dynamic_cast<NullCommand*>(input.commands[k].get()), nullptr);
    EXPECT_EQ(gInput, &input);
    input.Shutdown();
    for (int k = 0; k < kKeyCount; ++k)
        ASSERT_EQ(input.commands[k], nullptr);
}

TEST_F(InputTest, PressAndReleaseInOneFrameIsPressedButNotHeld) {
    events.Tap(SDLK_a);
    input.Poll();
    EXPECT_TRUE(input.KeyPressed(SDLK_a));
    EXPECT_FALSE(input.Held(SDLK_a));
}

TEST_F(InputTest, AHeldKeyIsPressedOnlyInTheFrameOfItsKeyDown) {
    events.KeyDown(SDLK_LEFT);
    input.Poll();
    EXPECT_TRUE(input.KeyPressed(SDLK_LEFT));
    for (int i = 0; i < 5; ++i) {
        input.Poll();  // paused frames: no step in between
        EXPECT_FALSE(input.KeyPressed(SDLK_LEFT));
        EXPECT_TRUE(input.Held(SDLK_LEFT));
    }
    events.KeyUp(SDLK_LEFT);
    input.Poll();
    EXPECT_FALSE(input.Held(SDLK_LEFT));
}

// EndStep is enough to drop a press; no further Poll is needed.
TEST_F(InputTest, APressSurvivesAPausedFrameUntilTheNextPoll) {
    events.Tap(SDLK_b);
    input.Poll();
    EXPECT_TRUE(input.KeyPressed(SDLK_b));
    input.EndStep();
    EXPECT_FALSE(input.KeyPressed(SDLK_b));
}

TEST_F(InputTest, KeyCodesOutOfRangeAreIgnored) {
    events.KeyDown(400);
    events.KeyUp(-3);
    // kKeyCount itself is one past the last valid code.
    events.KeyDown(kKeyCount);
    input.Poll();
    EXPECT_TRUE(input.events.empty());
    EXPECT_FALSE(input.KeyPressed(400));
    EXPECT_FALSE(input.KeyPressed(-1));
    EXPECT_FALSE(input.Held(kKeyCount));
}

TEST_F(InputTest, KeyDownRunsTheCommandOfItsSlot) {
    int bound = 0;
    input.Bind(SDLK_F5, std::make_unique<CountingCommand>(&bound));
    events.Tap(SDLK_F5);
    events.Tap(SDLK_F6);
    input.Poll();
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(input.keyMap.at(SDLK_F6), 0);  // entered with slot 0, the null command
}

// A motion is listed with key -1, and a key event carries the last motion's position, here 10, 20.
// Button events bring their own position but leave mouseX alone, so it is still 10 after the click
// at 12.
TEST_F(InputTest, EventsAreListedInArrivalOrderAndTheCursorRewinds) {
    events.MouseMotion(10, 20);
    events.KeyDown(SDLK_x);
    events.MouseButton(1, true, 12, 22);
    events.MouseButton(1, false, 13, 23);
    input.Poll();
    EXPECT_TRUE(input.clicked);
    EXPECT_EQ(input.mouseX, 10);
    InputEvent e;
    struct Expected {
        int keyboard, down, key, x, y;
    } expected[] = {
        {0, 0, -1, 10, 20}, {1, 1, SDLK_x, 10, 20}, {0, 1, 1, 12, 22}, {0, 0, 1, 13, 23}};
    for (const Expected& x : expected) {
        ASSERT_TRUE(input.NextEvent(e));
        EXPECT_EQ(e.keyboard, x.keyboard);
        EXPECT_EQ(e.down, x.down);
        EXPECT_EQ(e.key, x.key);
        EXPECT_EQ(e.x, x.x);
        EXPECT_EQ(e.y, x.y);
    }
    // Running off the end returns false once and puts the cursor back at the start.
    EXPECT_FALSE(input.NextEvent(e));
    ASSERT_TRUE(input.NextEvent(e));  // rewound for the next caller
    EXPECT_EQ(e.key, -1);
    input.Poll();
    EXPECT_FALSE(input.clicked);
    EXPECT_FALSE(input.NextEvent(e));
}

// Input focus and mouse focus are separate bits: losing the first leaves the second set. HasFocus
// also needs the window to be active, so minimising alone turns it off.
TEST_F(InputTest, FocusBitsFollowActiveEvents) {
    events.Focus(SDL_APPINPUTFOCUS, false);
    input.Poll();
    EXPECT_FALSE(input.HasFocus());
    EXPECT_TRUE(input.mouseFocus);
    events.Focus(SDL_APPINPUTFOCUS | SDL_APPACTIVE, true);
    input.Poll();
    EXPECT_TRUE(input.HasFocus());
    events.Focus(SDL_APPACTIVE, false);  // minimised
    input.Poll();
    EXPECT_FALSE(input.HasFocus());
}

TEST_F(InputTest, DisabledInputReadsIdleButStillSeesQuitAndFocus) {
    int runs = 0;
    input.Bind(SDLK_SPACE, std::make_unique<CountingCommand>(&runs));
    events.KeyDown(SDLK_SPACE);
    input.Poll();
    // Without this the later check that Space is idle would prove nothing, since Space is never
    // released by an event.
    ASSERT_TRUE(input.Held(SDLK_SPACE));
    input.inputEnabled = false;
    events.KeyDown(SDLK_z);
    events.MouseMotion(50, 60);
    events.Focus(SDL_APPINPUTFOCUS, false);
    events.Quit();
    input.Poll();
    EXPECT_FALSE(input.Held(SDLK_SPACE));
    EXPECT_FALSE(input.KeyPressed(SDLK_z));
    EXPECT_EQ(runs, 1);
    EXPECT_NE(input.mouseX, 50);
    EXPECT_TRUE(input.events.empty());
    EXPECT_FALSE(input.inputFocus);
    EXPECT_TRUE(input.quit);  // closing the window still ends the game
    // quit lasts for one Poll, so the caller has to look at it before polling again.
    input.Poll();
    EXPECT_FALSE(input.quit);
}

}  // namespace
}  // namespace Orvane
