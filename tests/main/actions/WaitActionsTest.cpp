// Wait, WaitForFlower, DetectCollision, DetectKey, DetectPlayerLaunch and DetectPathFinish.

#include <SDL/SDL_keysym.h>

#include <string>

#include "ActionsFixture.h"
#include "actions/WaitActions.h"
#include "gameplay/FlowerOpening.h"
#include "gameplay/Pathing.h"
#include "platform/pad/PadSource.h"

namespace actions_test {
namespace {

using Orvane::MessageType;

TEST_F(ActionsTest, AWaitEndsOnceMoreThanItsTimeHasPassed) {
    struct Case {
        const char* duration;
        int steps;
    };
    // At 60 steps a second, 0.5 s takes 30 steps. A duration of zero or less still takes the one
    // step in which the wait is run.
    for (const Case& c : {Case{"0.5", 30}, Case{"0", 1}, Case{"-2", 1}, Case{"1", 60}}) {
        Orvane::Object* list = ScriptList("waiter", Act("Wait", Prop("duration", c.duration)));
        const int steps = StepsUntilEmpty(list);
        if (c.steps == 60) {
            EXPECT_GE(steps, 60) << c.duration;  // 60 steps of 1/60 may sum a hair under 1
            EXPECT_LE(steps, 61) << c.duration;
        } else {
            EXPECT_EQ(steps, c.steps) << c.duration;
        }
        // Removed before the next case makes another object called "waiter".
        engine->objectManager.DeleteObject(list);
        Steps(1);
    }
}

// With time scale 0 no time passes, and even waits of 0 and -1 must not end: having nothing left
// to wait for is not enough, some time has to go by.
TEST_F(ActionsTest, NoWaitEndsWhileTimeStandsStill) {
    engine->frameClock.targetTimeScale = 0;
    Orvane::Object* list = ScriptList("waiter", Act("Wait", Prop("duration", "0.5")) +
                                                    Act("Wait", Prop("duration", "0")) +
                                                    Act("Wait", Prop("duration", "-1")));
    Steps(200);
    EXPECT_EQ(Left(list), 3u);
    engine->frameClock.targetTimeScale = 1;
    Steps(1);
    // The waits of 0 and -1 end in the first step in which time moves, although the 0.5 s wait
    // stands before them: the waits in this list run side by side, not one after the other.
    EXPECT_EQ(Left(list), 1u);
}

TEST_F(ActionsTest, DetectKeyEndsInTheStepTheKeyGoesDownOnly) {
    // The key goes down before the list exists, so the detector starts with space (32) already
    // held.
    Steps(1, Keys("0 down space"));
    Orvane::Object* list = ScriptList("keys", Act("DetectKey", Prop("key", "32")));
    Steps(10);
    EXPECT_EQ(Left(list), 1u) << "held from before: no new press";
    // The key has to come up first, or the later press would not count as a new one.
    Steps(2, Keys("0 up space"));
    Steps(1, Keys("0 down a"));
    EXPECT_EQ(Left(list), 1u) << "another key";
    Steps(1, Keys("0 down space"));
    EXPECT_EQ(Left(list), 0u);
}

// Key 13 is Return and 27 is Escape. Both detectors wait at once, so the first press of A shows
// which of them the pad reaches.
TEST_F(ActionsTest, ReturnAlsoAnswersToPadAButEscapeDoesNot) {
    Orvane::Object* list = ScriptList(
        "keys", Act("DetectKey", Prop("key", "13")) + Act("DetectKey", Prop("key", "27")));
    Steps(2);
    run->pad.state.buttons = Orvane::PadButton::A;
    Steps(1);
    // The pad state stays as set until it is changed, so the button is released here to make the
    // next A a fresh press.
    run->pad.state.buttons = 0;
    ASSERT_EQ(Left(list), 1u);
    // The remaining action must be the one for Escape; the cast holds because this list was given
    // nothing but DetectKey actions.
    EXPECT_EQ(static_cast<DetectKey&>(*ListOf(list).actions[0]).key, 27);
    Steps(2);
    // A second press with just the Escape detector left, so it cannot be taken up by the one for
    // Return.
    run->pad.state.buttons = Orvane::PadButton::A;
    Steps(1);
    run->pad.state.buttons = 0;
    EXPECT_EQ(Left(list), 1u);
    Steps(1, Keys("0 tap escape"));
    EXPECT_EQ(Left(list), 0u);
}

TEST_F(ActionsTest, ReturnOnTheKeyboardEndsDetectKey13) {
    Orvane::Object* list = ScriptList("keys", Act("DetectKey", Prop("key", "13")));
    Steps(3);
    Steps(1, Keys("0 tap return"));
    EXPECT_EQ(Left(list), 0u);
}

// A body that touches bodies of layer 3.
std::string Toucher(const std::string& target) {
    // Sits at (2000, 2000) on layer 2 with layer 3 in its collides list, and carries the waiting
    // list itself: the contact awaited is that of the object that owns the list.
    return "<Object name=\"toucher\"><Component type=\"Spacial\"><Property key=\"position\">"
           "<Property key=\"x\">2000</Property><Property key=\"y\">2000</Property></Property>"
           "</Component><Component type=\"Physical\"><Property key=\"type\">circle</Property>"
           "<Property key=\"layer\">2</Property><Property key=\"collides\"><Layer>3</Layer>"
           "</Property><Property key=\"size\"><Property key=\"x\">40</Property>"
           "<Property key=\"y\">40</Property></Property></Component>"
           "<Component type=\"ActionList\">" +
           Act("DetectCollision", Prop("target", target)) + "</Component></Object>";
}
// Shares y = 2000 with the toucher, so x alone decides about contact: at 2010 or 2020 the two
// circles of size 40 overlap, at 2500 they are far apart.
std::string Body(const std::string& name, float x) {
    return "<Object name=\"" + name +
           "\"><Component type=\"Spacial\"><Property key=\"position\"><Property key=\"x\">" +
           std::to_string(x) +
           "</Property><Property key=\"y\">2000</Property></Property></Component>"
           "<Component type=\"Physical\"><Property key=\"type\">circle</Property>"
           "<Property key=\"layer\">3</Property><Property key=\"size\"><Property key=\"x\">40"
           "</Property><Property key=\"y\">40</Property></Property></Component></Object>";
}

TEST_F(ActionsTest, DetectCollisionWaitsForATargetMadeLaterToTouch) {
    Orvane::Object* list = Script(Toucher("rock"));
    Script(Body("pebble", 2010));  // touches, but is not the target
    Steps(20);
    EXPECT_EQ(Left(list), 1u);
    // The target appears after the action has already run for 20 steps, so it cannot have been
    // looked up just once at the start.
    Script(Body("rock", 2500));
    Steps(5);
    EXPECT_EQ(Left(list), 1u) << "there, but not touching";
    // Moves the rock to 20 units from the toucher, well within the overlap.
    PlaceOf("rock").working.x = 2020;
    Steps(3);
    EXPECT_EQ(Left(list), 0u);
}

// The wait is for one body (here "hero", as a script waits for the player) and another comes
// to touch first: only the target's own touch counts.
TEST_F(ActionsTest, DetectCollisionIgnoresAnotherBodyWhileItsTargetIsThere) {
    Orvane::Object* list = Script(Toucher("hero"));
    Script(Body("hero", 2500));
    Script(Body("companion", 2600));
    Steps(3);
    // Makes sure the action has already found its target, so the companion's touch below is tested
    // with a known id and not during the search.
    ASSERT_EQ(static_cast<DetectCollision&>(*ListOf(list).actions[0]).seenTargetId,
              Find("hero")->id);
    PlaceOf("companion").working.x = 2020;
    Steps(5);
    EXPECT_EQ(Left(list), 1u) << "the companion's touch does not end the wait";
    // The hero comes from the other side, also 20 units away, and now the wait ends.
    PlaceOf("hero").working.x = 1980;
    Steps(3);
    EXPECT_EQ(Left(list), 0u);
}

TEST_F(ActionsTest, DetectCollisionForgetsATargetThatWentAndFindsItsSuccessor) {
    Orvane::Object* list = Script(Toucher("rock"));
    Orvane::Object* first = Script(Body("rock", 2500));
    Steps(2);
    // The id is copied now because first must not be used once the object is deleted.
    const int firstId = first->id;
    engine->objectManager.DeleteObject(first);
    Steps(2);
    // An id of 0 means that no target is known at present; the action goes back to looking for the
    // name.
    EXPECT_EQ(static_cast<DetectCollision&>(*ListOf(list).actions[0]).seenTargetId, 0);
    Touch(Find("toucher"), "toucher");  // a contact from somebody else counts for nothing
    Steps(2);
    EXPECT_EQ(Left(list), 1u);
    Orvane::Object* second = Script(Body("rock", 2010));
    // The successor has the same name but a new id, so an action still holding the old id would
    // wait forever.
    EXPECT_NE(second->id, firstId);
    Steps(3);
    EXPECT_EQ(Left(list), 0u);
}

TEST_F(ActionsTest, TwoLaunchDetectorsEndOnOneBroadcastLaunch) {
    Orvane::Object* list = ScriptList("launch", Act("DetectPlayerLaunch", Prop("lanes", "0")) +
                                                    Act("DetectPlayerLaunch", Prop("lanes", "0")));
    // Taken after the list is made but before it first runs; the steps that follow add one
    // subscription for two detectors.
    const size_t before = engine->messageManager.SubscriptionCount();
    Steps(3);
    EXPECT_EQ(Left(list), 2u);
    EXPECT_EQ(engine->messageManager.SubscriptionCount(), before + 1) << "the list listens once";
    // Runner is the sender and there is no receiver, which makes this a broadcast. The one message
    // must end both detectors.
    Post(MessageType::GlimmetLaunched, "", Find("runner"), nullptr);
    Steps(2);
    EXPECT_EQ(Left(list), 0u);
}

TEST_F(ActionsTest, DetectPathFinishWaitsForTheLastPoint) {
    // The second detector names a path that does not exist and is there to stay: it must never
    // take a missing path for a finished one.
    Orvane::Object* list =
        ScriptList("watcher", Act("DetectPathFinish", Prop("target", "runPath")) +
                                  Act("DetectPathFinish", Prop("target", "noSuchPath")));
    Steps(10);
    EXPECT_EQ(Left(list), 2u) << "the path waits for its Activate";
    Post(MessageType::Activate, "", nullptr, Find("runPath"));
    int steps = 0;
    // As long as both detectors are left, the path must still be unfinished after the step. This
    // catches a detector that ends early as well as one that notices the finish a step late. The
    // limit of 100 steps ends the loop if the path never finishes.
    while (Left(list) == 2 && steps < 100) {
        Steps(1);
        ++steps;
        if (Left(list) == 2) {
            EXPECT_FALSE(Get<Pathing>("runPath", "Pathing")->finished);
        }
    }
    EXPECT_EQ(Left(list), 1u);
    EXPECT_TRUE(Get<Pathing>("runPath", "Pathing")->finished);
    // The detector for runPath is already gone; the one left still waits for noSuchPath.
    engine->objectManager.DeleteObject(Find("runPath"));
    Steps(30);
    EXPECT_EQ(Left(list), 1u) << "a missing path keeps it waiting";
}

TEST_F(ActionsTest, WaitForFlowerLooksTheFlowerUpEveryStep) {
    Orvane::Object* list = ScriptList("scene", Act("WaitForFlower", Prop("lanes", "4")));
    Steps(5);
    // The flower is made after the list has started waiting, so the action has to find it later.
    Orvane::Object* flower = Spot("flowerTop", 0, 0);
    auto* opening = static_cast<FlowerOpening*>(flower->AddComponent(new FlowerOpening));
    // The flower is there but has not opened, which is not enough to end the wait.
    Steps(5);
    EXPECT_EQ(Left(list), 1u);
    engine->objectManager.DeleteObject(flower);
    Steps(5);
    EXPECT_EQ(Left(list), 1u) << "gone: still waiting";
    flower = Spot("flowerTop", 0, 0);
    // The earlier pointer belonged to the deleted flower, so it is replaced before opened is set.
    opening = static_cast<FlowerOpening*>(flower->AddComponent(new FlowerOpening));
    opening->opened = true;
    // One step is enough once the new flower is open, which shows that the action does not hold on
    // to the first one.
    Steps(1);
    EXPECT_EQ(Left(list), 0u);
}

}  // namespace
}  // namespace actions_test
