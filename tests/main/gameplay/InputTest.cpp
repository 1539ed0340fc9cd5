/*
 * Checks how held keys and a pad's stick become one movement vector, and how a Controller turns
 * that vector into a throw, a stop, steering or a change of room. Each test enters the Lab fixture
 * room headless, feeds a key script through Steps and then reads component, body or room state.
 * The numbers lean on the room's data, such as a throw speed of 300 and a gravity of 400 that
 * starts disabled.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "gameplay/Controller.h"
#include "gameplay/TempInput.h"
#include "physics/Force.h"

namespace gameplay_test {
namespace {

class InputTest : public GameplayTest {};

TEST_F(InputTest, MovementFromKeysAndStick) {
    // Keys and stick are added first and the sum is then scaled to length 1. For d and w, (1, -1)
    // becomes (0.7071, -0.7071); w with the stick at 30000 gives (30000, -1), so y ends at
    // -1/30000 = -0.000033.
    struct Case {
        const char* keys;  // held
        int16_t stickX, stickY;
        bool padConnected;
        float x, y;
    } cases[] = {
        {"", 0, 0, true, 0, 0},
        {"d w", 0, 0, true, 0.707107f, -0.707107f},
        {"a d", 0, 0, true, 1, 0},  // d wins over a
        {"w s", 0, 0, true, 0, 1},  // s wins over w
        {"a s", 0, 0, true, -0.707107f, 0.707107f},
        {"", 8000, -8000, true, 0, 0},                    // inside the dead zone
        {"", 20000, 20000, true, 0.707107f, -0.707107f},  // up is positive on the pad
        {"", 30000, 0, false, 0, 0},                      // no pad: the stick is not read
        {"w", 30000, 0, true, 1, -0.000033f},             // the stick's units dominate a key
    };
    for (const Case& c : cases) {
        Enter("Lab");
        run->pad.connected = c.padConnected;
        run->pad.state.thumbLX = c.stickX;
        run->pad.state.thumbLY = c.stickY;
        std::string script;
        // Turns "d w" into "0 down d,0 down w"; no keys give an empty script. Nothing is released
        // here, so each case has to enter the room again to start with no key held.
        for (const char* k = c.keys; *k; ++k)
            if (*k != ' ') script += std::string(script.empty() ? "" : ",") + "0 down " + *k;
        Steps(1, Keys(script));
        const Orvane::Point v = Orvane::GetMovementInput();
        const std::string label = std::string("keys \"") + c.keys + "\" stick " +
                                  std::to_string(c.stickX) + "," + std::to_string(c.stickY);
        EXPECT_NEAR(v.x, c.x, 1e-6) << label;
        EXPECT_NEAR(v.y, c.y, 1e-6) << label;
    }
}

TEST_F(InputTest, ControllerThrowsAlongTheHeldKeysAndStopsOnReturn) {
    Enter("Lab");
    Steps(1);
    auto* controller = Get<Controller>("controlled", "Controller");
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->gravity, nullptr);
    EXPECT_FALSE(controller->gravity->enabled);
    EXPECT_EQ(controller->gravity->y, 400);
    Steps(1, Keys("0 down d, 0 down w, 0 tap return, 1 up d, 1 up w"));
    EXPECT_TRUE(controller->launched);
    EXPECT_TRUE(controller->gravity->enabled);
    EXPECT_NEAR(BodyOf("controlled").velocityX, 300, 1e-3);  // `speed` 300 in the room
    // Both axes get the full 300, not 300 * 0.707. The bound leaves room for one step of gravity:
    // 400 / 60 is 6.7, which turns -300 into about -293.3.
    EXPECT_LT(BodyOf("controlled").velocityY, -290);
    Steps(1, Keys("0 tap return"));
    EXPECT_FALSE(controller->launched);
    EXPECT_FALSE(controller->gravity->enabled);
    EXPECT_EQ(BodyOf("controlled").velocityX, 0);
}

TEST_F(InputTest, ControllerReturnWithoutKeysOnlyTurnsGravityOn) {
    Enter("Lab");
    Steps(1, Keys("0 tap return"));
    auto* controller = Get<Controller>("controlled", "Controller");
    EXPECT_TRUE(controller->launched);
    EXPECT_TRUE(controller->gravity->enabled);
    EXPECT_EQ(BodyOf("controlled").velocityX, 0);
}

TEST_F(InputTest, ControllerSteersWhileThrown) {
    Enter("Lab");
    Steps(1, Keys("0 tap return"));
    run->pad.connected = false;
    Steps(60, Keys("0 down a, 60 up a"));
    EXPECT_NEAR(BodyOf("controlled").velocityX, -200, 0.5) << "air speed 200 per second";
}

TEST_F(InputTest, ControllerRoomKeysAnswerInPlayAndInDebugMode) {
    for (bool debug : {false, true}) {
        const std::string mode = debug ? "debug" : "play";
        Enter("Lab", debug);
        Steps(3, Keys("0 tap q"));  // the first room has none before it
        EXPECT_EQ(engine->roomManager.CurrentRoomName(), "Lab") << mode;
        Steps(3, Keys("0 tap r"));
        EXPECT_EQ(engine->roomManager.CurrentRoomName(), "Lab") << mode;
        Steps(3, Keys("0 tap e"));
        EXPECT_EQ(engine->roomManager.CurrentRoomName(), "NoRespawn") << mode;
        // No Controller here: outside debug mode the keys belong to play.
        Steps(3, Keys("0 tap e"));
        // The checks share one run, so each starts in the room where the last one ended.
        EXPECT_EQ(engine->roomManager.CurrentRoomName(), debug ? "Broken" : "NoRespawn") << mode;
    }
}

}  // namespace
}  // namespace gameplay_test
