// Animation: cells of the sheet, frame advance with the time carried, Play, and the clips that
// are refused.
#include "VisualFixture.h"
#include "core/FrameClock.h"
#include "core/ObjectManager.h"
#include "visuals/Animation.h"

namespace {

// Each test drives an Animation through ShowFrame, Play, Update or an XML read, then looks at its
// fields or at the draw command of the Visual beside it. The fixture puts a Spacial, a Visual and
// the Animation on one object and publishes its own clock as the global frame clock. A step is
// 1/60 s, and tests stretch it through the clock's timeScale. Most tests call Update directly; the
// pause test goes through an ObjectManager, because that is where the pause level takes effect.
class AnimationTest : public vt::VisualTest {
protected:
    Orvane::FrameClock clock;
    Visual* visual = nullptr;
    Animation* animation = nullptr;

    // The Visual has to be on the object before the Animation: adding an Animation to an object
    // without one reports an error, as the test with the bare object shows.
    void SetUp() override {
        VisualTest::SetUp();
        Orvane::gFrameClock = &clock;
        AddSpacial();
        visual = Add<Visual>();
        animation = Add<Animation>();
    }
    // The global pointer is cleared here because the clock is a member and goes away with the
    // fixture.
    void TearDown() override {
        Orvane::gFrameClock = nullptr;
        VisualTest::TearDown();
    }
    // Updates the component itself, so neither the object manager nor a pause level has a say in
    // these steps.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            animation->Update();
    }
    const DrawCommand& Command() const { return visual->sprite.command; }
};

TEST_F(AnimationTest, CellsAreNumberedRowByRow) {
    animation->columns = 4;
    animation->rows = 2;
    // Frame 5 of a 4 x 2 sheet is column 5 % 4 = 1 and row 5 / 4 = 1. Its left edge is 1/4 + 0.001
    // and its top edge 1/2 + 0.001, while the right and bottom edges stay at exactly 2/4 and 2/2.
    animation->ShowFrame(5);
    EXPECT_FLOAT_EQ(Command().leftU, 0.251f);
    EXPECT_FLOAT_EQ(Command().rightU, 0.5f);
    EXPECT_FLOAT_EQ(Command().topV, 0.501f);
    EXPECT_FLOAT_EQ(Command().bottomV, 1.0f);

    struct Case {
        int columns, rows, frame;
        float left, right, top, bottom;
    };
    // The rows cover the first and last column, the change of row between frames 3 and 4, and
    // sheets of a single row or column. Thirds have no exact float value, so the comparison below
    // allows a small difference.
    const Case cases[] = {
        {4, 2, 0, 0.001f, 0.25f, 0.001f, 0.5f}, {4, 2, 3, 0.751f, 1.0f, 0.001f, 0.5f},
        {4, 2, 4, 0.001f, 0.25f, 0.501f, 1.0f}, {3, 1, 2, 2.0f / 3 + 0.001f, 1.0f, 0.001f, 1.0f},
        {1, 4, 2, 0.001f, 1.0f, 0.501f, 0.75f},
    };
    for (const Case& c : cases) {
        animation->columns = c.columns;
        animation->rows = c.rows;
        animation->ShowFrame(c.frame);
        const DrawCommand& d = Command();
        EXPECT_NEAR(d.leftU, c.left, 1e-5) << c.columns << "x" << c.rows << " " << c.frame;
        EXPECT_NEAR(d.rightU, c.right, 1e-5) << c.columns << "x" << c.rows << " " << c.frame;
        EXPECT_NEAR(d.topV, c.top, 1e-5) << c.columns << "x" << c.rows << " " << c.frame;
        EXPECT_NEAR(d.bottomV, c.bottom, 1e-5) << c.columns << "x" << c.rows << " " << c.frame;
    }
}

TEST_F(AnimationTest, FramesAdvanceEverySixthStepAndWrapToTheFirst) {
    // A frame time of 0.1 s is six steps of 1/60 s. Ten frames need about 60 steps and an eleventh
    // about 66, so 63 steps leave room for rounding on both sides.
    ASSERT_TRUE(animation->AddClip("fly", 2, 5, 0.1f));
    animation->Play("fly", true, 0);
    std::vector<int> changes;
    // Starts from the frame Play has just set, so that the jump to frame 2 is not counted as a
    // change.
    int last = animation->currentFrame;
    for (int step = 1; step <= 63; ++step) {
        Step();
        if (animation->currentFrame != last) changes.push_back(step);
        last = animation->currentFrame;
    }
    // Ten changes in a little over a second, about six steps apart.
    ASSERT_EQ(changes.size(), 10u);
    // Summed floats can reach 0.1 s a step early or late, hence a gap of five to seven steps
    // instead of exactly six.
    for (size_t i = 1; i < changes.size(); ++i) {
        EXPECT_GE(changes[i] - changes[i - 1], 5);
        EXPECT_LE(changes[i] - changes[i - 1], 7);
    }
    // 2 3 4 5 2 3 4 5 2 3 4: ten changes from 2 land on 4.
    EXPECT_EQ(animation->currentFrame, 4);
    // The last frame is put just short of its end: 0.0999 + 0.0167 s passes 0.1 once, so a single
    // step has to wrap from 5 to the clip's first frame 2, not to frame 0 of the sheet.
    animation->currentFrame = 5;
    animation->timeInFrame = 0.0999f;
    Step();
    EXPECT_EQ(animation->currentFrame, 2);
}

TEST_F(AnimationTest, ALongStepPassesSeveralFramesAndKeepsTheRest) {
    ASSERT_TRUE(animation->AddClip("fly", 0, 7, 0.1f));
    animation->Play("fly", true, 0);
    clock.timeScale = 0.35f * 60;  // 0.35 s of scaled time in one step
    // 0.35 s holds three whole frame times of 0.1 s, which leads from frame 0 to 3, and the
    // remaining 0.05 s is carried into the next step.
    Step();
    EXPECT_EQ(animation->currentFrame, 3);
    EXPECT_NEAR(animation->timeInFrame, 0.05f, 1e-4);

    // The speed multiplier scales time as well.
    clock.timeScale = 1;
    // Without the restart flag, playing the current clip again changes nothing, so the count below
    // goes on from frame 3.
    animation->Play("fly", false, 0);
    animation->Play("other", true, 0);  // unknown: nothing changes
    animation->speedMultiplier = 15;
    animation->timeInFrame = 0;
    // 15 x 1/60 s is 0.25 s: two frames on from 3 gives 5, with 0.05 s left over.
    Step();
    EXPECT_EQ(animation->currentFrame, 5);
    EXPECT_NEAR(animation->timeInFrame, 0.05f, 1e-4);
}

TEST_F(AnimationTest, AnEnormousStepSkipsFramesWithoutLooping) {
    ASSERT_TRUE(animation->AddClip("fly", 10, 13, 0.001f));
    animation->Play("fly", true, 0);
    // The step is about 1.7e7 s long, or 1.7e10 frames of 0.001 s. That is more than a 32-bit int
    // holds and far too many to walk one by one. Rounding at this size makes the exact frame
    // unpredictable, so the checks ask only for a frame inside the clip and a remainder below one
    // frame time.
    clock.timeScale = 1e9f;
    Step();
    EXPECT_GE(animation->currentFrame, 10);
    EXPECT_LE(animation->currentFrame, 13);
    EXPECT_LT(animation->timeInFrame, 0.001f);
    // A frame time a script set to 0 holds the frame.
    clock.timeScale = 1;
    animation->secondsPerFrame = 0;
    const int frame = animation->currentFrame;
    // With a frame time of 0 any elapsed time would hold endlessly many frames, so the frame has
    // to stay where it is.
    Step(5);
    EXPECT_EQ(animation->currentFrame, frame);
}

TEST_F(AnimationTest, PlayRestartsOrSwitchesClips) {
    animation->AddClip("idle", 0, 3, 0.2f);
    animation->AddClip("blink", 10, 13, 0.05f);
    animation->AddClip("idle", 20, 21, 0.5f);  // a later namesake is never found
    // The start offset wraps within the clip: blink has four frames from 10 to 13, and offset 6
    // becomes 6 % 4 = 2, which is frame 12.
    animation->Play("blink", true, 6);
    EXPECT_EQ(animation->clipIndex, 1);
    EXPECT_EQ(animation->currentFrame, 12);
    EXPECT_FLOAT_EQ(animation->secondsPerFrame, 0.05f);

    animation->timeInFrame = 0.03f;
    animation->currentFrame = 11;
    // The clip is already playing and no restart is asked for, so the time spent in the frame
    // survives. The next call asks for the restart, which clears that time.
    animation->Play("blink", false, 0);
    EXPECT_FLOAT_EQ(animation->timeInFrame, 0.03f);
    animation->Play("blink", true, 0);
    EXPECT_FLOAT_EQ(animation->timeInFrame, 0);
    EXPECT_EQ(animation->currentFrame, 11);  // restarting keeps the frame

    // A different clip is taken up even without the restart flag. Offset -1 is the last of idle's
    // frames 0 to 3.
    animation->Play("idle", false, -1);
    EXPECT_EQ(animation->clipIndex, 0);
    EXPECT_EQ(animation->currentFrame, 3);  // counted back from the end
    EXPECT_EQ(animation->lastFrame, 3);
}

TEST_F(AnimationTest, ReadsTheSheetAndClipsAndPlaysTheDefault) {
    ReadInto(*animation, R"(<Component type="Animation">
        <Property key="spritemap"><Property key="image">Sheet.png</Property></Property>
        <Property key="columns">4</Property>
        <Property key="rows">2</Property>
        <Animation name="idle">
            <Property key="firstFrame">0</Property>
            <Property key="lastFrame">3</Property>
            <Property key="speed">0.25</Property>
        </Animation>
        <Animation name="blink">
            <Property key="firstFrame">4</Property>
            <Property key="lastFrame">7</Property>
        </Animation>
        <Property key="default">blink</Property>
    </Component>)");
    EXPECT_TRUE(visual->sprite.hasTexture);
    EXPECT_EQ(visual->sprite.textureId, textures.ids["Sheet.png"]);
    ASSERT_EQ(animation->clips.size(), 2u);
    EXPECT_FLOAT_EQ(animation->clips[1].secondsPerFrame, 0.25f);  // carried from "idle"
    EXPECT_EQ(animation->clipIndex, 1);
    // Frame 4 of the 4 x 2 sheet is the first cell of the second row, which gives the top edge
    // 0.501 and the left edge 0.001 checked below.
    EXPECT_EQ(animation->currentFrame, 4);
    // The first frame shows at once, before any step.
    EXPECT_FLOAT_EQ(Command().topV, 0.501f);
    EXPECT_FLOAT_EQ(Command().leftU, 0.001f);
    animation->Shutdown();
    EXPECT_TRUE(animation->clips.empty());
}

TEST_F(AnimationTest, ClipsThatWouldNeverPlayAreRefusedByName) {
    // The name is set before the read because the messages written during the read have to contain
    // it.
    object.name = "player";
    ::testing::internal::CaptureStderr();
    ReadInto(*animation, R"(<Component type="Animation">
        <Property key="spritemap"><Property key="image">PlayerSheet.png</Property></Property>
        <Property key="columns">0</Property>
        <Property key="rows">-3</Property>
        <Animation name="frozen">
            <Property key="firstFrame">0</Property>
            <Property key="lastFrame">3</Property>
            <Property key="speed">0</Property>
        </Animation>
        <Animation name="backwards">
            <Property key="firstFrame">5</Property>
            <Property key="lastFrame">2</Property>
            <Property key="speed">0.1</Property>
        </Animation>
        <Animation name="negative">
            <Property key="firstFrame">0</Property>
            <Property key="lastFrame">1</Property>
            <Property key="speed">-1</Property>
        </Animation>
        <Animation name="fine">
            <Property key="firstFrame">0</Property>
            <Property key="lastFrame">1</Property>
            <Property key="speed">0.1</Property>
        </Animation>
        <Property key="default">frozen</Property>
    </Component>)");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Three of the four clips are refused: a frame time of 0, a last frame before the first, and a
    // negative frame time. The survivor moves up to index 0, yet it is not played in place of the
    // refused default.
    ASSERT_EQ(animation->clips.size(), 1u);
    EXPECT_EQ(animation->clips[0].name, "fine");
    EXPECT_EQ(animation->clipIndex, -1);  // the default was refused
    // A count below 1 would divide the sheet into no cells. Both 0 and -3 end up as 2, and the
    // messages name the key concerned.
    EXPECT_EQ(animation->columns, 2);
    EXPECT_EQ(animation->rows, 2);
    for (const char* clip : {"\"frozen\"", "\"backwards\"", "\"negative\""})
        EXPECT_NE(err.find(clip), std::string::npos) << clip << " in: " << err;
    EXPECT_NE(err.find("PlayerSheet.png"), std::string::npos) << err;
    EXPECT_NE(err.find("\"player\""), std::string::npos) << err;
    EXPECT_NE(err.find("columns"), std::string::npos) << err;
    EXPECT_NE(err.find("rows"), std::string::npos) << err;
    // The refusal sits in AddClip too, so a clip added from code meets the same rule and the
    // caller gets false.
    EXPECT_FALSE(animation->AddClip("zero", 0, 0, 0));
}

TEST_F(AnimationTest, WithoutAVisualItSaysSoAndDoesNothing) {
    Orvane::Object bare;
    bare.name = "lonely";
    ::testing::internal::CaptureStderr();
    // The message is written while the component is being added, so the capture has to surround
    // this call.
    auto* lone = static_cast<Animation*>(bare.AddComponent(new Animation));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"lonely\""), std::string::npos) << err;
    ReadInto(*lone, R"(<C><P key="spritemap"><P key="image">A.png</P></P>
        <Animation name="a"><P key="firstFrame">0</P><P key="lastFrame">1</P>
        <P key="speed">0.1</P></Animation><P key="default">a</P></C>)");
    // Update and ShowFrame both have to cope with the missing Visual, while the clip read above
    // still counts as playing.
    lone->Update();
    lone->ShowFrame(1);
    EXPECT_EQ(lone->clipIndex, 0);
}

TEST_F(AnimationTest, HeldStillWhileItsObjectIsPaused) {
    Orvane::ObjectManager objects;
    Orvane::gObjectManager = &objects;
    auto* live = new Orvane::Object;
    live->id = 5;
    live->pauseLevel = 0;
    live->AddComponent(new Spacial);
    live->AddComponent(new Visual);
    auto* anim = static_cast<Animation*>(live->AddComponent(new Animation));
    anim->AddClip("a", 0, 3, 0.1f);
    anim->Play("a", true, 0);
    objects.AddLive(live);
    // The engine's level is now above the object's 0, so the manager passes the object over.
    // Thirty steps are half a second, several frame times of 0.1 s, so a frame still at 0 means
    // that updates were withheld and not that too little time went by.
    engine.pauseLevel = 1;
    for (int i = 0; i < 30; ++i)
        objects.Update();
    EXPECT_EQ(anim->currentFrame, 0);
    engine.pauseLevel = 0;
    for (int i = 0; i < 30; ++i)
        objects.Update();
    EXPECT_GT(anim->currentFrame, 0);
    objects.DestroyAll();
    Orvane::gObjectManager = nullptr;
}

}  // namespace
