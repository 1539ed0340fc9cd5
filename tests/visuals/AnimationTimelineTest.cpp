// Timelines and posing: Bezier segments timed by their later key, attachment switches timed
// from 0, the loop of speed x longest, and bone transforms composed from the root.
#include <cmath>

#include "SkeletonFixture.h"
#include "visuals/BonePose.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using Timeline = vt::SkeletonTest;

std::string Translate(const std::string& keys) {
    return R"({"bones": {"b": {"translate": [)" + keys + "]}}}";
}

}  // namespace

TEST_F(Timeline, ASegmentRunsFromItsSequenceStartForTheTimeBetweenItsKeys) {
    // Keys at 0.5 and 1.5: the second is reached 1 s after the start, not 1.5 s.
    Load(vt::kOneBone, Translate(R"({"time": 0.5, "x": 2, "y": 1}, {"time": 1.5, "x": 12})"));
    mpa->Start();
    Bone& b = BoneNamed("b");
    EXPECT_FLOAT_EQ(3, b.x);  // setup 1 + first key 2
    EXPECT_FLOAT_EQ(3, b.y);
    Steps(30);
    EXPECT_NEAR(8, b.x, 0.2f);  // halfway, linear with the default curve
    Steps(30);
    EXPECT_LT(b.x, 13);  // sixty steps of 1/60 sum to just below 1
    Steps(1);
    EXPECT_EQ(13, b.x);
    EXPECT_EQ(3, b.y);
}

TEST_F(Timeline, EachSegmentEasesWithTheCurveOfItsLaterKey) {
    struct Case {
        const char* keys;
        float low, high;  // where x lies halfway through the segment
    };
    const Case cases[] = {
        // The first key's curve plays no part in the segment after it.
        {R"({"time": 0, "x": 0, "curve": [1, 0, 1, 0]}, {"time": 1, "x": 10,
            "curve": [0.25, 0.25, 0.75, 0.75]})",
         4.8f, 5.2f},
        {R"({"time": 0, "x": 0}, {"time": 1, "x": 10, "curve": [1, 0, 1, 0]})", 0, 2},
        {R"({"time": 0, "x": 0}, {"time": 1, "x": 10, "curve": [0, 1, 0, 1]})", 8, 10},
    };
    for (const Case& c : cases) {
        SetUp();
        Load(vt::kOneBone, Translate(c.keys));
        mpa->Start();
        Steps(30);
        const float x = BoneNamed("b").x - 1;
        EXPECT_GE(x, c.low) << c.keys;
        EXPECT_LE(x, c.high) << c.keys;
        Steps(31);
        EXPECT_EQ(11, BoneNamed("b").x) << c.keys;
        TearDown();
    }
    SetUp();  // the fixture's own TearDown follows
}

TEST_F(Timeline, RotationIsOneCurveFromTheSetupRotation) {
    Load(vt::kOneBone, R"({"bones": {"b": {"rotate": [
        {"time": 0, "angle": 0}, {"time": 1, "angle": 90, "curve": [1, 0, 1, 0]}]}}})");
    mpa->Start();
    Bone& b = BoneNamed("b");
    EXPECT_FLOAT_EQ(10, b.rotation);
    Steps(20);
    const float third = b.rotation;
    EXPECT_GT(third, 10);
    EXPECT_LT(third, 10 + 30);  // slow at first
    Steps(41);
    EXPECT_EQ(100, b.rotation);
}

TEST_F(Timeline, TwoKeysAtOneTimeTakeTheLaterPositionAtTheNextStep) {
    Load(vt::kOneBone, Translate(R"({"time": 0, "x": 0}, {"time": 0, "x": 7})"));
    mpa->Start();
    EXPECT_FLOAT_EQ(1, BoneNamed("b").x);
    Steps(1);
    EXPECT_EQ(8, BoneNamed("b").x);
}

TEST_F(Timeline, AttachmentSwitchesAreTimedFromZeroAndScaledBySpeed) {
    // A key at 0.25 s with speed 2 switches 0.5 s after the build (the translate track makes
    // the loop longer than that).
    Load(vt::kOneBone, R"({"bones": {"b": {"translate": [{"time": 0}, {"time": 1}]}},
        "slots": {"s": {"attachment": [{"time": 0.25, "name": "a2"}]}}})",
         R"(<P key="imageSize">64</P><P key="speedModifier">2</P>)");
    const unsigned a2 = textures.ids.at("MPA/a2.png");
    mpa->Start();
    Bone& b = BoneNamed("b");
    const unsigned shown = b.textureId;
    EXPECT_EQ(textures.ids.at("MPA/a1.png"), shown);
    Steps(29);
    EXPECT_EQ(0u, b.attachmentIndex);
    EXPECT_EQ(shown, b.textureId);
    Steps(3);
    EXPECT_EQ(1u, b.attachmentIndex);  // the texture write left the index beside it alone
    EXPECT_EQ(a2, b.textureId);
}

TEST_F(Timeline, AnAttachmentOfAnotherSlotChangesOnlyTheTexture) {
    Load(vt::kOneBone, R"({"bones": {"b": {"translate": [{"time": 0}, {"time": 1}]}},
        "slots": {"s": {"attachment": [{"time": 0, "name": "a2"}, {"time": 0.1, "name": "a3"}]}}})");
    mpa->Start();
    Steps(12);
    Bone& b = BoneNamed("b");
    EXPECT_EQ(1u, b.attachmentIndex);  // still a2's offsets
    EXPECT_EQ(textures.ids.at("MPA/a3.png"), b.textureId);
}

TEST_F(Timeline, AnImageNeverRequestedIsNotLoadedWhenTheTimelineIsBuilt) {
    CaptureStderr();
    Load(vt::kOneBone, R"({"bones": {"b": {}}, "slots": {"s": {"attachment": [
        {"time": 0, "name": "ghost"}, {"time": 0.05, "name": "ghost"}, {"time": 0.1}]}}})");
    const std::string err = GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              err.find("attachment key \"ghost\" of bone \"b\" names no attachment"));
    EXPECT_EQ(err.find("\"ghost\""), err.rfind("\"ghost\""));  // one line per name
    EXPECT_NE(std::string::npos, err.find("attachment key \"\" of bone \"b\""));
    const size_t known = textures.ids.size();
    mpa->Start();
    Steps(200);  // through several loops
    EXPECT_EQ(known, textures.ids.size());
    EXPECT_EQ(0u, textures.ids.count("MPA/ghost.png"));
    EXPECT_EQ(textures.ids.at("MPA/a1.png"), BoneNamed("b").textureId);
}

TEST_F(Timeline, TheLoopRebuildsThePoseEverySpeedTimesLongestSeconds) {
    // longest 2: translate to 1 s, rotate to 2 s.
    Load(vt::kOneBone, R"({"bones": {"b": {
        "translate": [{"time": 0, "x": 0}, {"time": 1, "x": 10}],
        "rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 20}]}}})");
    mpa->Start();
    Bone& b = BoneNamed("b");
    ASSERT_NE(0, mpa->loopSequence);
    Steps(119);
    EXPECT_EQ(11, b.x);
    EXPECT_GT(b.rotation, 29);
    // The 2 s delay ends on step 120 or 121, its flag is written one step later and the
    // update of that step rebuilds.
    int rebuiltAt = 0;
    for (int step = 120; step <= 124 && !rebuiltAt; ++step) {
        Steps(1);
        if (b.x == 1) rebuiltAt = step;
    }
    EXPECT_GE(rebuiltAt, 121);
    EXPECT_LE(rebuiltAt, 122);
    EXPECT_FLOAT_EQ(10, b.rotation);
    EXPECT_FALSE(mpa->restartRequested);
    Steps(61);
    EXPECT_EQ(11, b.x);  // and plays again
}

TEST_F(Timeline, SpeedModifierScalesEverySegmentAndTheLoop) {
    // longest 3 (the rotate track): the loop takes 6 s.
    Load(vt::kOneBone, R"({"bones": {"b": {
        "translate": [{"time": 0, "x": 0}, {"time": 1, "x": 10}],
        "rotate": [{"time": 0}, {"time": 3}]}}})",
         R"(<P key="imageSize">64</P><P key="speedModifier">2</P>)");
    mpa->Start();
    Steps(61);
    EXPECT_NEAR(6, BoneNamed("b").x, 0.2f);
    Steps(294);  // 355
    EXPECT_EQ(11, BoneNamed("b").x);
    Steps(8);  // the loop has rebuilt by now
    EXPECT_LT(BoneNamed("b").x, 1.5f);
}

TEST_F(Timeline, WithoutALengthTheTimelineIsRebuiltAgainAndAgain) {
    // Single keys and a switch at time 0: nothing lasts, so the loop ends as soon as it can.
    Load(vt::kOneBone, R"({"bones": {"b": {"translate": [{"x": 5}], "rotate": [{"angle": 5}]}},
        "slots": {"s": {"attachment": [{"time": 0, "name": "a2"}]}}})");
    mpa->Start();
    ASSERT_NE(0, mpa->loopSequence);
    EXPECT_FLOAT_EQ(6, BoneNamed("b").x);
    EXPECT_FLOAT_EQ(15, BoneNamed("b").rotation);
    int rebuilds = 0;
    for (int step = 0; step < 12; ++step) {
        const int loop = mpa->loopSequence;
        Steps(1);
        if (mpa->loopSequence != loop) ++rebuilds;
    }
    EXPECT_GE(rebuilds, 4) << "a rebuild every step or two";
    EXPECT_FLOAT_EQ(6, BoneNamed("b").x) << "each rebuild holds the same pose";
    EXPECT_FLOAT_EQ(15, BoneNamed("b").rotation);
    EXPECT_EQ(1u, BoneNamed("b").attachmentIndex);
    EXPECT_LE(sequencer.Count(), 3u) << "the old sequences go with each rebuild";
}

TEST_F(Timeline, BonesWithoutATimelineKeepTheirPose) {
    Load(vt::kOneBone, Translate(R"({"time": 0, "x": 0}, {"time": 1, "x": 10})"));
    Bone& other = BoneNamed("other");
    other.x = 42;
    mpa->Start();
    Steps(70);
    EXPECT_FLOAT_EQ(42, other.x);
    EXPECT_EQ(0, other.translateSequence);
}

TEST_F(Timeline, ShutdownCancelsEverySequenceAndKeepsThePose) {
    Load(vt::kOneBone, R"({"bones": {"b": {
        "translate": [{"time": 0, "x": 0}, {"time": 1, "x": 10}],
        "rotate": [{"time": 0}, {"time": 1, "angle": 10}]}},
        "slots": {"s": {"attachment": [{"time": 0.5, "name": "a2"}]}}})");
    mpa->Start();
    EXPECT_EQ(4u, sequencer.Count());
    Steps(30);
    const float x = BoneNamed("b").x;
    mpa->Shutdown();
    EXPECT_EQ(0u, sequencer.Count());
    EXPECT_EQ(0, mpa->loopSequence);
    Steps(30);
    EXPECT_FLOAT_EQ(x, BoneNamed("b").x);
}

TEST(BonePose, TransformsComposeFromTheRootTurnedByHalfACircle) {
    Bone root, child, grandchild;
    root.x = 10;
    child.x = 5;
    child.parent = &root;
    grandchild.y = 3;
    grandchild.rotation = 90;
    grandchild.parent = &child;
    child.rotation = 90;

    struct Case {
        float rotation, scaleX, scaleY;
        const Bone* bone;
        float x, y, r;
    };
    const Case cases[] = {
        {0, 1, 1, &root, -10, 0, 180},
        {0, 1, 1, &child, -15, 0, 270},
        // Under the child, turned 270: local (0, 3) moves x by -3 · sin 270.
        {0, 1, 1, &grandchild, -12, 0, 360},
        {90, 1, 1, &root, 0, 10, 270},
        {0, 2, 1, &root, -20, 0, 180},
        {0, -1, 1, &child, 15, 0, 270},
        {0, 1, -1, &child, -15, 0, 270},
    };
    for (const Case& c : cases) {
        SpacialTransform t;
        t.rotation = c.rotation;
        t.scaleX = c.scaleX;
        t.scaleY = c.scaleY;
        const BoneTransform w = BoneWorldTransformIn(*c.bone, t);
        EXPECT_NEAR(c.x, w.x, 1e-4f) << c.rotation << " " << c.scaleX;
        EXPECT_NEAR(c.y, w.y, 1e-4f) << c.rotation << " " << c.scaleX;
        EXPECT_NEAR(c.r, w.rotation, 1e-4f) << c.rotation << " " << c.scaleX;
    }
}

TEST(BonePose, ALongChainComposesLikeAShortOne) {
    std::vector<Bone> chain(40);
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i].x = 1;
        chain[i].rotation = i == 20 ? 180 : 0;  // turns back half way
        if (i) chain[i].parent = &chain[i - 1];
    }
    SpacialTransform t;
    t.scaleX = t.scaleY = 1;
    const BoneTransform w = BoneWorldTransformIn(chain.back(), t);
    EXPECT_NEAR(-2, w.x, 1e-3f);  // 21 to the left, then 19 back
    EXPECT_NEAR(0, w.y, 1e-3f);
    EXPECT_NEAR(360, w.rotation, 1e-3f);
}
