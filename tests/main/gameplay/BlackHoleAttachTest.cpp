/*
 * Steps headless rooms forward and checks two behaviours: a black hole that kills what it
 * captures, and objects that take their place from a parent. The black hole tests mostly share
 * FlyIn, which launches the player and stops at the step of the capture, so the step counts that
 * follow are measured from that moment. Posted messages are given at least one step to arrive
 * before their effect is read. The attach tests change a parent's state directly and read the
 * committed transforms further down the chain.
 */
#include <gtest/gtest.h>

#include "LabFixture.h"
#include "gameplay/Attach.h"
#include "gameplay/Attracted.h"
#include "gameplay/Attractor.h"
#include "gameplay/BlackHole.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class BlackHoleTest : public LabTest {
public:
    BlackHole& Hole() { return *Get<BlackHole>("blackHole", "BlackHole"); }
    // The player flying into the black hole from the left; returns the step of the capture.
    int FlyIn() {
        ThePlayer().StartFlight(10, true);
        PutPlayer(4530, 500, 120, 0);
        // Bounded, so a player who is never captured gives 0 and not an endless loop. Callers
        // assert a result above 0 before they count on.
        for (int step = 1; step <= 30; ++step) {
            Steps(1);
            if (Get<Attractor>("blackHole", "Attractor")->captive) return step;
        }
        return 0;
    }
};

TEST_F(BlackHoleTest, TheVictimShrinksDiesWhereCaughtAndRespawns) {
    EnterLab();
    const int caught = FlyIn();
    ASSERT_GT(caught, 0);
    // Read before the next step, because the respawn will overwrite x.
    const float caughtX = PlaceOf("player").working.x;
    ASSERT_EQ(EventCount("Death:BlackHole"), 1);
    // The comma after the number ends it: without it an expected 45 would also match 451.
    EXPECT_NE(Events().find("\"x\": " + Orvane::JsonNumber(caughtX) + ","), std::string::npos)
        << "the position at the capture: " << Events();
    // The respawn is expected about 48 steps after the capture, so 24 is half of the shrink. Cubic
    // out leaves (1 - 0.5)^3 = 0.125 of the scale there, under the limit of 0.2, while a linear
    // shrink would still show 0.5.
    Steps(24);
    const float halfway = PlaceOf("player").working.scaleX;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 0.2) << "cubic out: most of the shrink is early";
    int respawnedAt = 0;
    // Counts on from the 24 steps already run, so respawnedAt is measured from the capture. An x
    // of exactly 200, the player's start, marks the respawn.
    for (int step = 25; step <= 60 && !respawnedAt; ++step) {
        Steps(1);
        if (PlaceOf("player").working.x == 200) respawnedAt = step;
        if (!respawnedAt) {
            EXPECT_GE(PlaceOf("player").working.scaleX, 0) << step;
        }
    }
    EXPECT_GE(respawnedAt, 48);
    EXPECT_LE(respawnedAt, 50);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.scaleX, 1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.scaleY, 1);
    // Both ends of the hold must be cleared. They store object ids, with 0 for none.
    EXPECT_EQ(Get<Attractor>("blackHole", "Attractor")->captive, 0);
    EXPECT_EQ(Get<Attracted>("player", "Attracted")->holder, 0);
    EXPECT_EQ(EventCount("Death:OutOfBounds"), 0);
}

TEST_F(BlackHoleTest, AReleaseDuringTheShrinkCancelsTheDeath) {
    EnterLab();
    ASSERT_GT(FlyIn(), 0);
    Steps(10);
    Post(MessageType::Released, "", nullptr, Find("blackHole"));
    // Goes well past the 48 to 50 steps after which the death would have respawned the player, so
    // an x other than 200 shows that it was called off and not merely late.
    Steps(60);
    EXPECT_NE(PlaceOf("player").working.x, 200) << "no respawn";
    const float scale = PlaceOf("player").working.scaleX;
    EXPECT_GT(scale, 0);
    EXPECT_LT(scale, 1) << "it keeps the scale it had reached";
    EXPECT_EQ(Hole().deathSequence, 0);
}

TEST_F(BlackHoleTest, OnlyItsTargetKindDies) {
    EnterLab();
    // The capture itself does not depend on the target, as the next assertion shows; the death
    // does.
    Hole().target = "nobody";
    ASSERT_GT(FlyIn(), 0);
    Steps(60);
    EXPECT_EQ(EventCount("Death:BlackHole"), 0);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.scaleX, 1);
}

// A companion's death turns a camera; without an object "camera", or without a sound manager,
// the death still happens.
TEST_F(BlackHoleTest, ACompanionDiesWithoutACameraOrSoundManager) {
    EnterLab();
    Orvane::Object* companion = Find("controlled");
    // The object is named "controlled", so its name cannot match the target; the Mark is what the
    // test adds to make it a victim.
    companion->AddComponent(new Mark("CompanionBH"));
    Hole().target = "companionBH";
    ASSERT_EQ(engine->objectManager.FindByName("camera"), nullptr);
    // Moved away from x 200, or the last check could not tell a respawn from a player who never
    // left.
    PutPlayer(900, 300);
    // Announces the capture by hand with the companion as sender, so no flight is needed.
    Post(MessageType::CaptureMade, "", companion, Find("blackHole"));
    Steps(1);
    EXPECT_EQ(EventCount("Death:CompBlackHole"), 1);
    Steps(50);
    EXPECT_FLOAT_EQ(PlaceOf("controlled").working.scaleX, 0);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 200) << "everything respawned";
}

class AttachTest : public GameplayTest {};

TEST_F(AttachTest, AChildFollowsItsParentsCommittedTransform) {
    Enter("Lab");
    Steps(2);
    // A reference and not a copy: the checks after the parent's move read the same object again.
    const Spacial& child = PlaceOf("attachChild");
    EXPECT_NEAR(child.committed.x, 500, 1e-3);
    EXPECT_NEAR(child.committed.y, 460, 1e-3);
    EXPECT_FLOAT_EQ(child.committed.rotation, 90);
    EXPECT_FLOAT_EQ(child.committed.scaleX, 2);
    // The chain moves in the same dispatch: (10, 0) under the child, turned and doubled.
    const Spacial& grandchild = PlaceOf("attachGrandchild");
    // 10 doubled is 20, and the turn by 90 degrees makes that (0, 20), so y is 460 + 20 = 480 and
    // x stays 500.
    EXPECT_NEAR(grandchild.committed.x, 500, 1e-3);
    EXPECT_NEAR(grandchild.committed.y, 480, 1e-3);
    PlaceOf("attachParent").working.x = 700;
    Steps(1);
    EXPECT_NEAR(child.committed.x, 700, 1e-3);
    EXPECT_NEAR(grandchild.committed.x, 700, 1e-3);
}

TEST_F(AttachTest, AParentNamingItselfOrALoopIsRefusedWithALine) {
    // Starts before the room is entered, so that lines written while it loads are caught too.
    testing::internal::CaptureStderr();
    Enter("Lab");
    const int steps = Steps(5);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(steps, 5) << "no endless round of messages";
    EXPECT_NE(err.find("Attach: object \"selfish\": the parent \"selfish\" is the object itself"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("lead back to the object itself"), std::string::npos) << err;
    EXPECT_TRUE(Get<Attach>("selfish", "Attach")->Refused());
    // Refusing one of the two already breaks the loop, so the test leaves open which one it is.
    EXPECT_TRUE(Get<Attach>("loopA", "Attach")->Refused() ||
                Get<Attach>("loopB", "Attach")->Refused());
}

TEST_F(AttachTest, AParentWithoutAudienceLeavesTheChildAlone) {
    Enter("Lab");
    PlaceOf("attachParent").hasAudience = false;
    // A place of its own for the child to keep: following the parent would bring it back to (500,
    // 460).
    PlaceOf("attachChild").working.x = 30;
    PlaceOf("attachChild").working.y = 0;
    Steps(3);
    EXPECT_FLOAT_EQ(PlaceOf("attachChild").committed.x, 30);
    EXPECT_FLOAT_EQ(PlaceOf("attachChild").committed.y, 0);
}

}  // namespace
}  // namespace gameplay_test
