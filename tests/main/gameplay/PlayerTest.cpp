/*
 * Drives the player object through small test rooms with posted messages, direct field writes and
 * scripted keys, then checks position, velocity, gravity and logged events after a counted number
 * of steps. A typical test enters a room, places the player with PutPlayer, begins a flight with
 * StartFlight and lets Steps run the frames in which this takes effect. One step is a sixtieth of
 * a second, so a delay of 0.5 is 30 steps and a speed of 600 is 10 units per step. A posted
 * message is dispatched inside the next step, after the bodies have moved, so a Steps call has to
 * come between a Post and its checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "LabFixture.h"
#include "physics/Force.h"
#include "physics/GravityForce.h"
#include "visuals/Particles.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

// Stands in for a Goal: the capture rules only ask whether the object has one.
class GoalMark : public Orvane::Component {
public:
    std::string Name() const override { return "Goal"; }
};

class PlayerTest : public LabTest {
public:
    // Reads the flag on the force itself, which is what the delays and captures switch. The room
    // must be entered first, with a player that has a GravityForce.
    bool GravityOn() { return Get<Orvane::GravityForce>("player", "GravityForce")->force->enabled; }
};

TEST_F(PlayerTest, HangsWithoutGravityForTheStartDelayThenFalls) {
    EnterLab();
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 200);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, 200);
    EXPECT_FALSE(ThePlayer().vertAirControl) << "no vertAirControl key: horizontal steering";
    // The room has already started with its own delay, so the new value needs a respawn to begin a
    // fresh hang.
    ThePlayer().startDelay = 0.5f;
    Post(MessageType::Respawn, "", nullptr, nullptr);
    Steps(1);
    int fellAt = 0;
    // y grows downward, so the first step with y above 200 is the start of the fall. If the body
    // never falls, fellAt stays 0 and the lower bound below fails.
    for (int step = 1; step <= 40 && !fellAt; ++step) {
        Steps(1);
        if (PlaceOf("player").working.y > 200) fellAt = step;
    }
    // 0.5 s is 30 steps; the few extra allow for the step that switches gravity on and the first
    // visible movement.
    EXPECT_GE(fellAt, 30);
    EXPECT_LE(fellAt, 33);
}

TEST_F(PlayerTest, ACaptureHoldsTheBodyStill) {
    EnterLab();
    ThePlayer().StartFlight(0, true);
    PutPlayer(300, 300, 200, -100);
    Steps(3);
    ASSERT_TRUE(ThePlayer().inFlight);
    Post(MessageType::CapturedBy, "", Find("aim"), Find("player"));
    Steps(1);
    // Read after the step that dispatches the capture, because the body still moves earlier in
    // that step. From here on y may not change.
    const float y = PlaceOf("player").working.y;
    Steps(30);
    EXPECT_FALSE(ThePlayer().inFlight);
    EXPECT_FALSE(GravityOn());
    EXPECT_EQ(BodyOf("player").velocityX, 0);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, y);
}

TEST_F(PlayerTest, ACatchDuringTheStartDelayKeepsGravityOffWhileHeld) {
    EnterLab();
    ThePlayer().startDelay = 0.5f;
    Post(MessageType::Respawn, "", nullptr, nullptr);
    Steps(1);
    Post(MessageType::CapturedBy, "", Find("aim"), Find("player"));
    // 60 steps are twice the 0.5 s hang, so the moment at which it would have ended lies well
    // inside the wait.
    Steps(60);
    EXPECT_FALSE(GravityOn()) << "the hang's end would switch gravity on for a held body";
    EXPECT_EQ(BodyOf("player").velocityY, 0);
}

TEST_F(PlayerTest, AThrowFliesStraightForTheAirDelayThenGravityActs) {
    EnterLab();
    PutPlayer(1000, 300, 600, 0);
    ThePlayer().StartFlight(0.5f, true);
    float x = PlaceOf("player").working.x;
    int gravityAt = 0;
    for (int step = 1; step <= 40; ++step) {
        Steps(1);
        const Spacial& s = PlaceOf("player");
        // During the 30 delay steps the body covers 600 / 60 = 10 units a step and y stays exactly
        // 300. After that only the first change of y matters.
        if (step <= 30) {
            EXPECT_NEAR(s.working.x - x, 10, 1e-3) << "step " << step;
            EXPECT_FLOAT_EQ(s.working.y, 300) << "step " << step;
        }
        if (!gravityAt && s.working.y != 300) gravityAt = step;
        x = s.working.x;
    }
    EXPECT_GE(gravityAt, 31);
    EXPECT_LE(gravityAt, 33);
    EXPECT_TRUE(ThePlayer().inFlight);
}

TEST_F(PlayerTest, OnlyTheSecondOfTwoThrowsInARowCounts) {
    EnterLab();
    PutPlayer(1000, 300, 60, 0);
    ThePlayer().StartFlight(0.5f, true);
    Steps(10);
    // Thrown at step 10 with a delay of 60 steps, this flight begins at step 70. The first throw's
    // delay would end at step 30, and must no longer switch anything on.
    ThePlayer().StartFlight(1.0f, true);
    Steps(40);  // 50 steps after the first throw: its delay would have run out
    EXPECT_FALSE(GravityOn());
    EXPECT_FALSE(ThePlayer().inFlight);
    // This makes 10 + 40 + 25 = 75 steps, just past the end of the second delay at step 70.
    Steps(25);
    EXPECT_TRUE(GravityOn());
    EXPECT_TRUE(ThePlayer().inFlight);
}

TEST_F(PlayerTest, AThrowWithoutAirControlNeverSteers) {
    EnterLab();
    PutPlayer(1000, 300);
    // With false as the second argument gravity still comes on, but inFlight stays false, and so
    // the held key has no effect.
    ThePlayer().StartFlight(0, false);
    Steps(30, Keys("0 down d"));
    EXPECT_TRUE(GravityOn());
    EXPECT_FALSE(ThePlayer().inFlight);
    EXPECT_EQ(BodyOf("player").velocityX, 0);
}

TEST_F(PlayerTest, HoldingDForASecondOfFlightAddsTheAirControlToVx) {
    EnterLab();
    PutPlayer(1000, 100);
    ThePlayer().StartFlight(0, true);
    Steps(2);
    ASSERT_TRUE(ThePlayer().inFlight);
    // With a mass of 1 the force equals the acceleration, so a force of 600 held for 60 steps adds
    // 600 to the velocity.
    ASSERT_EQ(BodyOf("player").mass, 1);
    const float before = BodyOf("player").velocityX;
    Steps(60, Keys("0 down d, 60 up d"));
    // One step of steering adds 10, so a tolerance of 0.5 catches a single step too many or too
    // few.
    EXPECT_NEAR(BodyOf("player").velocityX - before, 600, 0.5);
}

TEST_F(PlayerTest, SteeringForceByInputAndVerticalAirControl) {
    // fx and fy are the expected air force, with positive y pointing down. With vertical control a
    // diagonal splits the 600 over both axes, 600 / sqrt(2) = 424.264 each; without it the
    // sideways part stays at the full 600.
    struct Case {
        const char* keys;
        bool vertical;
        float fx, fy;
        bool steering;
    } cases[] = {
        {"d", false, 600, 0, true},
        {"a", false, -600, 0, true},
        {"d s", false, 600, 0, true},  // a diagonal gives the full sideways force
        {"a w", false, -600, 0, true},
        {"s", false, 0, 0, false},  // straight down: no steering at all
        {"w", false, 0, 0, false},
        {"d s", true, 424.264f, 424.264f, true},
        {"s", true, 0, 600, true},
        {"w", true, 0, -600, true},
    };
    for (const Case& c : cases) {
        EnterLab();
        ThePlayer().vertAirControl = c.vertical;
        PutPlayer(1000, 100);
        ThePlayer().StartFlight(0, true);
        Steps(1);
        // Turns the key list into a script that presses all keys in the same frame: "d s" becomes
        // "0 down d,0 down s".
        std::string script;
        for (const char* k = c.keys; *k; ++k)
            if (*k != ' ') script += std::string(script.empty() ? "" : ",") + "0 down " + *k;
        Steps(2, Keys(script));
        const std::string label = std::string(c.keys) + (c.vertical ? " vertical" : "");
        const Orvane::Force* force = ThePlayer().airForce;
        if (!c.steering) {
            // The force may not exist before the first steering, so a null pointer and a disabled
            // force both count as no steering.
            EXPECT_TRUE(!force || !force->enabled) << label;
            continue;
        }
        ASSERT_NE(force, nullptr) << label;
        EXPECT_TRUE(force->enabled) << label;
        EXPECT_NEAR(force->x, c.fx, 0.01) << label;
        EXPECT_NEAR(force->y, c.fy, 0.01) << label;
    }
}

TEST_F(PlayerTest, WindPushesOnlyInFlight) {
    EnterLab();
    Post(MessageType::WindChanged, "right", nullptr, Find("player"));
    Steps(30);
    EXPECT_EQ(BodyOf("player").velocityX, 0) << "hanging: the wind does nothing";
    PutPlayer(1000, 100);
    ThePlayer().StartFlight(0, true);
    // One step more than a second, as the flight has to begin first. The wind adds 300 / 60 = 5
    // per step, so the tolerance of 6 covers one step either way.
    Steps(61);
    EXPECT_NEAR(BodyOf("player").velocityX, 300, 6) << "windPower 300 for a second";
    Post(MessageType::WindChanged, "left", nullptr, Find("player"));
    // The step that dispatches the new wind is kept out of the measurement; the velocity is read
    // after it.
    Steps(1);
    const float vx = BodyOf("player").velocityX;
    Steps(60);
    EXPECT_NEAR(BodyOf("player").velocityX - vx, -300, 6);
    Post(MessageType::WindChanged, "calm", nullptr, Find("player"));
    Steps(1);
    const float calm = BodyOf("player").velocityX;
    Steps(10);
    EXPECT_FLOAT_EQ(BodyOf("player").velocityX, calm);
}

TEST_F(PlayerTest, LeavingTheRoom) {
    struct Case {
        const char* name;
        // Runs in the freshly entered room, before the player is moved to the edge.
        std::function<void(PlayerTest&)> before;
        bool dies;
        // Expected number of Death:OutOfBounds events. The count has to start over with each
        // EnterLab, since the first case logs one and the later ones expect none.
        int events;
    } cases[] = {
        {"plain exit", [](PlayerTest&) {}, true, 1},
        {"after a room advance",
         [](PlayerTest& t) { t.Post(MessageType::RoomAdvance, "", nullptr, nullptr); }, false, 0},
        {"held at a goal",
         [](PlayerTest& t) {
             t.Find("aim")->AddComponent(new GoalMark);
             t.Post(MessageType::CapturedBy, "", t.Find("aim"), t.Find("player"));
         },
         false, 0},
        {"free", [](PlayerTest& t) { t.ThePlayer().isFree = true; }, false, 0},
    };
    for (const Case& c : cases) {
        EnterLab();
        c.before(*this);
        Steps(1);
        // At 400 / 60 = 6.67 units a step the body passes x = 6000 in the second step: 5996.7,
        // then 6003.3.
        PutPlayer(5990, 300, 400, 0);
        ThePlayer().StartFlight(0, true);
        Steps(3);
        const Spacial& s = PlaceOf("player");
        if (c.dies) {
            EXPECT_FLOAT_EQ(s.working.x, 200) << c.name;
            EXPECT_FLOAT_EQ(s.working.y, 200) << c.name;
            EXPECT_EQ(BodyOf("player").velocityX, 0) << c.name;
            EXPECT_NE(RoomLogText().find("Player died and respawned"), std::string::npos);
        } else {
            EXPECT_GT(s.working.x, 6000) << c.name;
        }
        EXPECT_EQ(EventCount("Death:OutOfBounds"), c.events) << c.name;
    }
}

TEST_F(PlayerTest, APlainExitRespawnsInTheSameDispatch) {
    EnterLab();
    PutPlayer(6100, 300, 50, 0);
    Steps(1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 200);
    EXPECT_EQ(BodyOf("player").velocityX, 0);
    EXPECT_EQ(EventCount("Death:OutOfBounds"), 1);
    EXPECT_NE(Events().find("\"area\": \"Lab\""), std::string::npos);
    // The event holds the place of death, not the respawn point. The body moves 50 / 60 = 0.83
    // before the dispatch, and the text searched for is a prefix that also fits 6100.83.
    EXPECT_NE(Events().find("\"x\": 6100"), std::string::npos) << Events();
}

TEST_F(PlayerTest, AWarpKillsWithoutAnEvent) {
    EnterLab();
    PutPlayer(900, 300);
    // The text "warp" makes the advance send the player back to the start at once, even from
    // inside the room, where an empty text gives grace outside it.
    Post(MessageType::RoomAdvance, "warp", nullptr, nullptr);
    Steps(1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 200);
    EXPECT_EQ(EventCount("Death:OutOfBounds"), 0);
}

TEST_F(PlayerTest, ComingBackIntoTheRoomEndsTheAdvanceGrace) {
    EnterLab();
    Post(MessageType::RoomAdvance, "", nullptr, nullptr);
    Steps(1);
    PutPlayer(6100, 300);
    Steps(2);
    EXPECT_TRUE(ThePlayer().roomTransition);
    // Being inside again clears roomTransition, so the next exit is an ordinary death that returns
    // the player to x = 200.
    PutPlayer(5000, 300);
    Steps(2);
    EXPECT_FALSE(ThePlayer().roomTransition);
    PutPlayer(6100, 300);
    Steps(1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 200);
}

TEST_F(PlayerTest, ARespawnRestoresTheScaleOfStart) {
    EnterLab();
    PlaceOf("player").working.scaleX = 0.25f;
    PlaceOf("player").working.scaleY = 0;
    Post(MessageType::Respawn, "", nullptr, nullptr);
    Steps(1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.scaleX, 1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.scaleY, 1);
}

TEST_F(PlayerTest, BecomingActiveAgainDoesNotTeleport) {
    EnterLab();
    ThePlayer().SetActive(false);
    // The request is left pending while the player is inactive. If activation still honoured it, x
    // would be 200 instead of 900.
    ThePlayer().respawnMoveRequest = true;
    PutPlayer(900, 300);
    Steps(5);
    ThePlayer().SetActive(true);
    Steps(1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 900);
}

TEST_F(PlayerTest, WithoutARespawnPointARespawnKeepsThePosition) {
    Enter("NoRespawn");
    Steps(1);
    EXPECT_FALSE(ThePlayer().hasRespawnPoint);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 300);
    // 60 / 60 is 1 unit per step on each axis.
    PutPlayer(500, 600, 60, 60);
    Post(MessageType::Respawn, "", nullptr, nullptr);
    Steps(1);  // the body moves before the dispatch, which stops it where it is
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 501);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, 601);
    EXPECT_EQ(BodyOf("player").velocityX, 0);
    Steps(5);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 501);
}

TEST_F(PlayerTest, APlayerMissingASiblingSaysSoOnceAndDoesNothing) {
    // Capturing starts before the room is entered, so a complaint made while the objects start is
    // caught too.
    testing::internal::CaptureStderr();
    Enter("Broken");
    Steps(5);
    Post(MessageType::Respawn, "", nullptr, nullptr);
    Post(MessageType::LeftRoomBounds, "", nullptr, Find("lonelyPlayer"));
    Steps(5);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "Player: object \"lonelyPlayer\" has no Physical";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    // The first and the last occurrence are the same only if the line was printed once, despite
    // the later messages.
    EXPECT_EQ(err.find(line), err.rfind(line)) << "one line";
    EXPECT_FALSE(Get<Player>("lonelyPlayer", "Player")->Working());
    // The same room has a complete player, which must go on working beside the broken one.
    EXPECT_TRUE(ThePlayer().Working());
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

TEST_F(PlayerTest, SteeringParticlesLeaveBackwardsAndStraightDownIsNoSteering) {
    EnterLab();
    auto* particles = Get<Particles>("player", "Particles");
    Emittor* body = particles->GetEmittor(particles->FindEmittor("body"));
    Emittor* air = particles->GetEmittor(particles->FindEmittor("airControl"));
    ASSERT_TRUE(body && air);
    PutPlayer(1000, 100);
    ThePlayer().StartFlight(0, true);
    Steps(2);
    Steps(2, Keys("0 down s"));
    EXPECT_TRUE(body->on) << "straight down steers nothing";
    EXPECT_FALSE(air->on);
    // Steering right: the particles leave to the left of the body's own motion (y up).
    const float vx = BodyOf("player").velocityX, vy = -BodyOf("player").velocityY;
    Steps(1, Keys("0 up s, 0 down d"));
    EXPECT_FALSE(body->on);
    EXPECT_TRUE(air->on);
    // The speed is the body's own motion plus 50 to 80 units to the left. With vx 0 and vy -30 the
    // minimum is hypot(-50, -30) = 58.3 and the maximum hypot(-80, -30) = 85.4.
    EXPECT_NEAR(air->velocityMin, std::hypot(vx - 50, vy), 0.5);
    EXPECT_NEAR(air->velocityMax, std::hypot(vx - 80, vy), 0.5);
    const float degrees = std::atan2(vy, vx - 50) * 57.2957795f;
    // Converts the degrees back to radians and flips the sign, because vy was measured with y up.
    EXPECT_NEAR(air->angleMin, degrees * -0.017453292f, 0.02);
    EXPECT_FLOAT_EQ(air->angleMin, air->angleMax);
    // Releasing the key hands the emission back from the steering emitter to the body's.
    Steps(1, Keys("0 up d"));
    EXPECT_TRUE(body->on);
    EXPECT_FALSE(air->on);
}

}  // namespace
}  // namespace gameplay_test
