#include <gtest/gtest.h>

#include <vector>

#include "RoomFlowSupport.h"
#include "gameplay/AutoRotate.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class AutoRotateTest : public RoomFlowTest {
public:
    AutoRotateTest() : RoomFlowTest("tests/gameplay/fixtures/Gadgets/") {}
    void SetUp() override { Enter("Gadgets"); }
    float Angle(const std::string& name) { return PlaceOf(name).working.rotation; }
    // The rotation after each of n steps.
    std::vector<float> Record(const std::string& name, int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            Steps(1);
            out.push_back(Angle(name));
        }
        return out;
    }
    // Lengths of the runs of steps spent exactly at the angle.
    static std::vector<int> Stays(const std::vector<float>& angles, float at) {
        std::vector<int> runs;
        int run = 0;
        for (float a : angles) {
            if (a == at) {
                ++run;
            } else if (run) {
                runs.push_back(run);
                run = 0;
            }
        }
        return runs;
    }
    void Tell(MessageType type, const std::string& name) {
        Post(type, "player", Find(name), Find(name));
    }
};

TEST_F(AutoRotateTest, WithoutBoundsItSpinsOnAtItsSpeed) {
    Steps(300);
    EXPECT_FLOAT_EQ(Angle("spinner"), 600);
}

TEST_F(AutoRotateTest, ItSwingsExactlyToEachBoundAndPausesThere) {
    const std::vector<float> angles = Record("swing", 300);
    EXPECT_FLOAT_EQ(angles[44], 45) << "45 steps of 1 degree from 0";
    float low = 0, high = 0;
    for (float a : angles)
        low = std::min(low, a), high = std::max(high, a);
    EXPECT_EQ(high, 45);
    EXPECT_EQ(low, -45);
    // A run at a bound: the step that reaches it, the step that would pass it, then the pause.
    const std::vector<int> top = Stays(angles, 45), bottom = Stays(angles, -45);
    ASSERT_GE(top.size(), 2u);
    ASSERT_GE(bottom.size(), 1u);
    for (const auto& runs : {top, bottom}) {
        for (int run : runs) {
            EXPECT_GE(run - 2, 6);
            EXPECT_LE(run - 2, 8);
        }
    }
}

TEST_F(AutoRotateTest, ARangeWrittenDownwardSweepsTheFarSide) {
    EXPECT_FLOAT_EQ(Get<AutoRotate>("wide", "AutoRotate")->angleTo, 270);
    const std::vector<float> angles = Record("wide", 400);
    float low = 1000, high = -1000;
    for (float a : angles)
        low = std::min(low, a), high = std::max(high, a);
    EXPECT_EQ(low, 90);
    EXPECT_EQ(high, 270);
}

TEST_F(AutoRotateTest, AStartOutsideTheRangeIsSetToTheBoundAtOnce) {
    Steps(1);
    EXPECT_FLOAT_EQ(Angle("below"), -45);
}

TEST_F(AutoRotateTest, ItTurnsWhileAttachedAndSnapsBackHalfASecondAfterTheRelease) {
    Steps(20);
    EXPECT_FLOAT_EQ(Angle("waiter"), 10) << "nothing attached yet";
    Tell(MessageType::GlimmetAttached, "waiter");
    Steps(21);
    EXPECT_FLOAT_EQ(Angle("waiter"), 30);
    Tell(MessageType::Released, "waiter");
    Steps(20);
    EXPECT_FLOAT_EQ(Angle("waiter"), 31) << "stopped after the step that delivered the release";
    Steps(15);
    EXPECT_FLOAT_EQ(Angle("waiter"), 10) << "back at the start";
}

TEST_F(AutoRotateTest, ACatchSoonAfterAReleaseTurnsOnButThePendingReturnStillSnapsBack) {
    Steps(1);
    Tell(MessageType::GlimmetAttached, "waiter");
    Steps(11);
    Tell(MessageType::Released, "waiter");
    Steps(10);
    Tell(MessageType::GlimmetAttached, "waiter");
    Steps(10);
    EXPECT_GT(Angle("waiter"), 20) << "turning again";
    Steps(15);
    EXPECT_LT(Angle("waiter"), 20) << "snapped back to 10 and turning on from there";
}

TEST_F(AutoRotateTest, ADeathRestoresTheStartAtOnce) {
    Steps(1);
    Tell(MessageType::GlimmetAttached, "waiter");
    Steps(30);
    Post(MessageType::Respawn, "", nullptr, nullptr);
    Steps(1);
    EXPECT_FLOAT_EQ(Angle("waiter"), 10);
    Steps(10);
    EXPECT_FLOAT_EQ(Angle("waiter"), 10) << "waiting for a carrier again";
    EXPECT_FLOAT_EQ(Angle("spinner"), 20) << "back at 0 and spinning on";
}

TEST_F(AutoRotateTest, WithoutWaitingAttachAndReleaseAreIgnored) {
    Steps(10);
    Tell(MessageType::Released, "swing");
    Steps(60);
    EXPECT_NE(Angle("swing"), 0);
    const float before = Angle("swing");
    Steps(1);
    EXPECT_NE(Angle("swing"), before) << "still turning";
}

}  // namespace
}  // namespace gameplay_test
