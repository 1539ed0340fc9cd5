// Zoom, TimeShift, ChangeCameraTarget, FreeCamera and FadeToBlack.

#include <string>

#include "ActionsFixture.h"
#include "actions/CameraActions.h"
#include "visuals/Camera.h"
#include "visuals/Visual.h"

namespace actions_test {
namespace {

// Both helpers look their component up again on each call, so they keep working when a test
// replaces the object. They dereference what Get returns without a check, so a test that has
// deleted "camera" or "black" must not call them until the object exists again.
class CameraActionsTest : public ActionsTest {
public:
    Camera& TheCamera() { return *Get<Camera>("camera", "Camera"); }
    float BlackOpacity() { return Get<Visual>("black", "Visual")->sprite.command.opacity; }
};

// The zoom blocks lane 1 and the wait sits in it. One step later just the wait is left, so the
// zoom released its lane at once while its change of zoomValue was still running.
TEST_F(CameraActionsTest, AZoomWithoutBlockingIsDoneWhileTheCameraStillZooms) {
    Orvane::Object* list = ScriptList(
        "director", Act("Zoom", Prop("zoomTo", "2") + Prop("time", "1") + Lanes("blocks", {1})) +
                        Act("Wait", Lanes("lanes", {1}) + Prop("duration", "10")));
    Steps(1);
    ASSERT_EQ(Left(list), 1u) << "the wait behind it has started";
    EXPECT_TRUE(TheCamera().zoomOverride);
    // One second is 60 steps. Step 31 is mid-zoom, where a loose range is enough, and step 71 is
    // past the end, where the value must be exactly the target.
    Steps(30);
    EXPECT_GT(TheCamera().zoomValue, 1.2f);
    EXPECT_LT(TheCamera().zoomValue, 1.8f);
    Steps(40);
    EXPECT_EQ(TheCamera().zoomValue, 2);
    EXPECT_TRUE(TheCamera().zoomOverride) << "no reset: the zoom stays";
}

// With shouldBlock the action stays in the list for the zoom's duration: 0.25 s * 60 = 15 steps,
// with one more allowed for the start. A time of 0 still takes one step.
TEST_F(CameraActionsTest, ABlockingZoomLastsItsTime) {
    struct Case {
        const char* time;
        int low, high;
    };
    for (const Case& c : {Case{"1", 60, 61}, Case{"0", 1, 1}, Case{"0.25", 15, 16}}) {
        Orvane::Object* list =
            ScriptList("director", Act("Zoom", Prop("zoomTo", "0.5") + Prop("time", c.time) +
                                                   Prop("shouldBlock", "true")));
        const int steps = StepsUntilEmpty(list);
        EXPECT_GE(steps, c.low) << c.time;
        EXPECT_LE(steps, c.high) << c.time;
        // Each round names its object "director" again, so the old list is deleted and a step is
        // run before the next one is made.
        engine->objectManager.DeleteObject(list);
        Steps(1);
    }
}

// The reset also passes zoomTo 3, yet the camera has to end on 1.5, so reset overrides zoomTo.
// zoomOverride stays set on the way back and is cleared at the end. Ten of the 30 steps leave the
// value between 3 and 1.5; 40 are past the end.
TEST_F(CameraActionsTest, AZoomResetGoesBackToTheRoomScaleAndEndsTheOverride) {
    ScriptList("director", Act("Zoom", Prop("zoomTo", "3") + Prop("time", "0.2")));
    Steps(20);
    EXPECT_EQ(TheCamera().zoomValue, 3);
    ScriptList("director2", Act("Zoom", Prop("zoomTo", "3") + Prop("reset", "true") +
                                            Prop("time", "0.5") + Prop("shouldBlock", "true")));
    Steps(10);
    EXPECT_TRUE(TheCamera().zoomOverride);
    EXPECT_LT(TheCamera().zoomValue, 3);
    EXPECT_GT(TheCamera().zoomValue, 1.5f);
    Steps(30);
    EXPECT_FALSE(TheCamera().zoomOverride);
    EXPECT_EQ(TheCamera().zoomValue, 1.5f) << "the room's camera scale";
}

TEST_F(CameraActionsTest, WithoutACameraAZoomEndsUnlessItBlocks) {
    engine->objectManager.DeleteObject(Find("camera"));
    Steps(1);
    Orvane::Object* list =
        ScriptList("director", Act("Zoom", Prop("zoomTo", "2")) +
                                   Act("Zoom", Prop("zoomTo", "2") + Prop("shouldBlock", "true")) +
                                   Act("ChangeCameraTarget", Prop("target", "runner")) +
                                   Act("FreeCamera", Prop("free", "true")));
    Steps(100);
    EXPECT_EQ(Left(list), 1u) << "the blocking zoom waits for a camera";
}

// A shift runs on the time it is slowing. Going linearly from 1 to 0.25 over 2 game seconds would
// take ln(4) / 0.375 = 3.7 real seconds, about 222 steps instead of 120, so the bound of 180 tells
// the two apart.
TEST_F(CameraActionsTest, TimeShiftMovesTheTimeScaleAndTheClockFollowsAStepLate) {
    Orvane::Object* list =
        ScriptList("slowdown", Act("TimeShift", Prop("stretchTo", "0.25") + Prop("duration", "2")));
    // Holds the target as it stood after the previous step. Read before the first step, it lets
    // the loop check that the scale in force is always the target of one step ago.
    float lastTarget = engine->frameClock.targetTimeScale;
    int steps = 0;
    // The cap keeps a shift that never ends from hanging the test.
    while (Left(list) == 1 && steps < 1000) {
        Steps(1);
        ++steps;
        EXPECT_EQ(TimeScale(), lastTarget) << "step " << steps;
        lastTarget = engine->frameClock.targetTimeScale;
    }
    EXPECT_EQ(engine->frameClock.targetTimeScale, 0.25f);
    EXPECT_GT(steps, 180) << "the shift slows its own progress";
    // The last target was written during the final step of the loop, so it takes one more step to
    // become the scale in force.
    Steps(1);
    EXPECT_EQ(TimeScale(), 0.25f);
    Steps(30);
    EXPECT_EQ(TimeScale(), 0.25f) << "the last scale stays";
}

// The missing target is listed second, so if it cleared or changed targetId the runner's id would
// be gone by the time of the check.
TEST_F(CameraActionsTest, ChangeCameraTargetFollowsALiveObjectOnly) {
    Orvane::Object* list =
        ScriptList("director", Act("ChangeCameraTarget", Prop("target", "runner")) +
                                   Act("ChangeCameraTarget", Prop("target", "nobody")));
    Steps(1);
    EXPECT_EQ(Left(list), 0u);
    EXPECT_EQ(TheCamera().targetId, Find("runner")->id);
}

TEST_F(CameraActionsTest, FreeCameraSwitchesTheRoomClamp) {
    struct Case {
        std::string free;
        bool clamped;
    };
    // One camera serves all rows, so each starts with the clamp the row before it left. The
    // property without a value follows a clamped row and must switch the clamp off itself; "yes"
    // is expected to clamp just as "false" does.
    for (const Case& c : {Case{Prop("free", "true"), false}, Case{Prop("free", "false"), true},
                          Case{"<Property key=\"free\"/>", false},
                          Case{Prop("free", "false"), true}, Case{Prop("free", "yes"), true}}) {
        ScriptList("freer", Act("FreeCamera", c.free));
        Steps(1);
        EXPECT_EQ(TheCamera().clampToRoom, c.clamped) << c.free;
    }
}

TEST_F(CameraActionsTest, FadeToBlackLastsFiveSecondsOfGameTime) {
    struct Case {
        float from;
        float timeScale;
        int low, high;
    };
    // Five seconds are 300 steps at scale 1 and 150 at scale 2. Starting from full black does not
    // shorten the fade.
    for (const Case& c : {Case{0, 1, 300, 303}, Case{1, 1, 300, 303}, Case{0, 2, 150, 153}}) {
        Get<Visual>("black", "Visual")->sprite.command.opacity = c.from;
        // A new target scale takes hold a step late, which the few spare steps in each range allow
        // for.
        engine->frameClock.targetTimeScale = c.timeScale;
        Orvane::Object* list = ScriptList("ender", Act("FadeToBlack", Prop("lanes", "0")));
        Steps(1);
        // A quarter of low + high is half the fade: 603 / 4 = 150 steps, or 303 / 4 = 75 at double
        // speed. The same number is added back to the total below.
        Steps((c.low + c.high) / 4);
        if (c.from == 0) {
            EXPECT_NEAR(BlackOpacity(), 0.5f, 0.05f);
        }
        const int steps = StepsUntilEmpty(list) + 1 + (c.low + c.high) / 4;
        EXPECT_GE(steps, c.low) << c.from << " at " << c.timeScale;
        EXPECT_LE(steps, c.high) << c.from << " at " << c.timeScale;
        EXPECT_EQ(BlackOpacity(), 1);
        engine->objectManager.DeleteObject(list);
        Steps(1);
    }
}

TEST_F(CameraActionsTest, FadeToBlackWaitsForItsBlackAndLetsAGoneOneGo) {
    Orvane::Object* black = Find("black");
    engine->objectManager.DeleteObject(black);
    Steps(1);
    Orvane::Object* list = ScriptList("ender", Act("FadeToBlack", Prop("lanes", "0")));
    Steps(20);
    // A sequenceId of 0 means the fade has not begun: 20 steps without a "black" object used up
    // none of its time.
    EXPECT_EQ(static_cast<FadeToBlack&>(*ListOf(list).actions[0]).sequenceId, 0);
    Orvane::Object* second = Script(
        "<Object name=\"black\"><Component type=\"Spacial\"/><Component type=\"Visual\">"
        "<Property key=\"alpha\">0</Property></Component></Object>");
    // 100 of 300 steps bring the opacity to about a third. Some 200 steps remain after the delete,
    // so more than 150 must still pass before the list empties.
    Steps(100);
    EXPECT_GT(second->GetComponentAs<Visual>("Visual")->sprite.command.opacity, 0.2f);
    engine->objectManager.DeleteObject(second);
    EXPECT_GT(StepsUntilEmpty(list), 150) << "its time still runs out";
}

}  // namespace
}  // namespace actions_test
