/*
 * Activates killers, bodies that grow until they cover the room and are then removed, and checks
 * their size, place and lifetime step by step. A killer jumps to its start object when activated,
 * by call or by message, and grows from there. Victims are the other half: a killer's touch flips
 * their visible flag, and their attached images fade after it. Physics contacts link the two, so
 * the tests also check that a removed killer leaves none behind.
 */
#include <gtest/gtest.h>

#include "CompanionFixture.h"
#include "gameplay/BHKiller.h"
#include "physics/Physical.h"
#include "visuals/ImageAttachList.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class BHKillerTest : public CompanionsTest {
public:
    // Stderr is captured around entering the room and the first step, so that complaints made at
    // start-up can be counted later. The capture is closed again here because gtest allows only
    // one at a time.
    void SetUp() override {
        ::testing::internal::CaptureStderr();
        Enter("killer_room");
        Steps(1);
        startErr = ::testing::internal::GetCapturedStderr();
    }
    BHKiller& Killer(const std::string& name = "bhKiller_killer_room") {
        return *Get<BHKiller>(name, "BHKiller");
    }
    ImageAttachList& Images(const std::string& name) {
        return *Get<ImageAttachList>(name, "ImageAttachList");
    }
    bool Visible(const std::string& name, const std::string& image) {
        // The image must exist on the object, as the result is used without a check.
        const ImageAttach* a = Images(name).Find(image);
        return a->shown && a->sprite.visible;
    }
    // Steps until the object is gone; the number of steps, or -1 after `limit`.
    int StepsUntilGone(const std::string& name, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (!Exists(name)) return i;
        }
        return -1;
    }

    std::string startErr;
};

TEST_F(BHKillerTest, ItGrowsFromItsStartObjectUntilItCoversTheRoomThenGoes) {
    Killer().Activate();
    EXPECT_TRUE(Killer().running);
    EXPECT_FLOAT_EQ(X("bhKiller_killer_room"), 20) << "jumped to killStart";
    EXPECT_FLOAT_EQ(Y("bhKiller_killer_room"), 30);
    // 146 is the last step in which the killer still exists, so its size can be read there; the
    // next one removes it.
    Steps(146);
    ASSERT_TRUE(Exists("bhKiller_killer_room"));
    EXPECT_NEAR(BodyOf("bhKiller_killer_room").width, 180.15f, 0.05f);
    EXPECT_NEAR(BodyOf("bhKiller_killer_room").height, 180.15f, 0.05f);
    Steps(1);
    EXPECT_FALSE(Exists("bhKiller_killer_room")) << "removed in step 147";
}

TEST_F(BHKillerTest, ActivateMessageStartsItAndARoomAdvanceRemovesIt) {
    Tell("bhKiller_killer_room", MessageType::Activate);
    Steps(1);
    EXPECT_TRUE(Killer().running);
    Broadcast(MessageType::RoomAdvance);
    Steps(1);
    EXPECT_FALSE(Exists("bhKiller_killer_room"));
    // This one was not activated, so the room advance removes idle killers as well.
    EXPECT_FALSE(Exists("stillKiller")) << "every killer goes with the room";
}

TEST_F(BHKillerTest, SpeedZeroNeverGrows) {
    Killer("stillKiller").Activate();
    // About four times the 147 steps after which a growing killer is gone.
    Steps(600);
    ASSERT_TRUE(Exists("stillKiller"));
    EXPECT_FLOAT_EQ(BodyOf("stillKiller").width, 10);
}

TEST_F(BHKillerTest, AMissingStartObjectGrowsInPlace) {
    Killer("strayKiller").Activate();
    EXPECT_TRUE(Killer("strayKiller").running);
    EXPECT_FLOAT_EQ(X("strayKiller"), 130);
    EXPECT_FLOAT_EQ(Y("strayKiller"), 70);
    // The same count as for the killer that starts at (20, 30), although this one stays at (130,
    // 70).
    EXPECT_EQ(StepsUntilGone("strayKiller", 200), 147);
}

TEST_F(BHKillerTest, ActivatingAgainJumpsBackAndKeepsTheSize) {
    Killer().Activate();
    Steps(50);
    const float width = BodyOf("bhKiller_killer_room").width;
    // Moved off its start object first, since otherwise the second jump could not be seen. No step
    // runs between reading the width and comparing it, so the two must match exactly.
    Place("bhKiller_killer_room", 100, 80);
    Killer().Activate();
    EXPECT_FLOAT_EQ(X("bhKiller_killer_room"), 20);
    EXPECT_FLOAT_EQ(BodyOf("bhKiller_killer_room").width, width);
}

TEST_F(BHKillerTest, WithoutABodyItSaysSoAndDoesNothing) {
    // Exactly one complaint: it is not repeated for the same object during start-up.
    EXPECT_EQ(Count(startErr, "BHKiller: object \"bodiless\" has no Physical"), 1) << startErr;
    Killer("bodiless").Activate();
    // Longer than a working killer lives, so the object still being there shows that it never ran.
    Steps(200);
    EXPECT_FALSE(Killer("bodiless").running);
    EXPECT_TRUE(Exists("bodiless"));
}

TEST_F(BHKillerTest, VictimsStartAsTheirDataSays) {
    EXPECT_TRUE(Visible("shrub", "leaf"));
    EXPECT_TRUE(Visible("shrub", "bud"));
    EXPECT_FALSE(Visible("ghost", "leaf"));
}

TEST_F(BHKillerTest, TwoKillersFlipAVictimOutAndBackAndLeaveNoStaleContact) {
    Killer().Activate();
    // Stops at the step of the first touch; the limit keeps a missing touch from looping forever.
    for (int i = 0; i < 100 && Get<BHVictim>("shrub", "BHVictim")->visible; ++i)
        Steps(1);
    EXPECT_FALSE(Get<BHVictim>("shrub", "BHVictim")->visible) << "the growing body touched it";
    // Contacts are keyed by the body's serial, which has to be noted now because the killer and
    // its body are gone when the key is checked again.
    const uint64_t first = BodyOf("bhKiller_killer_room").Serial();
    EXPECT_EQ(BodyOf("shrub").contacts.count(first), 1u);
    // The flag flips at the touch but the images fade after it, hence a further second before
    // looking at them.
    Steps(60);
    EXPECT_FALSE(Visible("shrub", "leaf")) << "faded out";
    EXPECT_FALSE(Visible("shrub", "bud"));
    ASSERT_GT(StepsUntilGone("bhKiller_killer_room", 200), 0);
    EXPECT_EQ(BodyOf("shrub").contacts.count(first), 0u) << "a removed killer is no contact";

    // The second killer finds the victim hidden, so its touch flips it the other way.
    Killer("strayKiller").Activate();
    for (int i = 0; i < 200 && !Get<BHVictim>("shrub", "BHVictim")->visible; ++i)
        Steps(1);
    EXPECT_TRUE(Get<BHVictim>("shrub", "BHVictim")->visible);
    Steps(60);
    EXPECT_TRUE(Visible("shrub", "leaf")) << "as it started";
    EXPECT_TRUE(Visible("shrub", "bud"));
    ASSERT_GT(StepsUntilGone("strayKiller", 200), 0);
    EXPECT_TRUE(BodyOf("shrub").contacts.empty());
}

TEST_F(BHKillerTest, OnlyAKillerTouchFlipsAVictim) {
    // Two negatives in one: an ordinary object must not flip the shrub, and a killer's touch must
    // flip the ghost from hidden to visible.
    Touch(Find("killStart"), "shrub");
    Touch(Find("bhKiller_killer_room"), "ghost");  // the ghost has images but the touch counts
    Steps(1);
    EXPECT_TRUE(Get<BHVictim>("shrub", "BHVictim")->visible);
    EXPECT_TRUE(Get<BHVictim>("ghost", "BHVictim")->visible);
}

}  // namespace
}  // namespace gameplay_test
