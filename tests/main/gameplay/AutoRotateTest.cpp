/*
 * Turns objects in a gadget room step by step and compares their rotation with the angle the step
 * count gives. Angles are read from the working state after each step, at 60 steps a second. The
 * room tests cover free spinning, swinging between bounds, and a rotor that turns only while
 * something is attached and later returns to its start. The range tests need no room: they read
 * properties into a rotor on a bare object and look at the bounds it ends up with and at what it
 * reports on stderr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "RoomFlowSupport.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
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
    // The object is both sender and receiver, so only the named rotor is told.
    void Tell(MessageType type, const std::string& name) {
        Post(type, "player", Find(name), Find(name));
    }
};

TEST_F(AutoRotateTest, WithoutBoundsItSpinsOnAtItsSpeed) {
    Steps(300);
    // 300 steps at 2 degrees each; the angle runs on past 360 without wrapping.
    EXPECT_FLOAT_EQ(Angle("spinner"), 600);
}

TEST_F(AutoRotateTest, ItSwingsExactlyToEachBoundAndPausesThere) {
    // Long enough for two full stays at the top and one at the bottom: 45 steps up, 90 down and 90
    // up again, with a pause of under ten steps at each turn.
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
            // The two steps that are not pause are taken off, so a run of 8 to 10 steps means a
            // pause of 6 to 8.
            EXPECT_GE(run - 2, 6);
            EXPECT_LE(run - 2, 8);
        }
    }
}

TEST_F(AutoRotateTest, ARangeWrittenDownwardSweepsTheFarSide) {
    // The end is written below the start and gets a whole turn added: -90 becomes 270, and the
    // sweep goes from 90 up through 180.
    EXPECT_FLOAT_EQ(Get<AutoRotate>("wide", "AutoRotate")->angleTo, 270);
    const std::vector<float> angles = Record("wide", 400);
    // Both start beyond any angle in the range, so the first record replaces them.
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
    // The step that delivers the attach does not turn yet, so 21 steps give 20 degrees, from 10 to
    // 30. For the same reason the step that delivers the release still turns once, to 31.
    Steps(21);
    EXPECT_FLOAT_EQ(Angle("waiter"), 30);
    Tell(MessageType::Released, "waiter");
    Steps(20);
    EXPECT_FLOAT_EQ(Angle("waiter"), 31) << "stopped after the step that delivered the release";
    // Brings the wait to 35 steps since the release, past the 30 that make half a second.
    Steps(15);
    EXPECT_FLOAT_EQ(Angle("waiter"), 10) << "back at the start";
}

// The second catch comes before the half second is over and does not cancel the return. The rotor
// is near 30 when the return falls due, drops to 10, and has only a few steps to turn before the
// last check.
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

// Released while turning back from the upper bound: the next catch turns up from the start
// again, not on down the way the last one was going.
TEST_F(AutoRotateTest, ACatchAfterAReleaseOnTheWayBackTurnsUpAgain) {
    Steps(1);
    Tell(MessageType::GlimmetAttached, "waiter");
    Steps(60);  // up from 10 to 45, the pause there, and some way back down
    // Two angles one step apart give the direction; one alone could not tell the way up from the
    // way down.
    const float before = Angle("waiter");
    Steps(1);
    ASSERT_LT(Angle("waiter"), before) << "turning back when the throw comes";
    ASSERT_LT(Angle("waiter"), 45);
    Tell(MessageType::Released, "waiter");
    // Outlasts the half second, so the return is done before the next catch.
    Steps(40);
    ASSERT_FLOAT_EQ(Angle("waiter"), 10) << "back at the start";
    Tell(MessageType::GlimmetAttached, "waiter");
    Steps(5);
    EXPECT_GT(Angle("waiter"), 10) << "the new catch turns toward the upper bound";
}

TEST_F(AutoRotateTest, ADeathRestoresTheStartAtOnce) {
    Steps(1);
    Tell(MessageType::GlimmetAttached, "waiter");
    Steps(30);
    Post(MessageType::Respawn, "", nullptr, nullptr);
    // One step is enough: a respawn does not wait the half second that a release does.
    Steps(1);
    EXPECT_FLOAT_EQ(Angle("waiter"), 10);
    Steps(10);
    EXPECT_FLOAT_EQ(Angle("waiter"), 10) << "waiting for a carrier again";
    // Without the reset the 42 steps so far would have put it at 84.
    EXPECT_FLOAT_EQ(Angle("spinner"), 20) << "back at 0 and spinning on";
}

TEST_F(AutoRotateTest, WithoutWaitingAttachAndReleaseAreIgnored) {
    Steps(10);
    Tell(MessageType::Released, "swing");
    // Twice the half second a return would take. After 70 steps the swing is on its way down from
    // 45, clear of both its start at 0 and the pause, so either check would show a rotor that had
    // reacted.
    Steps(60);
    EXPECT_NE(Angle("swing"), 0);
    const float before = Angle("swing");
    Steps(1);
    EXPECT_NE(Angle("swing"), before) << "still turning";
}

// An AutoRotate on a bare object (no engine), read from a file named "Rotor.xml" and started.
struct LoneRotor {
    Orvane::XmlFile file;
    Orvane::Object object;
    AutoRotate* rotate = nullptr;

    explicit LoneRotor(const std::string& properties) {
        // The name is set before reading because the messages about refused values quote it.
        object.name = "rotor";
        object.AddComponent(new Spacial);
        rotate = static_cast<AutoRotate*>(object.AddComponent(new AutoRotate));
        // EXPECT rather than ASSERT, since a fatal gtest assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(file.Parse("<Component type=\"AutoRotate\">" + properties + "</Component>",
                               "Rotor.xml"));
        rotate->Read(file.root());
        // No room starts this object, so reading and starting are done by hand, in that order.
        rotate->Start();
    }
};

std::string Property(const std::string& key, const std::string& text) {
    return "<Property key=\"" + key + "\">" + text + "</Property>";
}

// Whole turns are added to the end of a range written downward in one go: adding 360 at a time
// never reaches an angleFrom beyond the range where a float still changes by 360.
TEST(AutoRotateRange, AFarAngleFromGetsItsEndInOneStep) {
    // 0 needs three turns to pass 725: 720 is still below it, 1080 is not. Near 1e10 neighbouring
    // floats are 1024 apart, so adding 360 changes nothing, and between 3e38 and -3e38 even the
    // difference is too large for a float; in both cases the end becomes the start itself. Equal
    // or rising bounds stay as written.
    const struct {
        const char* from;
        const char* to;
        float expectedTo;
    } cases[] = {
        {"90", "-90", 270},   {"360", "0", 360},        {"45", "45", 45},   {"-45", "45", 45},
        {"1e10", "0", 1e10f}, {"3e38", "-3e38", 3e38f}, {"725", "0", 1080},
    };
    for (const auto& c : cases) {
        LoneRotor rotor(Property("angleFrom", c.from) + Property("angleTo", c.to));
        const float from = rotor.rotate->angleFrom, to = rotor.rotate->angleTo;
        EXPECT_FLOAT_EQ(to, c.expectedTo) << c.from << " to " << c.to;
        EXPECT_GE(to, from) << c.from << " to " << c.to;
        // Fewer than 360 degrees between the bounds means no turn too many was added.
        EXPECT_LT(static_cast<double>(to) - from, 360.0) << c.from << " to " << c.to;
    }
}

TEST(AutoRotateRange, AnAngleOrSpeedTooLargeForAFloatIsRefusedWithTheFileAndProperty) {
    // The largest float is about 3.4e38. 1e39 and 1e40 still fit a double, while 1e309 does not
    // fit even that, so both ways of being too large are covered.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"angleFrom", "1e309"},
        {"angleTo", "-1e39"},
        {"rotateSpeed", "1e40"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // The bad value comes last, after good values for all three keys, so it has to be refused
        // without spoiling what was read before.
        LoneRotor rotor(Property("angleFrom", "10") + Property("angleTo", "20") +
                        Property("rotateSpeed", "3") + Property(c.key, c.text));
        const std::string said = testing::internal::GetCapturedStderr();
        const AutoRotate& r = *rotor.rotate;
        EXPECT_TRUE(std::isfinite(r.angleFrom) && std::isfinite(r.angleTo) &&
                    std::isfinite(r.rotateSpeed))
            << c.key;
        // The first newline is also the last character, so a single line was written.
        EXPECT_EQ(said.find("\n"), said.size() - 1) << "one line: " << said;
        for (const std::string& part : {std::string("Rotor.xml"), std::string("\"rotor\""),
                                        std::string(c.key), std::string(c.text)})
            EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
    }
    LoneRotor kept(Property("angleFrom", "10") + Property("angleFrom", "1e309"));
    EXPECT_FLOAT_EQ(kept.rotate->angleFrom, 10) << "the value read before stays";
}

}  // namespace
}  // namespace gameplay_test
