/*
 * Checks in one fixture room which contacts make switches and triggers send messages, and to whom.
 * Contacts are posted by hand, steps deliver them, and listeners placed on chosen objects record
 * what arrives in one shared list. Tests compare that list, reduced to short text lines in order
 * of arrival, with the expected traffic. Listeners have to be in place before the messages are
 * sent, or nothing is recorded.
 */
#include <gtest/gtest.h>

#include "RoomFlowSupport.h"
#include "gameplay/Activator.h"
#include "gameplay/Attractor.h"
#include "gameplay/CollisionTrigger.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class GadgetsTest : public RoomFlowTest {
public:
    GadgetsTest() : RoomFlowTest("tests/gameplay/fixtures/Gadgets/") {}
    void SetUp() override {
        Enter("Gadgets");
        Steps(1);
    }
    // "a:go" for each message of the type heard, in order; a broadcast is "*:go".
    std::vector<std::string> Log(MessageType type) const {
        std::vector<std::string> out;
        for (const Heard& h : Of(type))
            out.push_back((h.broadcast ? "*" : h.object) + ":" + h.text);
        return out;
    }
    using Lines = std::vector<std::string>;
};

class ActivatorTest : public GadgetsTest {
public:
    void SetUp() override {
        GadgetsTest::SetUp();
        Listen("switch", {});
        Listen("switchKeep", {});
    }
    Spacial& Racer() { return PlaceOf("racer"); }
    // The racing companion at x, moving by dx per step; returns the step Activate was heard.
    int Pass(float x, float dx) {
        // The position changes only after the step, so step n sees the racer at x + (n - 1) * dx.
        // The result is 0 when 40 steps bring no Activate.
        AddObject("racer", x, 300, new Mark("CompanionRace"));
        Touch(Find("racer"), "switch");
        for (int step = 1; step <= 40; ++step) {
            Steps(1);
            if (!Of(MessageType::Activate).empty()) return step;
            Racer().working.x += dx;
        }
        return 0;
    }
};

TEST_F(ActivatorTest, TheObjectStartsOffAndThePassingCompanionSwitchesItOnWhenClosest) {
    EXPECT_FALSE(Get<Attractor>("switch", "Attractor")->enabled);
    // From 100 away at 10 per step: closest (0) on the 11th step, farther on the 12th.
    EXPECT_EQ(Pass(1900, 10), 12);
    EXPECT_EQ(Log(MessageType::Activate), Lines{"switch:"});
    EXPECT_TRUE(Get<Attractor>("switch", "Attractor")->enabled);
    Steps(20);
    EXPECT_EQ(Of(MessageType::Activate).size(), 1u) << "tracking ends with the switch";
}

TEST_F(ActivatorTest, ACompanionMovingAwayAlreadySwitchesOnAtTheNextStep) {
    // The first step sees a distance of 50 and the second 60; one growing distance is enough, so
    // the racer need not have come closer before.
    EXPECT_EQ(Pass(2050, 10), 2);
}

TEST_F(ActivatorTest, ABlackHoleKillerSwitchesOnAtOnce) {
    // Placed at 0, 0, far from the switch, so the contact alone has to do it, without any tracking
    // of distance.
    Touch(AddObject("killer", 0, 0, new Mark("BHKiller")), "switch");
    Touch(Find("player"), "switch");  // the player is no companion
    Steps(1);
    EXPECT_EQ(Log(MessageType::Activate), Lines{"switch:"});
}

TEST_F(ActivatorTest, ADeathSwitchesOffUnlessResetIsFalse) {
    Post(MessageType::Activate, "", nullptr, Find("switch"));
    Steps(1);
    ASSERT_TRUE(Get<Attractor>("switch", "Attractor")->enabled);
    // A null target makes this a broadcast. "switchKeep" is listened to as well, so a Deactivate
    // sent to it would add a second line below.
    Post(MessageType::Respawn, "", nullptr, nullptr);
    Steps(1);
    EXPECT_EQ(Log(MessageType::Deactivate), Lines{"switch:"});
    EXPECT_FALSE(Get<Attractor>("switch", "Attractor")->enabled);
}

class CollisionTriggerTest : public GadgetsTest {
public:
    // Errors about targets are printed while the room is entered, so the capture surrounds that
    // part and its text is kept for the test that reads it.
    void SetUp() override {
        ::testing::internal::CaptureStderr();
        GadgetsTest::SetUp();
        startErrors = ::testing::internal::GetCapturedStderr();
        for (const char* name : {"a", "b", "c", "self"})
            Listen(name, {});
        Listen("companionPost", {MessageType::Trigger});  // hears broadcasts only
        heard.clear();
    }
    void TouchedBy(Orvane::Object* who, const std::string& trigger, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Touch(who, trigger);
            // A step after each touch keeps repeated contacts apart, so a trigger used up by the
            // first is already inactive at the second.
            Steps(1);
        }
    }
    std::string startErrors;
};

TEST_F(CollisionTriggerTest, EachTargetGetsTheMessageInOrder) {
    TouchedBy(Find("player"), "pair");
    EXPECT_EQ(Log(MessageType::Trigger), (Lines{"a:go", "b:go"}));
}

TEST_F(CollisionTriggerTest, ANameWithASpaceIsNotFoundAndItsMessageIsABroadcast) {
    EXPECT_NE(startErrors.find("CollisionTrigger: object \"spaced\": target \" b\" is not in the "
                               "room"),
              std::string::npos)
        << startErrors;
    // The target " b" keeps its leading space and so names no object. Its message goes out without
    // a target and everyone can hear it, while "a" is still served.
    TouchedBy(Find("player"), "spaced");
    EXPECT_EQ(Log(MessageType::Trigger), (Lines{"a:go", "*:go"}));
}

TEST_F(CollisionTriggerTest, DeactivateAfterUseFiresAllTargetsOnce) {
    TouchedBy(Find("player"), "once", 3);
    EXPECT_EQ(Log(MessageType::Trigger), (Lines{"a:go", "b:go", "c:go"}));
    EXPECT_FALSE(Get<CollisionTrigger>("once", "CollisionTrigger")->active);
}

TEST_F(CollisionTriggerTest, WithoutTargetsTheTriggerMessagesItsOwnObject) {
    TouchedBy(Find("player"), "self", 2);
    EXPECT_EQ(Log(MessageType::Trigger), (Lines{"self:mine", "self:mine"}));
}

TEST_F(CollisionTriggerTest, OnlyTheChosenKindSetsItOff) {
    Orvane::Object* player = Find("player");
    Orvane::Object* companion = AddObject("companionBH", 0, 0, new Mark("CompanionBH"));
    Orvane::Object* hero = AddObject("heroReturn", 0, 0, new Mark("FinalePlayer"));
    Orvane::Object* glimmet = Find("firstA");
    for (const char* trigger : {"compOnly", "heroOnly", "odd", "pair"}) {
        for (Orvane::Object* who : {player, companion, hero, glimmet})
            TouchedBy(who, trigger);
    }
    // Sixteen touches give four lines: "compOnly" and "heroOnly" each answer to one of the four
    // visitors, "odd" to none, and "pair" to one, for which it sends its two messages.
    EXPECT_EQ(Log(MessageType::Trigger), (Lines{"a:comp", "a:hero", "a:go", "b:go"}));
}

TEST_F(CollisionTriggerTest, ContactsOtherThanABeginAreIgnored) {
    // "pair" fires on a begin from the same player, so the kind of contact alone makes the
    // difference.
    Post(MessageType::ContactStay, "player", Find("player"), Find("pair"));
    Post(MessageType::ContactEnd, "player", Find("player"), Find("pair"));
    Steps(1);
    EXPECT_TRUE(Of(MessageType::Trigger).empty());
}

}  // namespace
}  // namespace gameplay_test
