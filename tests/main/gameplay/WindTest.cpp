/*
 * Sends trigger texts to a wind object and follows the effect through the room: the printed word,
 * the WindChanged broadcast, the sound, the player's push, the particle emitter and the swaying
 * grass. The usual path is to enter the room, blow with a trigger and run steps, because the grass
 * eases towards its new values over seconds while the rest changes at once. Directions are
 * numbers: 0 is none, 1 left and 2 right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MotionFixture.h"
#include "audio/SoundBank.h"
#include "gameplay/SkewObjects.h"
#include "gameplay/Wind.h"
#include "visuals/Particles.h"
#include "visuals/Visual.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

constexpr int kWinds = 7;  // room index

class WindTest : public MotionTest {
public:
    void EnterWinds() {
        Enter("Winds");
        Steps(1);
    }
    Wind& TheWind() { return *Get<Wind>("wind", "Wind"); }
    SkewObjects& Grass() { return *Get<SkewObjects>("GrassSkewer", "SkewObjects"); }
    Emittor& Gust() {
        Particles& p = *Get<Particles>("windFx", "Particles");
        return *p.GetEmittor(p.FindEmittor("wind"));
    }
    // The sway of a target: half its top-right corner offset.
    float SwayOf(const std::string& name) {
        return Get<Visual>(name, "Visual")->sprite.command.topRightX / 2;
    }
    bool Playing(const std::string& sound) { return engine->soundBank.IsPlaying(sound); }
    // Sends the trigger text and returns what the wind printed.
    std::string Trigger(const std::string& text) {
        // Captures only around this one step, so the text holds what was printed on this trigger
        // and not the output of entering the room.
        testing::internal::CaptureStdout();
        Tell("wind", MessageType::Trigger, text);
        Steps(1);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(WindTest, TheTriggerTextSetsTheDirectionAndTellsEveryone) {
    struct Case {
        // Only the exact lower-case words count; another case, a trailing space or an empty text
        // gives a calm.
        const char* text;
        int direction;
    } cases[] = {{"left", 1}, {"right", 2}, {"Left", 0}, {"RIGHT", 0}, {"left ", 0}, {"", 0}};
    std::vector<Heard> heard;  // outlives every run's probe
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case enters the room anew, so a direction left from the case before cannot pass for
        // the result.
        EnterWinds();
        heard.clear();
        Find("windFx")->AddComponent(new Probe(heard));
        const std::string printed = Trigger(c.text);
        const char* word = c.direction == 1 ? "left" : c.direction == 2 ? "right" : "none";
        EXPECT_EQ(TheWind().direction, c.direction);
        EXPECT_NE(printed.find(std::string(word) + "\n"), std::string::npos) << printed;
        EXPECT_EQ(ThePlayer().windDirection, c.direction);
        EXPECT_EQ(TextsOf(heard, MessageType::WindChanged), std::vector<std::string>{word});
        EXPECT_EQ(Playing("wind_left"), c.direction == 1);
        EXPECT_EQ(Playing("wind_right"), c.direction == 2);
    }
}

TEST_F(WindTest, AGustRetunesTheGrassAndTheParticles) {
    EnterWinds();
    Trigger("left");
    EXPECT_FLOAT_EQ(Gust().angleMin, static_cast<float>(-Orvane::PI));
    EXPECT_FLOAT_EQ(Gust().angleMax, static_cast<float>(-Orvane::PI));
    EXPECT_EQ(Gust().velocityMin, 300);
    EXPECT_EQ(Gust().velocityMax, 400);
    EXPECT_FLOAT_EQ(Gust().rateMin, 0.01f);
    EXPECT_FLOAT_EQ(Gust().rateMax, 0.02f);
    // 61 steps are one second plus a step. Rate and lean have arrived by then; the amplitude is
    // read 120 steps later.
    Steps(61);
    EXPECT_FLOAT_EQ(Grass().rate, 4);
    EXPECT_FLOAT_EQ(Grass().lean, -128);
    Steps(120);
    EXPECT_FLOAT_EQ(Grass().amplitude, -5);
    Trigger("right");
    EXPECT_EQ(Gust().angleMin, 0);
    EXPECT_EQ(Gust().velocityMin, 300);
    Steps(61);
    EXPECT_FLOAT_EQ(Grass().lean, 128);
    // A word that is neither left nor right means calm: speed and rate take their calm values,
    // while the angle of the last gust stays.
    Trigger("still");
    EXPECT_EQ(Gust().angleMin, 0) << "a calm keeps the angles";
    EXPECT_EQ(Gust().velocityMin, 10);
    EXPECT_EQ(Gust().velocityMax, 20);
    EXPECT_EQ(Gust().rateMin, 1);
    EXPECT_EQ(Gust().rateMax, 2);
}

TEST_F(WindTest, ADeathCalmsEverything) {
    EnterWinds();
    Trigger("right");
    Steps(200);
    ASSERT_TRUE(Playing("wind_right"));
    testing::internal::CaptureStdout();
    Broadcast(MessageType::Respawn);
    Steps(2);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("none\n"), std::string::npos);
    EXPECT_EQ(TheWind().direction, 0);
    EXPECT_FALSE(Playing("wind_right"));
    EXPECT_FALSE(Playing("wind_left"));
    EXPECT_EQ(ThePlayer().windDirection, 0);
    EXPECT_EQ(Gust().velocityMin, 10);
    // With the two steps above this is about half of the two seconds, so the lean is still on its
    // way from 128 to 0; 62 more steps make 124, past the 120 needed.
    Steps(60);
    EXPECT_GT(Grass().lean, 0) << "the grass calms over two seconds";
    Steps(62);
    EXPECT_FLOAT_EQ(Grass().lean, 0);
    EXPECT_FLOAT_EQ(Grass().rate, 0.3f);
    EXPECT_FLOAT_EQ(Grass().amplitude, 5);
}

TEST_F(WindTest, TheWindPushesThePlayerOnlyInFlight) {
    EnterWinds();
    Trigger("right");
    Steps(30);
    EXPECT_EQ(BodyOf("player").velocityX, 0) << "hanging: no push";
    ThePlayer().StartFlight(0, true);
    // 300 a second is 5 per step, so 61 steps give about 305; the tolerance of 6 covers the extra
    // step.
    Steps(61);
    EXPECT_NEAR(BodyOf("player").velocityX, 300, 6) << "windPower 300 for a second";
}

TEST_F(WindTest, WithoutGrassTheWindStillBlowsAndSounds) {
    EnterWinds();
    engine->objectManager.DeleteObject(Find("GrassSkewer"));
    Steps(1);
    Trigger("left");
    EXPECT_EQ(ThePlayer().windDirection, 1);
    EXPECT_TRUE(Playing("wind_left"));
}

TEST_F(WindTest, AWindWithoutSoundsSaysSoAndStillBlows) {
    // The missing sounds are reported when the room is entered, so the capture has to begin before
    // that.
    testing::internal::CaptureStderr();
    EnterWinds();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Wind: object \"silentWind\": no SfxManager"), std::string::npos) << err;
    testing::internal::CaptureStdout();
    Tell("silentWind", MessageType::Trigger, "left");
    Steps(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "left\n");
    EXPECT_EQ(Get<Wind>("silentWind", "Wind")->direction, 1);
}

TEST_F(WindTest, NeighboursAQuarterWavelengthApartSwayAQuarterCycleApart) {
    EnterWinds();
    // Default rate 0.5: one cycle takes 120 steps.
    int peakA = 0, peakB = 0;
    float bestA = -1e9f, bestB = -1e9f;
    for (int step = 0; step < 120; ++step) {
        Steps(1);
        if (SwayOf("grassA") > bestA) bestA = SwayOf("grassA"), peakA = step;
        if (SwayOf("grassB") > bestB) bestB = SwayOf("grassB"), peakB = step;
    }
    EXPECT_NEAR(bestA, 2, 1e-2) << "amplitude 2";
    // The two peaks may fall on different sides of the cycle's end. With peaks at 10 and 100 the
    // difference is -90; the added 120 makes it 30, which is a quarter of the 120 steps.
    EXPECT_NEAR(((peakA - peakB) % 120 + 120) % 120, 30, 1);
}

TEST_F(WindTest, TheSwayShearsTheSpriteAndNarrowsItsScale) {
    testing::internal::CaptureStderr();
    EnterWinds();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("6 targets but only 4 adjusts"), std::string::npos) << err;
    // A second capture separates what is said while the wind blows from what was said on entering,
    // which shows below that the line is not repeated.
    testing::internal::CaptureStderr();
    Trigger("left");
    for (int step = 0; step < 200; ++step) {
        Steps(1);
        const DrawCommand& a = Get<Visual>("grassA", "Visual")->sprite.command;
        // The top right corner moves by 2k and the bottom left by -2k. The scale follows k over a
        // width of 40: k = 2 gives 1 - 4 / 40 = 0.9 and k = -2 gives 1.1, so a negative sway
        // widens the sprite.
        const float k = a.topRightX / 2;
        ASSERT_FLOAT_EQ(a.bottomLeftX, -2 * k);
        ASSERT_EQ(a.subdivisions, 1);
        ASSERT_NEAR(PlaceOf("grassA").working.scaleX, 1 - 2 * k / 40, 1e-5);
        ASSERT_EQ(SwayOf("stiff"), 0) << "adjust 0 never leans";
        ASSERT_EQ(PlaceOf("stiff").working.scaleX, 1);
        ASSERT_NE(SwayOf("flat"), 0);
        ASSERT_EQ(PlaceOf("flat").working.scaleX, 1) << "no width: the scale is left alone";
        ASSERT_TRUE(std::isfinite(PlaceOf("extra").working.scaleX));
    }
    // The lean of a left gust is -128 and the amplitude is 5 in size, so a target leaning in full
    // stays well below -100.
    EXPECT_LT(SwayOf("extra"), -100) << "an unadjusted target leans in full";
    const std::string later = testing::internal::GetCapturedStderr();
    const std::string line = "the target \"bare\" has no Visual";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(later.find(line), std::string::npos) << "said once";
}

TEST_F(WindTest, WindParticlesRideOnTheCamera) {
    EnterWinds();
    EXPECT_EQ(X("windFx"), RoomX(kWinds, 640));
    EXPECT_EQ(Y("windFx"), 360);
    PlaceOf("camera").working.x += 77;
    Steps(1);
    EXPECT_EQ(X("windFx"), X("camera"));
}

}  // namespace
}  // namespace gameplay_test
