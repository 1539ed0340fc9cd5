// Tween, Rotate, Scale, SetRotate and TugPlayer.

#include <cmath>
#include <string>

#include "ActionsFixture.h"
#include "actions/MotionActions.h"
#include "core/FrameClock.h"
#include "core/Spacial.h"
#include "gameplay/Player.h"
#include "physics/Physical.h"

namespace actions_test {
namespace {

// The room 1000 units right of the first one.
class OffsetRoomTest : public ActionsTest {
public:
    // The base SetUp is not called here, so these tests start directly in the offset room.
    void SetUp() override { Enter("Offset"); }
};

// Tween points count from the room's origin at x = 1000. A start of (0, 0) is world x 1000, and
// the first step writes nothing, so two steps give one step of movement and x 1010. An absent end
// is room point (0, 0), not the place where the object stands.
TEST_F(OffsetRoomTest, TweenPointsAreInTheCoordinatesOfTheRoomTheyWereReadIn) {
    Orvane::Object* toEnd = Find("toEnd");
    Orvane::Object* noEnd = Find("noEnd");
    Steps(2);
    EXPECT_NEAR(PlaceOf("fromOrigin").working.x, 1010, 0.1f) << "given start (0, 0)";
    EXPECT_NEAR(PlaceOf("fromOrigin").working.y, 0, 0.1f);
    EXPECT_NEAR(PlaceOf("fromHere").working.x, 1310, 0.1f) << "no start: where it stands";
    EXPECT_NEAR(PlaceOf("fromHere").working.y, 300, 0.1f);
    EXPECT_GT(StepsUntilEmpty(toEnd), 0);
    EXPECT_EQ(Left(noEnd), 0u);
    EXPECT_EQ(PlaceOf("toEnd").working.x, 1200);
    EXPECT_EQ(PlaceOf("toEnd").working.y, 50);
    EXPECT_EQ(PlaceOf("noEnd").working.x, 1000) << "without an end: the room origin";
    EXPECT_EQ(PlaceOf("noEnd").working.y, 0);
}

// The first step just starts the sequence, so the position is untouched and both actions are left.
// The half second then takes 30 steps. The zero wait in lane 3 cannot run before the tween gives
// the lane up, so the list empties right after the tween ends.
TEST_F(ActionsTest, ATweenWritesNothingInItsFirstStepAndBlocksUntilItsEnd) {
    Orvane::Object* mover = ScriptList(
        "mover",
        Act("Tween", Vec("end", 400, 100) + Prop("duration", "0.5") + Lanes("blocks", {3})) +
            Act("Wait", Lanes("lanes", {3}) + Prop("duration", "0")),
        100, 100);
    Steps(1);
    EXPECT_EQ(PlaceOf("mover").working.x, 100);
    EXPECT_EQ(Left(mover), 2u);
    const int steps = StepsUntilEmpty(mover);
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 32);
    EXPECT_EQ(PlaceOf("mover").working.x, 400);
    EXPECT_EQ(PlaceOf("mover").working.y, 100);
}

// At half time a quadratic ease-in has covered 0.5 * 0.5 = 0.25 of the way, a cubic one 0.125, and
// the ease-outs the rest to 1. Names are case-sensitive: "QuadIn" and the empty type give the
// linear 0.5.
TEST_F(ActionsTest, TweenTypesPickTheEasingCurve) {
    struct Case {
        const char* type;
        float halfWay;  // of the distance, at half the time
    };
    const Case cases[] = {{"linear", 0.5f},     {"quadin", 0.25f},   {"quadout", 0.75f},
                          {"quadinout", 0.5f},  {"cubicin", 0.125f}, {"cubicout", 0.875f},
                          {"cubicinout", 0.5f}, {"QuadIn", 0.5f},    {"", 0.5f}};
    int row = 0;
    for (const Case& c : cases) {
        // Each row moves its own object on its own line, all in the same steps, so every curve is
        // sampled at the same moment.
        ScriptList("eased" + std::to_string(row),
                   Act("Tween", Prop("tweenType", c.type) + Vec("start", 1, 100.0f * row) +
                                    Vec("end", 1001, 100.0f * row) + Prop("duration", "1")));
        ++row;
    }
    Steps(31);  // the first step only starts the sequences: 30 of 60 ticks have run
    row = 0;
    for (const Case& c : cases) {
        // quadin is expected at 1 + 1000 * 0.25 = 251. Around half time even the slowest curve
        // here moves about 12 units in a step, so a tolerance of 2 also catches a tween that is
        // one step early or late.
        EXPECT_NEAR(PlaceOf("eased" + std::to_string(row)).working.x, 1 + 1000 * c.halfWay, 2.0f)
            << "\"" << c.type << "\"";
        ++row;
    }
    // Halfway, linear and the in-out curves all give 0.5, so the curve number is checked directly
    // here. An unknown type maps to 0.
    EXPECT_EQ(Tween::EasingFromType("cubicinout"), 6);
    EXPECT_EQ(Tween::EasingFromType("sinein"), 0);
}

// The leader covers 1000 units in 2 s, 1000 / 120 = 8.3 per step, and is near x 500 when the
// chaser's second is over. The chaser must follow it there instead of going to where the leader
// stood at the start.
TEST_F(ActionsTest, ATweenToATargetEndsOnItsMovingPosition) {
    ScriptList("leader", Act("Tween", Vec("end", 1000, 500) + Prop("duration", "2")), 0, 500);
    Orvane::Object* chaser = ScriptList(
        "chaser", Act("Tween", Prop("tweenToTarget", "leader") + Prop("duration", "1")), 0, 0);
    EXPECT_GT(StepsUntilEmpty(chaser), 0);
    const float leaderX = PlaceOf("leader").working.x;
    EXPECT_GT(leaderX, 400);
    // Two steps of the leader's movement are allowed, since the chaser may have read its position
    // before the leader's latest move.
    EXPECT_NEAR(PlaceOf("chaser").working.x, leaderX, 2 * 1000.0f / 120) << "within a step";
    EXPECT_NEAR(PlaceOf("chaser").working.y, 500, 0.01f);
}

// While "late" does not exist the tween stays unstarted and uses up none of its 0.25 s. Once
// started it no longer depends on the object: after the delete it runs on to its end and leaves
// the list.
TEST_F(ActionsTest, ATweenWaitsForAnObjectMadeLaterAndLeavesAGoneOneAlone) {
    Orvane::Object* list = ScriptList(
        "script",
        Act("Tween", Prop("target", "late") + Vec("end", 300, 0) + Prop("duration", "0.25")));
    Steps(10);
    ASSERT_EQ(Left(list), 1u);
    EXPECT_FALSE(static_cast<Tween&>(*ListOf(list).actions[0]).started);
    Orvane::Object* late = Spot("late", 0, 0);
    Steps(5);
    EXPECT_GT(PlaceOf("late").working.x, 0);
    engine->objectManager.DeleteObject(late);
    EXPECT_GT(StepsUntilEmpty(list), 0) << "its time still runs out";
}

// Both actions run side by side for 60 steps. Halfway, the tolerances are one step of change: 90 /
// 60 = 1.5 degrees and 2 / 60 = 0.033 of scale. The end is compared exactly, so the last write has
// to be the end value itself and not an interpolated one.
TEST_F(ActionsTest, RotateAndScaleReachTheirEndExactlyOnTheLastStep) {
    Orvane::Object* spinner = ScriptList(
        "spinner", Act("Rotate", Prop("start", "0") + Prop("end", "90") + Prop("duration", "1") +
                                     Lanes("blocks", {1})) +
                       Act("Scale", Vec("start", 1, 1) + Vec("end", 2, 3) + Prop("duration", "1")));
    Steps(30);
    EXPECT_NEAR(PlaceOf("spinner").working.rotation, 45, 1.5f);
    EXPECT_NEAR(PlaceOf("spinner").working.scaleY, 2, 0.034f);
    const int more = StepsUntilEmpty(spinner);
    EXPECT_GE(more, 30);
    EXPECT_LE(more, 31);
    EXPECT_EQ(PlaceOf("spinner").working.rotation, 90);
    EXPECT_EQ(PlaceOf("spinner").working.scaleX, 2);
    EXPECT_EQ(PlaceOf("spinner").working.scaleY, 3);
}

// With no duration the end value is written and the action leaves the list in the same step,
// without a step spent at the start angle of 10.
TEST_F(ActionsTest, ARotateOfNoDurationWritesTheEndAtOnce) {
    Orvane::Object* spinner = ScriptList(
        "spinner", Act("Rotate", Prop("start", "10") + Prop("end", "-30") + Prop("duration", "0")));
    Steps(1);
    EXPECT_EQ(Left(spinner), 0u);
    EXPECT_EQ(PlaceOf("spinner").working.rotation, -30);
}

TEST_F(ActionsTest, SetRotateTurnsItsTargetAndIgnoresAMissingOne) {
    Orvane::Object* list =
        ScriptList("turner", Act("SetRotate", Prop("target", "runner") + Prop("angle", "135")) +
                                 Act("SetRotate", Prop("target", "nobody") + Prop("angle", "10")));
    Steps(1);
    EXPECT_EQ(Left(list), 0u);
    EXPECT_EQ(PlaceOf("runner").working.rotation, 135);
}

class TugTest : public ActionsTest {
public:
    // A pull of the player at (200, 200) toward a Glimmet at (gx, gy); the step count.
    int Tug(float gx, float gy, const std::string& length, const std::string& time = "0.5") {
        Spot("glim", gx, gy);
        Player& player = ThePlayer();
        // The player starts inactive, so its own control does not interfere with the pull, and a
        // test can tell that the tug is what made it active again.
        player.SetActive(false);
        PutPlayer(200, 200);
        Orvane::Object* list = ScriptList(
            "tugger", Act("TugPlayer", Prop("firstGlimmet", "glim") + Prop("tugLength", length) +
                                           Prop("tugTime", time)));
        return StepsUntilEmpty(list);
    }
};

// The Glimmet is 300 right of and 400 down in y from the player, a distance of 500. A pull of 10
// therefore goes to (206, 208), and a throw of 700 has the velocity (420, 560), whose slope is
// 4/3. The pull's 0.5 s makes up 30 of the steps.
TEST_F(TugTest, APullTowardTheGlimmetThenAThrowAt700) {
    const int steps = Tug(500, 600, "10");
    EXPECT_GE(steps, 31);
    EXPECT_LE(steps, 33);
    const Spacial& p = PlaceOf("player");
    const Orvane::Physical& body = BodyOf("player");
    // The physics step after the throw has moved it on by one step of flight.
    const float pulled = std::hypot(p.working.x - body.velocityX * Orvane::kFixedStep - 200,
                                    p.working.y - body.velocityY * Orvane::kFixedStep - 200);
    EXPECT_NEAR(pulled, 10, 0.5f) << "moved tugLength toward the Glimmet";
    EXPECT_NEAR(std::hypot(body.velocityX, body.velocityY), 700, 1);
    EXPECT_NEAR(body.velocityY / body.velocityX, 4.0f / 3, 0.02f);
    EXPECT_TRUE(ThePlayer().active);
    EXPECT_NE(ThePlayer().flightSequence, 0);
    // Two seconds later the flight must still be without air control and gravity, as a sign that
    // the throw has not fallen back to an ordinary one.
    Steps(120);
    EXPECT_FALSE(ThePlayer().inFlight) << "no air control for this throw";
    EXPECT_FALSE(ThePlayer().gravityOnRequest) << "no gravity for 999 s";
}

// A pull of 300 along x ends at 500. The step of flight after it, 700 / 60 = 11.7 units, is taken
// off before comparing.
TEST_F(TugTest, TheThrowIs700WhateverTheLength) {
    Tug(1200, 200, "300");
    EXPECT_NEAR(BodyOf("player").velocityX, 700, 1);
    EXPECT_NEAR(BodyOf("player").velocityY, 0, 0.01f);
    EXPECT_NEAR(PlaceOf("player").working.x - 700 * Orvane::kFixedStep, 500, 1);
}

// At zero distance there is no direction to pull in. A division by that distance would give NaN,
// which fails each of these equality checks.
TEST_F(TugTest, APlayerOnTheGlimmetIsNeitherPulledNorThrown) {
    Tug(200, 200, "50");
    EXPECT_EQ(PlaceOf("player").working.x, 200);
    EXPECT_EQ(PlaceOf("player").working.y, 200);
    EXPECT_EQ(BodyOf("player").velocityX, 0);
    EXPECT_EQ(BodyOf("player").velocityY, 0);
}

// This test does not place the player itself. A velocityX of 700, the full throw speed, relies on
// the room's player standing left of the Glimmet and about level with its y of 200.
TEST_F(ActionsTest, ATugWaitsForItsGlimmet) {
    Orvane::Object* list = ScriptList(
        "tugger", Act("TugPlayer", Prop("firstGlimmet", "later") + Prop("tugTime", "0.1")));
    Steps(20);
    EXPECT_EQ(Left(list), 1u);
    Spot("later", 900, 200);
    EXPECT_GT(StepsUntilEmpty(list), 0);
    EXPECT_NEAR(BodyOf("player").velocityX, 700, 1);
}

}  // namespace
}  // namespace actions_test
