/*
 * Drives sequences of timed steps through the sequencer and checks on which Update they finish and
 * what value they leave. Tests build steps with new, Run wraps them in a Sequence and registers
 * it, and the returned id is then used to follow or remove it. Time advances only by calls to
 * sequencer.Update, at 1/60 s each unless clock.timeScale changes it, so durations can be checked
 * as exact step counts.
 */
#include <cmath>

#include "EngineTestSupport.h"

using Orvane::BezierCurve;
using Orvane::Chord;
using Orvane::Delay;
using Orvane::Point;
using Orvane::Sequence;
using Orvane::SetProperty;
using Orvane::Transition;
using OrvaneTest::EngineCoreTest;

namespace {

class DostepTest : public EngineCoreTest {
protected:
    // Registers a sequence owned by owner (null: no owner) holding the given steps.
    int Run(std::initializer_list<Orvane::Dostep*> steps, Orvane::Object* owner = nullptr) {
        auto* sequence = new Sequence(owner);
        for (Orvane::Dostep* step : steps)
            sequence->AddStep(step);
        return sequencer.Add(sequence);
    }

    // Fixed steps until the sequence is gone; -1 if it outlives the limit.
    int StepsUntilGone(int id, int limit = 1000) {
        // Updates before it looks, so the count includes the finishing step, and an id that is
        // already gone gives 1, not 0.
        for (int n = 1; n <= limit; ++n) {
            sequencer.Update();
            if (!sequencer.Contains(id)) return n;
        }
        return -1;
    }
};

}  // namespace

// Sixty float additions of 1/60 stay just below 1.0, so a one-second duration needs a 61st step.
// The same count returns below as 30 + 31.
TEST_F(DostepTest, OneSecondTransitionEndsOnStep61WithExactlyItsEnd) {
    float value = 0;
    const float end = 7.3f;
    int id = Run({new Transition<float>(&value, end, 1.0f, Orvane::kQuadOut)});
    for (int n = 1; n <= 60; ++n)
        sequencer.Update();
    EXPECT_LT(value, end);
    EXPECT_TRUE(sequencer.Contains(id));
    sequencer.Update();
    // Compared exactly: the last step must leave end itself, not a rounded result of the curve.
    EXPECT_EQ(value, end);
    EXPECT_FALSE(sequencer.Contains(id));
}

TEST_F(DostepTest, TransitionThenSetPropertyThenDelayTakeOneStepEachAfterTheTween) {
    float value = 0;
    bool flag = false;
    // 0.1 s is six steps, so the tween ends on update 6, the flag is set on 7 and the zero delay
    // passes on 8. A finished step does not let the next one start within the same update.
    int id = Run({new Transition<float>(&value, 1.0f, 0.1f, Orvane::kLinear),
                  new SetProperty<bool>(&flag, true), new Delay(0)});
    for (int n = 1; n <= 5; ++n)
        sequencer.Update();
    EXPECT_LT(value, 1.0f);
    sequencer.Update();  // 6
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(flag);
    sequencer.Update();  // 7
    EXPECT_TRUE(flag);
    EXPECT_TRUE(sequencer.Contains(id));
    sequencer.Update();  // 8: the delay
    EXPECT_FALSE(sequencer.Contains(id));
}

TEST_F(DostepTest, TimeScaleZeroHoldsEverything) {
    clock.timeScale = 0;
    float value = 2;
    int tween = Run({new Transition<float>(&value, 5.0f, 0.5f, Orvane::kLinear)});
    int wait = Run({new Delay(0.1f)});
    // 200 updates are far more than the 30 and 6 these durations take at normal speed.
    for (int n = 0; n < 200; ++n)
        sequencer.Update();
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(sequencer.Contains(tween));
    EXPECT_TRUE(sequencer.Contains(wait));
}

TEST_F(DostepTest, TimeScaleSpeedsStepsUp) {
    clock.timeScale = 2;
    EXPECT_EQ(StepsUntilGone(Run({new Delay(0.55f)})), 17);  // 16.5 steps of 1/30 s
}

TEST_F(DostepTest, EasingCurvesFollowTheirFormulas) {
    const double pi = 4 * std::atan(1.0);
    // Expected progress from 0 to 1 for each easing number; default stands for 9, the last one the
    // loop reaches. The in-out cases switch formula at d = 1, the middle: easing 3 at t = 0.75 has
    // d = 1.5 and gives 0.875.
    auto f = [pi](int easing, double t) -> double {
        double d = 2 * t;
        switch (easing) {
            case 0:
                return t;
            case 1:
                return t * t;
            case 2:
                return -t * (t - 2);
            case 3:
                return d < 1 ? d * d / 2 : -((d - 1) * (d - 3) - 1) / 2;
            case 4:
                return t * t * t;
            case 5:
                return std::pow(t - 1, 3) + 1;
            case 6:
                return d < 1 ? d * d * d / 2 : (std::pow(d - 2, 3) + 2) / 2;
            case 7:
                return 1 - std::cos(t * pi / 2);
            case 8:
                return std::sin(t * pi / 2);
            default:
                return -(std::cos(t * pi) - 1) / 2;
        }
    };
    for (int easing = 0; easing <= 9; ++easing) {
        for (double t : {0.0, 0.1, 0.25, 0.5, 0.6, 0.75, 0.9}) {
            // Runs from 10 to 30 over a duration of 2, so elapsed time and progress differ. Easing
            // 1 at t = 0.5 passes elapsed 1 and expects 10 + 20 * 0.25 = 15.
            float value = Orvane::EasedValue(10, 30, static_cast<float>(t * 2), 2, easing);
            EXPECT_NEAR(value, 10 + 20 * f(easing, t), 1e-4) << "easing " << easing << " t " << t;
        }
    }
}

TEST_F(DostepTest, InOutCurvesPassTheMiddleFromBothSides) {
    for (int easing : {Orvane::kQuadInOut, Orvane::kCubicInOut, Orvane::kSineInOut}) {
        EXPECT_NEAR(Orvane::EasedValue(0, 8, 0.5f, 1, easing), 4, 1e-5);
        // Close to the middle on purpose, where the two halves of the formula meet: the quadratic
        // gives about 3.998 here.
        EXPECT_LT(Orvane::EasedValue(0, 8, 0.4999f, 1, easing), 4);
        EXPECT_GT(Orvane::EasedValue(0, 8, 0.5001f, 1, easing), 4);
    }
}

TEST_F(DostepTest, TransitionFollowingAMovingEndFinishesOnItsValueThen) {
    float value = 0;
    float end = 10;
    // Takes the address of end, so the target is read while the tween runs. It finishes on step 30
    // with 10 + 30 = 40; a target copied at the start would leave 10.
    int id = Run({new Transition<float>(&value, &end, 0.5f, Orvane::kLinear)});
    for (int n = 1; n <= 30 && sequencer.Contains(id); ++n) {
        end = 10 + n;  // moves every step
        sequencer.Update();
    }
    EXPECT_FALSE(sequencer.Contains(id));
    EXPECT_EQ(value, end);
}

TEST_F(DostepTest, PointTransitionHoldsZUntilTheEnd) {
    Point point{0, 0, 3};
    int id = Run({new Transition<Point>(&point, 10, 20, 9, 0.25f, Orvane::kLinear)});
    sequencer.Update();
    EXPECT_GT(point.x, 0);
    EXPECT_GT(point.y, point.x);
    // Only x and y are interpolated; z keeps its 3 until the finishing step writes 9.
    EXPECT_EQ(point.z, 3);
    EXPECT_GT(StepsUntilGone(id), 0);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    EXPECT_EQ(point.z, 9);
}

TEST_F(DostepTest, ChordLastsAsLongAsItsLongestChild) {
    float a = 0, b = 0;
    unsigned long written = 0;
    auto* chord = new Chord;
    chord->Add(new Transition<float>(&a, 1.0f, 0.1f, Orvane::kLinear));
    chord->Add(new Transition<float>(&b, 1.0f, 0.5f, Orvane::kLinear));
    chord->Add(new SetProperty<unsigned long>(&written, 99ul));
    // The children advance together in each update: the property is written on step 1, a ends on
    // step 6 and b on step 30. The chord must stay alive after its shorter children are done.
    int id = Run({chord});
    sequencer.Update();
    EXPECT_EQ(written, 99ul);
    for (int n = 2; n <= 6; ++n)
        sequencer.Update();
    EXPECT_EQ(a, 1);
    EXPECT_LT(b, 1);
    EXPECT_EQ(StepsUntilGone(id), 24);  // 30 steps in all: thirty 1/60 s reach 0.5f
    EXPECT_EQ(b, 1);
}

TEST_F(DostepTest, BezierWithStraightControlsIsLinear) {
    float value = 0;
    // Control points on the diagonal at one and two thirds make progress equal to time, so half
    // the duration gives about half of 100.
    int id = Run({new BezierCurve(&value, 100, 1, 1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3)});
    for (int n = 1; n <= 30; ++n)
        sequencer.Update();
    EXPECT_NEAR(value, 50, 0.5);
    EXPECT_EQ(StepsUntilGone(id), 31);
    EXPECT_EQ(value, 100);
}

TEST_F(DostepTest, BezierWithExtremeControlsStaysFinite) {
    // Read as x1, y1, x2, y2 between (0, 0) and (1, 1). Both x at 0 give x = t^3, flat at the
    // start; both at 1 give 1 - (1 - t)^3, flat at the end; 5 and -5 make x turn back on itself.
    // Dividing by the slope of x at such a point would yield infinity or NaN.
    const float controls[][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {5, 2, -5, -1}, {0, 1, 0, 1}};
    for (const auto& c : controls) {
        float value = 0;
        int id = Run({new BezierCurve(&value, 10, 0.5f, c[0], c[1], c[2], c[3])});
        while (sequencer.Contains(id)) {
            sequencer.Update();
            ASSERT_TRUE(std::isfinite(value)) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
        }
        EXPECT_EQ(value, 10);
    }
}

TEST_F(DostepTest, ZeroDurationsFinishAtOnce) {
    float value = 1;
    EXPECT_EQ(StepsUntilGone(Run({new Transition<float>(&value, 4.0f, 0, Orvane::kQuadIn)})), 1);
    EXPECT_EQ(value, 4);
    // Starts from the 4 that the first transition left in value.
    EXPECT_EQ(StepsUntilGone(Run({new BezierCurve(&value, 6, 0, 0, 0, 0, 0)})), 1);
    EXPECT_EQ(value, 6);
}

TEST_F(DostepTest, RemoveIgnoresZeroAndFinishedIds) {
    float value = 0;
    int finished = Run({new Delay(0)});
    sequencer.Update();
    int running = Run({new Transition<float>(&value, 1.0f, 1.0f, Orvane::kLinear)});
    sequencer.Remove(0);
    // This id was valid once; removing it again must not touch the sequence added after it.
    sequencer.Remove(finished);
    EXPECT_TRUE(sequencer.Contains(running));
    sequencer.Remove(running);
    EXPECT_FALSE(sequencer.Contains(running));
    sequencer.Update();
    // Removal leaves the value where it was and does not jump to the end.
    EXPECT_EQ(value, 0);
}

TEST_F(DostepTest, IdsAreNeverReused) {
    int first = Run({new Delay(1)});
    sequencer.Remove(first);
    sequencer.Clear();
    int second = Run({new Delay(1)});
    // Neither Remove nor Clear winds the id counter back, so an old id cannot come to mean a newer
    // sequence.
    EXPECT_EQ(second, first + 1);
    // A null sequence gets 0, the id that Remove ignores.
    EXPECT_EQ(sequencer.Add(nullptr), 0);
}

TEST_F(DostepTest, HeldSequenceWaitsForThePauseLevelAndResumes) {
    Orvane::Object* world = AddObject("world", 0);
    float value = 0;
    int id = Run({new Transition<float>(&value, 1.0f, 1.0f, Orvane::kLinear)}, world);
    for (int n = 0; n < 30; ++n)
        sequencer.Update();
    float halfway = value;
    // The owner's level is 0, so an engine level of 1 holds the sequence.
    engine.pauseLevel = 1;
    for (int n = 0; n < 100; ++n)
        sequencer.Update();
    EXPECT_EQ(value, halfway);
    engine.pauseLevel = 0;
    // 30 steps before the pause and 31 after make the usual 61; the 100 held updates add no time.
    EXPECT_EQ(StepsUntilGone(id), 31);
}

TEST_F(DostepTest, SequenceCopiesItsOwner) {
    Orvane::Object* owner = AddObject("menu", 2);
    Sequence sequence(owner);
    EXPECT_EQ(sequence.ownerPauseLevel, 2);
    EXPECT_EQ(sequence.ownerId, owner->id);
    EXPECT_EQ(sequence.ownerName, "menu");
}
