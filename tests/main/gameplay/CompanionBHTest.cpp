/*
 * Drives the companion, the gate it must pass soon after the player, and the killer that starts
 * when it is left behind. SetUp runs one step, so the delays counted in a test are already one
 * step old, at sixty steps to the second. Tests act through messages, moved positions or touches
 * and then read the components' fields. respawnOnReset ties the parts together: a deactivate, a
 * trigger flown through or a gate that times out clears it, and a companion without it is no
 * longer moved by a respawn. CompGateTest runs one scenario over a table of time scales.
 */
#include <gtest/gtest.h>

#include "CompanionFixture.h"
#include "audio/MusicPlayer.h"
#include "gameplay/Attracted.h"
#include "gameplay/Attractor.h"
#include "gameplay/BHKiller.h"
#include "gameplay/CompanionBH.h"
#include "gameplay/Glimmet.h"
#include "physics/GravityForce.h"
#include "visuals/Particles.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class CompanionBHTest : public CompanionsTest {
public:
    void SetUp() override {
        Enter("comp_gate");
        Steps(1);
    }
    CompanionBH& Companion() { return *Get<CompanionBH>("companionBH", "CompanionBH"); }
    CompGate& Gate() { return *Get<CompGate>("gate", "CompGate"); }
    BHKiller& Killer() { return *Get<BHKiller>("bhKiller_comp_gate", "BHKiller"); }
    bool Gravity() {
        // Reads the flag of the force itself, which goes off while the companion hangs or is held.
        return Get<Orvane::GravityForce>("companionBH", "GravityForce")->force->enabled;
    }
    bool BodyTrail() {
        auto* particles = Get<Particles>("companionBH", "Particles");
        return particles->GetEmittor(particles->FindEmittor("body"))->on;
    }
    // Steps until the companion is held by the Glimmet below its respawn point.
    bool CaughtBelow() {
        // The id is what the holder field stores. Being held is not enough: the Glimmet must also
        // have settled, so that a launch afterwards starts from rest. After 180 steps, three
        // seconds, the wait is given up with false.
        const int glimmet = Find("compGlimmet")->id;
        for (int i = 0; i < 180; ++i) {
            Steps(1);
            if (Get<Attracted>("companionBH", "Attracted")->holder == glimmet &&
                Get<Attractor>("compGlimmet", "Attractor")->settled)
                return true;
        }
        return false;
    }
};

TEST_F(CompanionBHTest, ItStartsAtTheRoomsCompanionPointAndFallsAfterThePlayersStartDelay) {
    EXPECT_FLOAT_EQ(X("companionBH"), 300);
    EXPECT_FLOAT_EQ(Y("companionBH"), 300);
    EXPECT_FLOAT_EQ(Companion().respawnDelay, 0.5f) << "the player's startDelay";
    EXPECT_FALSE(Gravity());
    // With the step from SetUp this makes 29 steps or 0.48 s, just short of the 0.5 s delay. The
    // three steps further down bring it to 32, or 0.53 s.
    Steps(28);
    EXPECT_FALSE(Gravity());
    EXPECT_FLOAT_EQ(Y("companionBH"), 300) << "hangs while gravity is off";
    Steps(3);
    EXPECT_TRUE(Gravity());
}

TEST_F(CompanionBHTest, AGlimmetCatchesItAndItsThrowBringsGravityBackAfterTheAirDelay) {
    ASSERT_TRUE(CaughtBelow());
    EXPECT_FALSE(Gravity());
    EXPECT_FALSE(BodyTrail());
    auto* glimmet = Get<Glimmet>("compGlimmet", "Glimmet");
    glimmet->Launch(1, 0);
    Steps(1);
    EXPECT_TRUE(BodyTrail()) << "shown while it flies";
    EXPECT_FALSE(Gravity());
    EXPECT_GT(BodyOf("companionBH").velocityX, 0);
    // 14 steps since the launch are 0.23 s, still inside the air delay of 0.25 s. Three more make
    // 17, or 0.28 s, and gravity must be back.
    Steps(13);
    EXPECT_FALSE(Gravity()) << "0.25 s of straight flight";
    Steps(3);
    EXPECT_TRUE(Gravity());
}

TEST_F(CompanionBHTest, ACatchWhileItHangsKeepsGravityOff) {
    Place("companionBH", 300, 600);  // into the Glimmet's catch before its start delay ends
    // Runs past step 30, where the start delay ends while the Glimmet already holds the companion.
    Steps(60);
    EXPECT_NE(Get<Attracted>("companionBH", "Attracted")->holder, 0);
    EXPECT_FALSE(Gravity()) << "the hang's end would switch gravity on for a held companion";
    // A fall that had begun would show up here as speed, even with the position held.
    EXPECT_FLOAT_EQ(BodyOf("companionBH").velocityY, 0);
}

TEST_F(CompanionBHTest, ADeathPutsItBackAtItsRespawnPointWithItsScale) {
    // Lets the first delay run out, so that gravity found off after the respawn is due to the
    // respawn.
    Steps(60);
    Place("companionBH", 1500, 100);
    PlaceOf("companionBH").working.scaleX = 0.2f;
    BodyOf("companionBH").velocityX = 50;
    Broadcast(MessageType::Respawn);
    Steps(1);
    EXPECT_FLOAT_EQ(X("companionBH"), 300);
    EXPECT_FLOAT_EQ(Y("companionBH"), 300);
    EXPECT_FLOAT_EQ(PlaceOf("companionBH").working.scaleX, 1);
    EXPECT_FLOAT_EQ(BodyOf("companionBH").velocityX, 0);
    EXPECT_FALSE(Gravity());
    // The start delay runs anew after a death: 32 steps since the broadcast are 0.53 s.
    Steps(31);
    EXPECT_TRUE(Gravity());
}

TEST_F(CompanionBHTest, ACheckpointMovesItsRespawnPointAboveTheNamedObject) {
    Post(MessageType::GlimmetAttached, "player", Find("cp"), Find("cp"));
    Steps(1);
    EXPECT_FLOAT_EQ(Companion().respawnX, 900);
    // compSpot lies at y 600, and above means a smaller y: 600 - 50 = 550.
    EXPECT_FLOAT_EQ(Companion().respawnY, 550) << "compDistAbovePoint 50 above compSpot";
    Broadcast(MessageType::Respawn);
    Steps(1);
    EXPECT_FLOAT_EQ(X("companionBH"), 900);
    EXPECT_FLOAT_EQ(Y("companionBH"), 550);
}

TEST_F(CompanionBHTest, ItsBlackHoleSwallowsItAndItComesBack) {
    // Gets the companion past its start delay, so that it is free to move when put near the black
    // hole.
    Steps(40);
    Place("companionBH", 2000, 800);
    // An x of exactly 300 means it is back at its respawn point. The companion has to be moved
    // away first, or the loop would end at once.
    for (int i = 0; i < 240 && X("companionBH") != 300; ++i)
        Steps(1);
    EXPECT_EQ(EventCount("Death:CompBlackHole"), 1);
    EXPECT_FLOAT_EQ(X("companionBH"), 300);
    EXPECT_FLOAT_EQ(Y("companionBH"), 300);
    EXPECT_FLOAT_EQ(PlaceOf("companionBH").working.scaleX, 1) << "the shrink is undone";
}

TEST_F(CompanionBHTest, LeftBehindItStaysAfterDeathsTheMusicFadesAndTheKillerStarts) {
    // The fade can be checked only with the music on, and the track count is asserted below before
    // the first track is read.
    ASSERT_TRUE(engine->musicPlayer.IsOn());
    engine->musicPlayer.AddTrack("music_loop.ogg", "forest", 0, 0, 0, true);
    engine->musicPlayer.FadeTo("forest", 1, 1);
    Place("companionBH", 1700, 200);
    Tell("companionBH", MessageType::Trigger, "deactivate");
    Steps(1);
    EXPECT_FALSE(Companion().respawnOnReset);
    ASSERT_EQ(engine->musicPlayer.Tracks().size(), 1u);
    EXPECT_FLOAT_EQ(engine->musicPlayer.Tracks()[0].targetVolume, 0);
    EXPECT_FLOAT_EQ(engine->musicPlayer.Tracks()[0].fadeRate, 0.2f);
    EXPECT_TRUE(Killer().running);
    EXPECT_FLOAT_EQ(X("bhKiller_comp_gate"), 1500) << "jumped to killStart";
    // Taken after the deactivation. The later comparison allows one unit, since the companion may
    // still drift in the step of the respawn.
    const float x = X("companionBH");
    Broadcast(MessageType::Respawn);
    Steps(1);
    EXPECT_NE(X("companionBH"), 300);
    EXPECT_NEAR(X("companionBH"), x, 1) << "a death no longer moves it";
}

TEST_F(CompanionBHTest, ActivateBringsRespawningBackAndOtherTextsDoNothing) {
    Tell("companionBH", MessageType::Trigger, "deactivate");
    // An unknown text must not undo the deactivate before it.
    Tell("companionBH", MessageType::Trigger, "wake");
    Steps(1);
    EXPECT_FALSE(Companion().respawnOnReset);
    // The deactivate has already started the killer. Without this reset the last check would pass
    // on that old state.
    Killer().running = false;
    Tell("companionBH", MessageType::Trigger, "activate");
    Steps(1);
    EXPECT_TRUE(Companion().respawnOnReset);
    EXPECT_TRUE(Killer().running) << "activate starts the killer too";
}

TEST_F(CompanionBHTest, ATriggerTheCompanionFliesThroughLeavesItBehind) {
    Steps(40);
    Place("companionBH", 2800, 300);
    // Two steps, so that the overlap is noticed and the trigger's message delivered.
    Steps(2);
    EXPECT_FALSE(Companion().respawnOnReset);
}

TEST_F(CompanionBHTest, WithoutAKillerDeactivateOnlyChangesTheFlag) {
    engine->objectManager.DeleteObject(Find("bhKiller_comp_gate"));
    // Lets the deletion take effect, so that the calls below find no killer.
    Steps(1);
    Companion().Deactivate();
    Companion().Activate();
    EXPECT_TRUE(Companion().respawnOnReset);
}

TEST_F(CompanionBHTest, ACompanionWithoutItsBodyReportsOnceAndDoesNothing) {
    ::testing::internal::CaptureStderr();
    auto* lone = new CompanionBH;
    Orvane::Object* object = AddObject("loneCompanion", 10, 10, lone);
    // The room has already started, so an object added now has to be started by hand.
    object->Start();
    // The start, this message and the StartFlight below each reach code that would need the body,
    // yet they must produce a single line together.
    Tell("loneCompanion", MessageType::Respawn);
    Steps(2);
    lone->StartFlight(1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "CompanionBH: object \"loneCompanion\" has no Physical"), 1) << err;
    EXPECT_FALSE(lone->Working());
    EXPECT_FLOAT_EQ(X("loneCompanion"), 10);
}

// The gate.

struct GateCase {
    const char* name;
    float timeScale;
    int stepsBetween;  // from the player's touch to the companion's
    bool leftBehind;
};

// Inherits the room and its first step from CompanionBHTest and adds the table row as parameter.
class CompGateTest : public CompanionBHTest, public ::testing::WithParamInterface<GateCase> {
public:
    void PlayerTouches() { Touch(Find("player"), "gate"); }
    void CompanionTouches() { Touch(Find("companionBH"), "gate"); }
};

TEST_P(CompGateTest, TheCompanionHasOneSecondOfScaledTime) {
    const GateCase& c = GetParam();
    SetTimeScale(c.timeScale);
    PlayerTouches();
    Steps(1);
    EXPECT_TRUE(Gate().timerRunning);
    // One step has already passed since the player's touch, so stepsBetween 54 is 1 + 53.
    Steps(c.stepsBetween - 1);
    CompanionTouches();
    Steps(1);
    EXPECT_EQ(!Companion().respawnOnReset, c.leftBehind);
    // Being left behind means both at once: no more respawns, and a running killer.
    EXPECT_EQ(Killer().running, c.leftBehind);
    EXPECT_FALSE(Gate().timerRunning);
    EXPECT_FALSE(Gate().companionPassed);
    EXPECT_EQ(Gate().playerPassed, false) << "the companion's touch clears both marks";
}

// The gate counts scaled time against its one second: at half speed 114 steps are 1.9 s of real
// time but 0.95 s on the timer, and 126 steps are 1.05 s.
const GateCase kGateCases[] = {
    {"InTime", 1, 54, false},               // 0.9 s
    {"TooLate", 1, 66, true},               // 1.1 s
    {"HalfSpeedInTime", 0.5f, 114, false},  // 1.9 s of real time
    {"HalfSpeedTooLate", 0.5f, 126, true},  // 2.1 s of real time
};

INSTANTIATE_TEST_SUITE_P(Gate, CompGateTest, ::testing::ValuesIn(kGateCases),
                         [](const ::testing::TestParamInfo<GateCase>& info) {
                             // gtest appends this to the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(CompanionBHTest, TheGateTimesOutOnceAndKeepsThePlayersMark) {
    Touch(Find("player"), "gate");
    // 62 steps are 1.03 s, just past the timer.
    Steps(62);
    EXPECT_FALSE(Companion().respawnOnReset);
    EXPECT_FALSE(Gate().timerRunning);
    EXPECT_TRUE(Gate().playerPassed);
    // Moves the killer off its start by hand. The player's mark is still set, and if it made the
    // gate time out again, the killer would jump back to 1500.
    Place("bhKiller_comp_gate", 10, 10);
    Steps(60);
    EXPECT_FLOAT_EQ(X("bhKiller_comp_gate"), 10) << "left behind once: no second jump";
}

TEST_F(CompanionBHTest, CompanionFirstThenPlayerStartsNoTimer) {
    Touch(Find("companionBH"), "gate");
    Steps(1);
    EXPECT_TRUE(Gate().companionPassed);
    Touch(Find("player"), "gate");
    Steps(1);
    EXPECT_FALSE(Gate().timerRunning);
    EXPECT_FALSE(Gate().playerPassed);
    EXPECT_FALSE(Gate().companionPassed);
    // 1.5 s, longer than a timer started by the player's touch would have run.
    Steps(90);
    EXPECT_TRUE(Companion().respawnOnReset);
}

TEST_F(CompanionBHTest, ASecondPlayerTouchRestartsTheTimer) {
    Touch(Find("player"), "gate");
    Steps(36);  // 0.6 s
    Touch(Find("player"), "gate");
    Steps(54);  // 0.9 s after the second touch, 1.5 s after the first
    EXPECT_TRUE(Companion().respawnOnReset);
    EXPECT_TRUE(Gate().timerRunning);
    // 54 + 8 = 62 steps since the second touch, so now the restarted timer has run out.
    Steps(8);
    EXPECT_FALSE(Companion().respawnOnReset);
}

TEST_F(CompanionBHTest, ADeathReturnsTheGateToIdle) {
    Touch(Find("player"), "gate");
    Steps(30);
    Broadcast(MessageType::Respawn);
    Steps(1);
    EXPECT_FALSE(Gate().timerRunning);
    // Back to the full second, of which 30 steps had used half.
    EXPECT_FLOAT_EQ(Gate().timer, 1);
    EXPECT_FALSE(Gate().playerPassed);
    // The old timer had half a second left, so it would have run out within these steps.
    Steps(60);
    EXPECT_TRUE(Companion().respawnOnReset);
}

TEST_F(CompanionBHTest, TheRealBodiesOfPlayerAndCompanionWorkTheGate) {
    // Past the start delay, as gravity must not be switched on or the companion held in place
    // halfway through the test.
    Steps(35);
    PutPlayer(1000, 500);
    Steps(2);
    EXPECT_TRUE(Gate().playerPassed);
    EXPECT_TRUE(Gate().timerRunning);
    Place("companionBH", 1000, 500);
    // Drops the speed gathered in falling, so that the companion stays where it is put while the
    // overlap is noticed.
    BodyOf("companionBH").velocityY = 0;
    Steps(2);
    EXPECT_FALSE(Gate().timerRunning);
    EXPECT_TRUE(Companion().respawnOnReset);
}

TEST_F(CompanionBHTest, AGateWithoutACompanionReportsOnce) {
    engine->objectManager.DeleteObject(Find("companionBH"));
    Steps(1);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        Touch(Find("player"), "gate");
        // 70 steps let the timer run out in both rounds. Each time the gate looks for its
        // companion, but only the first failure is written.
        Steps(70);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "CompGate: object \"gate\": no object \"companionBH\""), 1) << err;
}

}  // namespace
}  // namespace gameplay_test
