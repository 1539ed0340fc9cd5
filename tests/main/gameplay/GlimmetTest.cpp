#include <gtest/gtest.h>

#include <cmath>

#include "LabFixture.h"
#include "gameplay/AimFire.h"
#include "gameplay/Attracted.h"
#include "gameplay/Attractor.h"
#include "gameplay/FireComponents.h"
#include "gameplay/Glimmet.h"
#include "visuals/Particles.h"
#include "visuals/Visual.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

// Remembers the messages its object is sent, in order.
class Listener : public Orvane::Component {
public:
    std::vector<int> types;
    std::string Name() const override { return "Listener"; }
    void HandleMessage(const Orvane::Message& m) override {
        if (m.type == MessageType::GlimmetLaunched || m.type == MessageType::Released)
            types.push_back(static_cast<int>(m.type));
    }
};

class GlimmetTest : public LabTest {
public:
    Glimmet& GlimmetOf(const std::string& name) { return *Get<Glimmet>(name, "Glimmet"); }
    // The player caught at that Glimmet and pulled in.
    void Catch(const std::string& name) {
        Post(MessageType::ContactBegin, "player", Find("player"), Find(name));
        Steps(40);
        ASSERT_EQ(GlimmetOf(name).holder, Find("player")->id);
    }
};

TEST_F(GlimmetTest, ACaptureOfItsKindIsHeldAndAnnounced) {
    EnterLab();
    Post(MessageType::ContactBegin, "player", Find("player"), Find("single"));
    Steps(1);
    EXPECT_EQ(GlimmetOf("single").holder, Find("player")->id);
    EXPECT_TRUE(Get<SingleFire>("single", "SingleFire")->armed) << "message 6 arms it";
}

TEST_F(GlimmetTest, ACaptureOfAnotherKindIsNotHeldAndGetsNoAttachMessage) {
    EnterLab();
    Post(MessageType::CaptureMade, "", Find("controlled"), Find("single"));
    Steps(1);
    EXPECT_EQ(GlimmetOf("single").holder, 0);
    EXPECT_FALSE(Get<SingleFire>("single", "SingleFire")->armed);
}

TEST_F(GlimmetTest, ALaunchThrowsFromTheCentreAndTellsBothSides) {
    EnterLab();
    auto* playerListener = new Listener;
    auto* ownListener = new Listener;
    Find("player")->AddComponent(playerListener);
    Find("aim")->AddComponent(ownListener);
    Catch("aim");
    PlaceOf("player").working.x = 613;  // wherever the pull has brought it
    playerListener->types.clear();
    ownListener->types.clear();
    GlimmetOf("aim").Launch(0.6f, -0.8f);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 600);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, 500);
    EXPECT_FLOAT_EQ(BodyOf("player").velocityX, 360);
    EXPECT_FLOAT_EQ(BodyOf("player").velocityY, -480);
    EXPECT_NE(ThePlayer().flightSequence, 0);
    EXPECT_EQ(GlimmetOf("aim").holder, 0);
    EXPECT_NE(GlimmetOf("aim").launchSequence, 0);
    Steps(1);
    EXPECT_EQ(playerListener->types, (std::vector<int>{7, 5}));
    EXPECT_EQ(ownListener->types, (std::vector<int>{7, 5}));
    EXPECT_EQ(Get<Attractor>("aim", "Attractor")->captive, 0) << "the attractor lets go";
    EXPECT_EQ(Get<Attracted>("player", "Attracted")->holder, 0);
    EXPECT_FALSE(Get<AimFire>("aim", "AimFire")->armed);
    Steps(20);
    EXPECT_LT(PlaceOf("player").working.y, 400) << "not pulled back";
}

TEST_F(GlimmetTest, LaunchAnglesCountCounterclockwiseWithYUp) {
    struct Case {
        float x, y;
        int angle;
    } cases[] = {{1, 0, 0},
                 {0, -1, 90},
                 {-1, 0, 180},
                 {0, 1, 270},
                 {0.7071f, -0.7071f, 45},
                 {-0.7071f, 0.7071f, 225},
                 {0, 0, 270},
                 {std::nanf(""), 0, 270},
                 {INFINITY, -INFINITY, 270}};
    // A direction without a length, or of no finite length, has no angle: logged as a drop.
    for (const Case& c : cases)
        EXPECT_EQ(Glimmet::LaunchAngle(c.x, c.y), c.angle) << c.x << "," << c.y;
    EnterLab();
    Catch("aim");
    GlimmetOf("aim").Launch(0, 0);  // a drop is logged as straight down, not NaN
    EXPECT_NE(RoomLogText().find("Launched at angle 270"), std::string::npos) << RoomLogText();
}

TEST_F(GlimmetTest, WithNoHolderALaunchDoesNothing) {
    EnterLab();
    GlimmetOf("aim").Launch(1, 0);
    EXPECT_EQ(BodyOf("player").velocityX, 0);
    EXPECT_EQ(GlimmetOf("aim").launchSequence, 0);
}

TEST_F(GlimmetTest, AHolderThatIsGoneIsClearedNotUsed) {
    EnterLab();
    GlimmetOf("aim").holder = 99999;
    GlimmetOf("aim").Launch(1, 0);
    EXPECT_EQ(GlimmetOf("aim").holder, 0);
    EXPECT_EQ(GlimmetOf("aim").launchSequence, 0);

    Catch("aim");
    engine->objectManager.DeleteObject(Find("player"));
    Steps(1);
    EXPECT_EQ(GlimmetOf("aim").holder, 0) << "the deleted carrier told its holder";
    GlimmetOf("aim").Launch(1, 0);
    Steps(1);
}

TEST_F(GlimmetTest, ASecondThrowEndsTheRunningBurstSequence) {
    EnterLab();
    Catch("aim");
    GlimmetOf("aim").Launch(1, 0);
    const int first = GlimmetOf("aim").launchSequence;
    Steps(2);
    ASSERT_TRUE(engine->sequencer.Contains(first));
    GlimmetOf("aim").holder = Find("player")->id;  // caught again within the burst
    GlimmetOf("aim").Launch(-1, 0);
    const int second = GlimmetOf("aim").launchSequence;
    EXPECT_FALSE(engine->sequencer.Contains(first));
    EXPECT_TRUE(engine->sequencer.Contains(second));
    Steps(25);
    EXPECT_FALSE(engine->sequencer.Contains(second));
    EXPECT_FALSE(GlimmetOf("aim").burstEndDue);
}

TEST_F(GlimmetTest, TheLightPointsAtTheTarget) {
    EnterLab();
    PutPlayer(700, 300);
    Steps(2);
    const DrawCommand& light = Get<Visual>("aim", "Visual")->sprite.command;
    EXPECT_FLOAT_EQ(light.lightX, 1);
    EXPECT_FLOAT_EQ(light.lightY, -2);
    engine->objectManager.DeleteObject(Find("player"));
    Steps(2);
    EXPECT_FLOAT_EQ(light.lightX, 1) << "unchanged while the target is missing";
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

TEST_F(GlimmetTest, AThrowFiresTheLaunchBurstForItsPartDelay) {
    EnterLab();
    auto* particles = Get<Particles>("aim", "Particles");
    Emittor* burst = particles->GetEmittor(particles->FindEmittor("launch"));
    ASSERT_NE(burst, nullptr);
    burst->on = false;
    Catch("aim");
    GlimmetOf("aim").Launch(1, 0);
    EXPECT_TRUE(burst->on);
    Steps(17);  // launchPartDelay 0.3 s
    EXPECT_TRUE(burst->on);
    Steps(3);
    EXPECT_FALSE(burst->on);
}

}  // namespace
}  // namespace gameplay_test
