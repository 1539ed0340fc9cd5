// The list itself: reading action elements, the lanes and blocks schedule, message fan-out and
// the end of actions.

#include <cstdint>
#include <string>
#include <vector>

#include "ActionsFixture.h"
#include "actions/CameraActions.h"
#include "actions/MotionActions.h"
#include "actions/ObjectActions.h"
#include "actions/WaitActions.h"
#include "core/ComponentFactory.h"
#include "visuals/Visual.h"

namespace actions_test {
namespace {

using Orvane::MessageType;

TEST(ActionKinds, EveryKindWordMakesItsActionAndNothingElseDoes) {
    const char* const kinds[] = {"Tween",
                                 "Rotate",
                                 "Wait",
                                 "DetectCollision",
                                 "LoadNextRoom",
                                 "RemoveThis",
                                 "PlayMusic",
                                 "SetAnimation",
                                 "DetectKey",
                                 "Scale",
                                 "DetectPlayerLaunch",
                                 "FadeToBlack",
                                 "FreePlayer",
                                 "FreeCamera",
                                 "SetDampingEnabled",
                                 "Zoom",
                                 "ChangePlayerMode",
                                 "FadeObject",
                                 "ActivateObject",
                                 "ChangeCameraTarget",
                                 "DetectPathFinish",
                                 "TugPlayer",
                                 "WaitForFlower",
                                 "DisableInput",
                                 "PreloadRooms",
                                 "JumpToRoom",
                                 "TimeShift",
                                 "PlaySound",
                                 "SetRotate",
                                 "EnableParticles"};
    // The word in the room file and the name an action reports are the same except for
    // ActivateObject, which reports Activate.
    for (const char* kind : kinds) {
        std::unique_ptr<Action> action = CreateAction(kind);
        ASSERT_NE(action, nullptr) << kind;
        EXPECT_EQ(action->Name(), std::string(kind) == "ActivateObject" ? "Activate" : kind);
    }
    // Near misses: another case, a trailing blank, an extra letter, and the reported name
    // Activate, which is not a kind word. The match has to be exact, and a failed one gives null.
    for (const char* other : {"", "tween", "Tween ", "Activate", "Action", "WaitForFlowers"})
        EXPECT_EQ(CreateAction(other), nullptr) << "\"" << other << "\"";
}

TEST(ActionKinds, TheFactoryMakesTheList) {
    // The factory returns a plain pointer, and the caller owns the component, hence the
    // unique_ptr.
    std::unique_ptr<Orvane::Component> list(Orvane::CreateComponent("ActionList"));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(dynamic_cast<ActionList*>(list.get()), nullptr);
    EXPECT_EQ(list->Name(), "ActionList");
}

// The attribute's own name is not looked at, only its place: with name="a" in front, "a" is taken
// as the kind and nothing is created. An element without any child node is skipped even when its
// kind is right.
TEST_F(ActionsTest, TheKindIsTheFirstAttributeWordOfAnElementWithContent) {
    struct Case {
        const char* what;
        std::string element;
        size_t created;
    };
    const std::string wait = Prop("duration", "5");
    const Case cases[] = {
        {"any element and attribute name", "<Step do=\"Wait\">" + wait + "</Step>", 1},
        {"a name attribute before the kind",
         "<Action name=\"a\" kind=\"Wait\">" + wait + "</Action>", 0},
        {"another case", Act("wait", wait), 0},
        {"no attribute", "<Action>" + wait + "</Action>", 0},
        {"no children and no text", "<Action kind=\"Wait\"/>", 0},
        {"only blanks (no text is kept)", "<Action kind=\"Wait\">  </Action>", 0},
        {"text only", "<Action kind=\"Wait\">x</Action>", 1},
        {"an empty lanes list", Act("RemoveThis", "<Property key=\"lanes\"/>"), 1},
    };
    for (const Case& c : cases) {
        // The count is taken before any step runs, so it shows what was read and not what is still
        // unfinished. RemoveThis could otherwise have acted already.
        Orvane::Object* object = ScriptList("reader", c.element);
        EXPECT_EQ(Left(object), c.created) << c.what;
        engine->objectManager.DeleteObject(object);
        Steps(1);
    }
}

// A number n sets bit n modulo 32. Lanes 0 and 33 give bits 0 and 1, so 0x3; in blocks, -1 wraps
// to bit 31 and 5 gives bit 5. The second blocks property holds bare text instead of Lane
// elements, and its bit 2 is added to the mask rather than replacing it.
TEST_F(ActionsTest, LanesAndBlocksTakeEveryChildNumberModulo32AndAddUp) {
    Orvane::Object* object =
        ScriptList("reader", Act("Wait", Lanes("lanes", {0, 33}) + Lanes("blocks", {-1, 5}) +
                                             Prop("blocks", "2") + Prop("duration", "9")));
    ActionList& list = ListOf(object);
    ASSERT_EQ(list.actions.size(), 1u);
    EXPECT_EQ(list.actions[0]->lanes, 0x3u);
    EXPECT_EQ(list.actions[0]->blocks, (1u << 31) | (1u << 5) | (1u << 2));
}

// An empty property leaves the member as it was, so free and activate stay true. Content that does
// not parse is still taken: the time "x" becomes 0, and "True" and "1" both read as false. Of two
// properties with the same key the later one wins, so zoomTo ends at 3.
TEST_F(ActionsTest, PropertiesWithoutContentKeepTheDefaults) {
    Orvane::Object* object = ScriptList(
        "reader", Act("FreeCamera", "<Property key=\"free\"/>") +
                      Act("Zoom", Prop("zoomTo", "2") + Prop("zoomTo", "3") + Prop("time", "x") +
                                      Prop("reset", "True") + Prop("shouldBlock", "1")) +
                      Act("ActivateObject",
                          "<Property key=\"activate\"></Property>" + Prop("target", "someone")));
    ActionList& list = ListOf(object);
    ASSERT_EQ(list.actions.size(), 3u);
    EXPECT_TRUE(static_cast<FreeCamera&>(*list.actions[0]).free);
    auto& zoom = static_cast<Zoom&>(*list.actions[1]);
    EXPECT_EQ(zoom.zoomTo, 3);
    EXPECT_EQ(zoom.time, 0);
    EXPECT_FALSE(zoom.reset);
    EXPECT_FALSE(zoom.shouldBlock);
    EXPECT_TRUE(static_cast<ActivateObject&>(*list.actions[2]).activate);
}

TEST_F(ActionsTest, ASecondListElementAppendsToTheSameList) {
    Orvane::Object* object = Script(
        "<Object name=\"twice\"><Component type=\"Spacial\"/>"
        "<Component type=\"ActionList\">" +
        Act("Wait", Prop("duration", "1")) + "</Component><Component type=\"ActionList\">" +
        Act("Wait", Prop("duration", "2")) + Act("Wait", Prop("duration", "3")) +
        "</Component></Object>");
    // One object holds one list, so the second element adds its two actions behind the first. The
    // order of the file is kept, which the schedule depends on.
    ASSERT_EQ(Left(object), 3u);
    EXPECT_EQ(static_cast<Wait&>(*ListOf(object).actions[2]).duration, 3);
}

// 322 is the highest code accepted. A refused code drops the whole action and not just the
// property, so one of four is left. The last value does not fit a 32-bit int and must not wrap
// round into a valid code. The message names the object and the value, so the room file can be
// corrected.
TEST_F(ActionsTest, KeyCodesOutsideTheKeyTableAreRefused) {
    ::testing::internal::CaptureStderr();
    Orvane::Object* object = ScriptList("keys", Act("DetectKey", Prop("key", "323")) +
                                                    Act("DetectKey", Prop("key", "-1")) +
                                                    Act("DetectKey", Prop("key", "322")) +
                                                    Act("DetectKey", Prop("key", "99999999999")));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Left(object), 1u);
    EXPECT_EQ(static_cast<DetectKey&>(*ListOf(object).actions[0]).key, 322);
    EXPECT_NE(err.find("object \"keys\""), std::string::npos) << err;
    EXPECT_NE(err.find("323"), std::string::npos) << err;
    EXPECT_NE(err.find("-1"), std::string::npos) << err;
    Steps(3);  // the one left waits without reading past the table
    EXPECT_EQ(Left(object), 1u);
}

// The schedule, with actions that only note the steps they run in.
struct Planned {
    int steps;  // done after this many of its own steps; 0 never
    // Bit masks: an action waits while one of its lanes is held, and it holds its blocks for the
    // actions after it.
    uint32_t lanes, blocks;
};
// One plan with the outcome expected of it; firstRun has an entry for each action, in list order.
struct Schedule {
    const char* what;
    std::vector<Planned> actions;
    std::vector<int> firstRun;  // step of each action's first update; 0 never in 10 steps
};

// Each step goes through the list in order and gathers the blocks of the actions that ran and are
// not done; an action whose lanes meet that mask is skipped and adds nothing. In the first plan A
// runs in steps 1 to 3 and holds lane 1 in the first two. In step 3 it is done, holds nothing, and
// B starts in that same step.
TEST_F(ActionsTest, AnActionRunsUnlessAnUnfinishedOneBeforeItBlocksItsLanes) {
    const Schedule schedules[] = {
        {"a blocker ending lets its waiter start in the same step",
         {{3, 0, 1u << 1}, {1, 1u << 1, 0}},
         {1, 3}},
        {"a skipped action blocks nothing: C runs while B waits for A",
         {{0, 0, 1u << 1}, {1, 1u << 1, 1u << 2}, {1, 1u << 2, 0}},
         {1, 0, 1}},
        {"C waiting on A's lane and B's waits for both",
         {{2, 0, 1u << 1}, {0, 1u << 1, 1u << 2}, {1, (1u << 1) | (1u << 2), 0}},
         {1, 2, 0}},
        {"blocking holds only the actions after the blocker",
         {{1, 1u << 1, 0}, {0, 0, 1u << 1}, {1, 1u << 1, 0}},
         {1, 1, 0}},
        {"lanes and blocks that do not meet do not wait",
         {{0, 0, 1u << 1}, {1, 1u << 2, 0}, {1, 0, 0}},
         {1, 1, 1}},
        {"an instant action never blocks", {{1, 0, 0xffffffffu}, {1, 0xffffffffu, 0}}, {1, 1}},
        {"a chain of three starts one after the other",
         {{2, 0, 1u << 1}, {2, 1u << 1, 1u << 2}, {1, (1u << 1) | (1u << 2), 0}},
         {1, 2, 3}},
    };
    for (const Schedule& s : schedules) {
        Orvane::Object* object = ScriptList("plan", "");
        ActionList& list = ListOf(object);
        CountingAction::Log log;
        for (const Planned& p : s.actions) {
            // Counting actions have no kind word, so they are put into the list directly. Each
            // takes the next free entry of log.runs when it is made, so the order of creation has
            // to match the order in the plan.
            list.actions.push_back(
                std::make_unique<CountingAction>(log, p.steps, p.lanes, p.blocks));
            // The actions did not come through the reader, so their pointer to the list is set by
            // hand.
            list.actions.back()->list = &list;
        }
        // The counter is set before the step runs, so the first step is noted as 1 and 0 stays
        // free for "never".
        for (log.step = 1; log.step <= 10; ++log.step)
            Steps(1);
        for (size_t i = 0; i < s.firstRun.size(); ++i) {
            const int first = log.runs[i].empty() ? 0 : log.runs[i].front();
            EXPECT_EQ(first, s.firstRun[i]) << s.what << ", action " << i;
        }
        EXPECT_EQ(log.shutdowns, 0) << s.what << ": finished actions are not shut down";
        const size_t running = list.actions.size();
        // The actions hold a reference to log, which ends with this pass of the loop, so the
        // object has to go first. What is still in the list is shut down now: in the second plan A
        // and B, but not C, which finished in step 1.
        engine->objectManager.DeleteObject(object);
        Steps(1);
        EXPECT_EQ(log.shutdowns, static_cast<int>(running)) << s.what;
    }
}

TEST_F(ActionsTest, ATweenBehindAWaitStartsInTheStepTheWaitEnds) {
    Orvane::Object* object = ScriptList(
        "mover",
        Act("Wait", Prop("duration", "1") + Lanes("blocks", {1})) +
            Act("Tween", Lanes("lanes", {1}) + Vec("end", 500, 0) + Prop("duration", "1")),
        100, 0);
    ActionList& list = ListOf(object);
    int step = 0;
    // The list shrinks to one action in the step the wait ends. The tween then moves to index 0,
    // and it must have started already; a start one step later would leave a gap in the motion.
    // The limit of 100 ends the loop if the wait never does.
    while (list.actions.size() == 2 && step < 100) {
        Steps(1);
        ++step;
        if (list.actions.size() == 2) {
            EXPECT_FALSE(static_cast<Tween&>(*list.actions[1]).started) << step;
        }
    }
    ASSERT_EQ(list.actions.size(), 1u);
    EXPECT_TRUE(static_cast<Tween&>(*list.actions[0]).started) << "started in step " << step;
    // One second is 60 steps of 1/60 s; adding up floats may take one more.
    EXPECT_GE(step, 60);
    EXPECT_LE(step, 61);
}

TEST_F(ActionsTest, AFadeOnAnotherLaneThanABlockingZoomStartsAtOnce) {
    Orvane::Object* object =
        ScriptList("director", Act("Zoom", Prop("zoomTo", "2") + Prop("time", "1") +
                                               Prop("shouldBlock", "true") + Lanes("blocks", {1})) +
                                   Act("FadeToBlack", Lanes("lanes", {2})));
    Steps(1);
    ActionList& list = ListOf(object);
    ASSERT_EQ(list.actions.size(), 2u);
    // An id other than 0 shows that the fade has started its sequence in the first step. Its lane
    // 2 does not meet the zoom's lane 1, so it does not wait for the zoom to end.
    EXPECT_NE(static_cast<FadeToBlack&>(*list.actions[1]).sequenceId, 0);
}

// Messages reach skipped actions as well. The launch comes in step 3, while the wait still holds
// lane 1, and both detectors remember it. Half a second is 30 steps, so 27 are left, and neither
// detector needs a launch of its own afterwards.
TEST_F(ActionsTest, ALaunchHeardBeforeTheActionRunsStillCounts) {
    Orvane::Object* object =
        ScriptList("launchpad", Act("Wait", Prop("duration", "0.5") + Lanes("blocks", {1})) +
                                    Act("DetectPlayerLaunch", Lanes("lanes", {1})) +
                                    Act("DetectPlayerLaunch", Lanes("lanes", {1})));
    Steps(2);
    Post(MessageType::GlimmetLaunched, "", nullptr, object);
    Steps(1);
    ActionList& list = ListOf(object);
    ASSERT_EQ(list.actions.size(), 3u);
    EXPECT_TRUE(static_cast<DetectPlayerLaunch&>(*list.actions[1]).launched);
    EXPECT_EQ(StepsUntilEmpty(object), 27) << "both end in the step the wait ends (step 30)";
}

TEST_F(ActionsTest, DestroyingTheObjectCancelsARunningFade) {
    Orvane::Object* object = ScriptList(
        "fader",
        Act("FadeObject", Prop("target", "black") + Prop("fadeTo", "1") + Prop("duration", "2")));
    Visual* black = Get<Visual>("black", "Visual");
    Steps(30);
    auto& fade = static_cast<FadeObject&>(*ListOf(object).actions[0]);
    // The id is copied because the action goes with the object, and the reference to it with the
    // action.
    const int sequence = fade.sequenceId;
    ASSERT_NE(sequence, 0);
    EXPECT_TRUE(engine->sequencer.Contains(sequence));
    const float reached = black->sprite.command.opacity;
    EXPECT_GT(reached, 0.1f);
    engine->objectManager.DeleteObject(object);
    Steps(1);
    EXPECT_FALSE(engine->sequencer.Contains(sequence));
    // Sixty steps are half of the fade's two seconds, so a sequence still running would move the
    // opacity far beyond the tolerance.
    Steps(60);
    EXPECT_NEAR(black->sprite.command.opacity, reached, 0.02f) << "the object keeps its opacity";
}

TEST_F(ActionsTest, AFinishedFadeLeavesTheListAndItsSequenceEnds) {
    Orvane::Object* object = ScriptList(
        "fader",
        Act("FadeObject", Prop("target", "black") + Prop("fadeTo", "1") + Prop("duration", "0.5")));
    Steps(1);
    const int sequence = static_cast<FadeObject&>(*ListOf(object).actions[0]).sequenceId;
    EXPECT_GT(StepsUntilEmpty(object), 0);
    // The action may leave the list before its sequence has left the sequencer, so one more step
    // is run before the check.
    Steps(1);
    EXPECT_FALSE(engine->sequencer.Contains(sequence));
    EXPECT_EQ(Get<Visual>("black", "Visual")->sprite.command.opacity, 1.0f);
}

// SetRotate is done in its first update, which empties the list. The component itself stays on the
// object, and the angle it set must still be there after further steps with nothing to run.
TEST_F(ActionsTest, AnEmptyListStaysAndDoesNothing) {
    Orvane::Object* object =
        ScriptList("brief", Act("SetRotate", Prop("target", "runner") + Prop("angle", "30")));
    Steps(1);
    EXPECT_EQ(Left(object), 0u);
    Steps(5);
    EXPECT_NE(object->GetComponent("ActionList"), nullptr);
    EXPECT_EQ(PlaceOf("runner").working.rotation, 30);
}

}  // namespace
}  // namespace actions_test
