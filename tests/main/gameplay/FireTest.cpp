/*
 * Checks the components that throw a captured object out of a Glimmet: on a key or pad button
 * along an aim, at once, after a count, or on a Trigger message. Most tests enter the lab room,
 * bring about a capture by placing the player or by posting the message, then run steps and read
 * the thrown body's velocity. A capture arms the component and the throw disarms it. Angles are in
 * degrees with y growing downward, so -90 is up and 90 is down. The images that show the aim and
 * the count are checked along the way.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "LabFixture.h"
#include "gameplay/AimFire.h"
#include "gameplay/Attractor.h"
#include "gameplay/FireComponents.h"
#include "gameplay/Glimmet.h"
#include "gameplay/TimedFire.h"
#include "visuals/ImageAttachList.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class FireTest : public LabTest {
public:
    // The player put against the Glimmet, caught through the physics step and pulled in.
    void Catch(const std::string& name, int steps = 40) {
        // Starting 45 above the centre leaves the contact and the pull to the physics, and 40
        // steps give them time to finish.
        PutPlayer(PlaceOf(name).working.x, PlaceOf(name).working.y - 45);
        Steps(steps);
        // A failed ASSERT leaves only this helper, so the calling test still runs on after it.
        ASSERT_EQ(Get<Glimmet>(name, "Glimmet")->holder, Find("player")->id) << name;
    }
    // The flight number is used rather than the velocity, because a drop counts as a throw and
    // leaves the velocity at 0.
    bool Thrown() { return ThePlayer().flightSequence != 0; }
    // The copy keeps the set's order, which is why the expected lists are written in ascending
    // order.
    std::vector<float> Allowed(const std::string& name) {
        const auto& set = Get<AimFire>(name, "AimFire")->allowedAngles;
        return std::vector<float>(set.begin(), set.end());
    }
};

TEST(SnapAngle, ToMultiplesOf45) {
    // The change from one multiple to the next does not fall at the exact middle. The cases fit an
    // angle taken down to a whole degree and then rounded to the nearest 45: 22.9 becomes 22 and
    // gives 0, 23 gives 45, while -22.01 becomes -23 and gives -45.
    struct Case {
        double degrees;
        int aimed;  // after -180 counts as 180
    } cases[] = {{22.9, 0},  {-22.0, 0},  {23.0, 45},   {-22.01, -45},  {-158, 180},
                 {0, 0},     {90, 90},    {-90, -90},   {67.9, 45},     {68, 90},
                 {180, 180}, {-179, 180}, {112.5, 90},  {-112.6, -135}, {157, 135},
                 {158, 180}, {44.99, 45}, {-67.99, -90}};
    for (const Case& c : cases) {
        const double r = c.degrees * Orvane::PI / 180.0;
        int s =
            AimFire::SnapAngle(static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r)));
        // 180 and -180 are the same direction, so the table needs only one of them. The check
        // after the loop pins down which sign really comes back.
        if (s == -180) s = 180;
        EXPECT_EQ(s, c.aimed) << c.degrees;
    }
    EXPECT_EQ(AimFire::SnapAngle(-0.927f, -0.375f), -180) << "-158 snaps to -180 itself";
    const float nan = std::nanf("");
    EXPECT_EQ(AimFire::SnapAngle(nan, nan), 0) << "a direction without an angle";
}

TEST_F(FireTest, AllowedAnglesFromRangesAndFlags) {
    EnterLab();
    EXPECT_EQ(Allowed("aimRange"), (std::vector<float>{-135, -90, 90, 135, 180}));
    // Without limits all eight directions are allowed, and the one pointing left is held as 180
    // and never also as -180.
    EXPECT_EQ(Allowed("aim"), (std::vector<float>{-135, -90, -45, 0, 45, 90, 135, 180}));
    EXPECT_EQ(Allowed("aimSingle"), (std::vector<float>{90}));
    EXPECT_TRUE(Get<AimFire>("aimSingle", "AimFire")->singleAngle);
    EXPECT_EQ(Allowed("aimFlags"), (std::vector<float>{0, 180}));
}

// With an ImageAttachList holding the arcs, the allowed ones are shown; look-ups of angles
// without an arc create nothing.
TEST_F(FireTest, ArcImagesOfTheAllowedAnglesAreShown) {
    EnterLab();
    Orvane::Object* o = Find("controlled");
    auto* list = new ImageAttachList;
    o->AddComponent(list);
    for (const char* name : {"arc0", "arc45", "arc90", "arc135", "arc180", "arc-135", "arc-90",
                             "arc-45", "pointer", "radial", "radialPointer"}) {
        ImageAttach* image = list->Add(name);
        // Everything starts hidden, so an image found visible afterwards can only have been shown
        // by Start.
        image->shown = false;
        image->sprite.visible = false;
    }
    const size_t images = list->images.size();
    auto* aim = new AimFire;
    o->AddComponent(aim);
    aim->limitAngles = true;
    // The range runs upward and wraps: 90, 135, 180, -135, -90. Swapping the two ends would select
    // the other side, through 0.
    aim->angleFrom = 90;
    aim->angleTo = -90;
    testing::internal::CaptureStderr();
    aim->Start();
    testing::internal::GetCapturedStderr();  // no Glimmet on this object
    for (const char* shown : {"arc90", "arc135", "arc180", "arc-135", "arc-90"})
        EXPECT_TRUE(list->Find(shown)->shown && list->Find(shown)->sprite.visible) << shown;
    for (const char* hidden : {"arc0", "arc45", "arc-45", "pointer", "radial"})
        EXPECT_FALSE(list->Find(hidden)->sprite.visible) << hidden;
    EXPECT_EQ(list->images.size(), images);
    // An angle that has no arc gives an empty name, and -180 shares the image of 180.
    EXPECT_EQ(AimFire::ArcImageName(30), "");
    EXPECT_EQ(AimFire::ArcImageName(-180), "arc180");
}

TEST_F(FireTest, ARangeNotIn45DegreeStepsIsBounded) {
    EnterLab();
    auto* aim = new AimFire;
    Find("aim")->AddComponent(aim);
    aim->limitAngles = true;
    // Steps of 45 from 10 give 55, 100, 145, -170, -125, -80, -35 and then 10 again, so 0 is never
    // met and a walk waiting for it would not end. Those eight angles and the end itself make the
    // limit of 9 checked below.
    aim->angleFrom = 10;
    aim->angleTo = 0;
    testing::internal::CaptureStderr();
    aim->Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("angleTo 0 is not reached from angleFrom 10"), std::string::npos) << err;
    EXPECT_LE(aim->allowedAngles.size(), 9u);
    EXPECT_EQ(aim->allowedAngles.count(0), 1u);
}

// Ends at the edges of int: the walk meets angles a float holds but an int does not.
TEST_F(FireTest, ARangeAtTheEdgesOfIntShowsNoArcAndStaysBounded) {
    EnterLab();
    const struct {
        int from, to;
        int arcsShown;
    } cases[] = {{INT_MAX, INT_MIN, 0}, {INT_MIN, INT_MAX, 0}, {INT_MAX, 0, 1}, {0, INT_MIN, 8}};
    // Near the ends of int neighbouring floats are 128 or more apart, so adding 45 to such a value
    // changes nothing. A walk from there meets no arc, and only an end of 0 shows one. A walk from
    // 0 passes all eight arcs before it gives up on INT_MIN.
    for (const auto& c : cases) {
        Orvane::Object o;
        o.name = "edges";
        auto* list = new ImageAttachList;
        o.AddComponent(list);
        for (const char* name :
             {"arc0", "arc45", "arc90", "arc135", "arc180", "arc-135", "arc-90", "arc-45"})
            list->Add(name)->shown = false;
        auto* aim = new AimFire;
        o.AddComponent(aim);
        aim->limitAngles = true;
        aim->angleFrom = c.from;
        aim->angleTo = c.to;
        testing::internal::CaptureStderr();
        aim->Start();
        testing::internal::GetCapturedStderr();
        EXPECT_LE(aim->allowedAngles.size(), 10u) << c.from << " to " << c.to;
        // The end angle is allowed even when the walk did not reach it. INT_MAX is rounded to the
        // nearest float by the cast, so the look-up has to use the same cast value.
        EXPECT_EQ(aim->allowedAngles.count(static_cast<float>(c.to)), 1u) << c.to;
        int shown = 0;
        for (const auto& entry : list->images)
            shown += entry.second->shown;
        EXPECT_EQ(shown, c.arcsShown) << c.from << " to " << c.to;
    }
}

TEST_F(FireTest, AimFireThrowsAlongTheSnappedAimOnReturn) {
    EnterLab();
    Catch("aim");
    ASSERT_TRUE(Get<AimFire>("aim", "AimFire")->armed);
    // The keys stay down after this call, so the tap in the next one finds the aim still held.
    // Right and up together aim at -45, which splits the speed of 600 into about 424 on both axes.
    Steps(3, Keys("0 down d, 0 down w"));
    EXPECT_FALSE(Thrown()) << "aiming alone throws nothing";
    Steps(1, Keys("0 tap return"));
    ASSERT_TRUE(Thrown());
    EXPECT_NEAR(BodyOf("player").velocityX, 600 * 0.707107, 0.1);
    EXPECT_NEAR(BodyOf("player").velocityY, -600 * 0.707107, 0.1);
    EXPECT_FALSE(Get<AimFire>("aim", "AimFire")->armed);
}

TEST_F(FireTest, AimFireThrowsOnPadA) {
    EnterLab();
    Catch("aim");
    // The pad state lasts until it is changed, so the stick still aims left while the button is
    // pressed for one step.
    run->pad.state.thumbLX = -30000;  // the stick aims left
    Steps(2);
    run->pad.state.buttons = Orvane::PadButton::A;
    Steps(1);
    run->pad.state.buttons = 0;
    ASSERT_TRUE(Thrown());
    EXPECT_NEAR(BodyOf("player").velocityX, -600, 0.1);
}

TEST_F(FireTest, AimFireWithoutAimOrOutsideTheAllowedAnglesDoesNotThrow) {
    EnterLab();
    Catch("aimFlags");
    Steps(1, Keys("0 tap return"));
    EXPECT_FALSE(Thrown()) << "no aim";
    // Only 0 and 180 are allowed for this object. The two refused taps must leave it armed, since
    // the third throws from the same capture.
    Steps(2, Keys("0 down w, 1 tap return"));
    EXPECT_FALSE(Thrown()) << "-90 is not allowed";
    Steps(2, Keys("0 up w, 0 down a, 1 tap return"));
    ASSERT_TRUE(Thrown());
    EXPECT_NEAR(BodyOf("player").velocityX, -600, 0.1);
}

TEST_F(FireTest, AimFireWithOneAngleThrowsAlongItAtOnce) {
    EnterLab();
    Catch("aimSingle");
    // With a single allowed angle no aim is needed, and 90 throws straight down.
    Steps(1, Keys("0 tap return"));
    ASSERT_TRUE(Thrown());
    EXPECT_NEAR(BodyOf("player").velocityX, 0, 1e-3);
    EXPECT_NEAR(BodyOf("player").velocityY, 600, 1e-3);
}

TEST_F(FireTest, AimFireArmsOnlyForAPlayer) {
    EnterLab();
    // The capture is posted by hand for an object that is not a player, so the component hears of
    // it but must not arm.
    Post(MessageType::CaptureMade, "", Find("controlled"), Find("aim"));
    Steps(1);
    EXPECT_FALSE(Get<AimFire>("aim", "AimFire")->armed);
}

TEST_F(FireTest, AutoFireThrowsTheStepAfterACapture) {
    EnterLab();
    // Catch cannot be used here: it checks the holder after 40 steps, and by then this Glimmet has
    // long thrown the player.
    PutPlayer(2200, 455);
    Steps(1);
    EXPECT_FALSE(Thrown());
    Steps(1);
    ASSERT_TRUE(Thrown());
    EXPECT_NEAR(BodyOf("player").velocityX, 600, 1e-3);  // rotation 0
    // The throw starts at the Glimmet's centre, x 2200, and one step at speed 600 adds 600 / 60 =
    // 10.
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 2200 + 10) << "from the Glimmet's centre";
}

TEST_F(FireTest, SingleFireThrowsOnceOnItsKey) {
    EnterLab();
    Catch("single");
    // The 40 steps spent in Catch passed without a throw, so it is the key that fires.
    EXPECT_FALSE(Thrown());
    Steps(1, Keys("0 tap return"));
    ASSERT_TRUE(Thrown());
    EXPECT_NEAR(BodyOf("player").velocityY, -600, 1e-3);  // rotation -90: up
    EXPECT_FALSE(Get<SingleFire>("single", "SingleFire")->armed);
}

TEST_F(FireTest, TimedFireDropsAtTheEndOfItsCount) {
    EnterLab();
    // The contact is posted directly, so the count starts at a known step and not after a fall of
    // uncertain length.
    Post(MessageType::ContactBegin, "player", Find("player"), Find("timed"));
    int firedAt = 0;
    for (int step = 1; step <= 130 && !firedAt; ++step) {
        Steps(1);
        if (Thrown()) firedAt = step;
    }
    // A fireTime of 2 s is 120 steps; the window leaves a few steps for the capture and for
    // rounding.
    EXPECT_GE(firedAt, 118);
    EXPECT_LE(firedAt, 123);
    EXPECT_EQ(BodyOf("player").velocityX, 0) << "a drop";
    EXPECT_EQ(BodyOf("player").velocityY, 0);
    EXPECT_NE(RoomLogText().find("Launched at angle 270"), std::string::npos);
}

TEST_F(FireTest, TimedFireLaunchesAlongItsRotation) {
    EnterLab();
    Post(MessageType::ContactBegin, "player", Find("player"), Find("timedLaunch"));
    Steps(58);
    EXPECT_FALSE(Thrown());
    Steps(5);
    ASSERT_TRUE(Thrown());
    EXPECT_NEAR(BodyOf("player").velocityX, -600, 1e-3);  // rotation 180
}

TEST_F(FireTest, ARespawnStopsTheCountAndTheNextCaptureStartsAfresh) {
    EnterLab();
    Post(MessageType::ContactBegin, "player", Find("player"), Find("timed"));
    Steps(100);
    Post(MessageType::Respawn, "", nullptr, nullptr);
    Steps(1);
    EXPECT_FALSE(Get<TimedFire>("timed", "TimedFire")->running);
    // 100 + 1 + 60 steps are well past the 120 of the first count, so it would have fired by now
    // had the Respawn not stopped it.
    Steps(60);
    EXPECT_FALSE(Thrown());
    Post(MessageType::ContactBegin, "player", Find("player"), Find("timed"));
    // A count that went on from the old one would have only about 20 steps left and would fire
    // within these 100. A fresh one needs the 25 more below.
    Steps(100);
    EXPECT_FALSE(Thrown()) << "a fresh count of 2 s";
    Steps(25);
    EXPECT_TRUE(Thrown());
}

TEST_F(FireTest, TriggerFireThrowsACompanionOnTrigger) {
    EnterLab();
    Orvane::Object* companion = Find("controlled");
    companion->AddComponent(new Mark("CompanionBH"));
    // The Glimmet is set to take companions, and the object is given the matching Mark first, so
    // that the capture posted below is accepted.
    Get<Glimmet>("trigger", "Glimmet")->target = "companionBH";
    // This first Trigger comes while nothing is held and must not arm the component. Only the
    // CaptureMade that follows does, and then the second Trigger throws.
    Post(MessageType::Trigger, "", nullptr, Find("trigger"));
    Steps(1);
    EXPECT_FALSE(Get<TriggerFire>("trigger", "TriggerFire")->armed);
    Post(MessageType::CaptureMade, "", companion, Find("trigger"));
    Steps(1);
    EXPECT_TRUE(Get<TriggerFire>("trigger", "TriggerFire")->armed);
    Post(MessageType::Trigger, "", nullptr, Find("trigger"));
    Steps(1);
    EXPECT_NEAR(BodyOf("controlled").velocityX, 600, 1e-3);
    EXPECT_FALSE(Get<TriggerFire>("trigger", "TriggerFire")->armed) << "the throw's 5";
}

TEST_F(FireTest, AMissingGlimmetOrTimerImageIsALine) {
    testing::internal::CaptureStderr();
    Enter("Broken");
    // Stepping on and tapping the key shows that the components also get through their updates and
    // input without a Glimmet.
    Steps(3, Keys("0 tap return"));
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* line :
         {"AimFire: object \"lonelyFire\" has no Glimmet",
          "AutoFire: object \"lonelyFire\" has no Glimmet",
          "TimedFire: object \"lonelyFire\" has no Glimmet",
          "TimedFire: object \"lonelyFire\": no ImageAttachList image \"timer\""})
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

TEST_F(FireTest, TheTimerImageShrinksFromOnePlusFireTimeToItsSize) {
    EnterLab();
    auto* timed = Get<TimedFire>("timed", "TimedFire");
    ASSERT_NE(timed->timerImage, nullptr);
    const Sprite& timer = timed->timerImage->sprite;
    // The scale is 1 plus the seconds left: 3 at the start, 2 after about 60 steps and 1 after
    // about 120. It falls by 1/60 a step, so the tolerance of 0.05 below stands for three steps.
    EXPECT_FLOAT_EQ(timer.localScaleX, 3) << "fireTime 2: three times its size";
    EXPECT_TRUE(timer.visible);
    Post(MessageType::ContactBegin, "player", Find("player"), Find("timed"));
    Steps(61);
    EXPECT_NEAR(timer.localScaleX, 2, 0.05) << "halfway";
    Steps(58);
    EXPECT_NEAR(timer.localScaleX, 1, 0.05);
    Steps(4);
    EXPECT_TRUE(Thrown());
    EXPECT_FLOAT_EQ(timer.localScaleX, 3) << "the throw's release stops the count";
}

TEST_F(FireTest, ArcsRadialAndPointersFollowTheAim) {
    EnterLab();
    auto* list = Get<ImageAttachList>("aim", "ImageAttachList");
    ASSERT_NE(list, nullptr);
    for (const char* arc :
         {"arc0", "arc45", "arc90", "arc135", "arc180", "arc-135", "arc-90", "arc-45"})
        EXPECT_TRUE(list->Find(arc)->sprite.visible) << arc;
    EXPECT_FALSE(list->Find("radial")->sprite.visible);
    EXPECT_FALSE(list->Find("pointer")->sprite.visible);
    Catch("aim");
    EXPECT_TRUE(list->Find("radial")->sprite.visible) << "shown while a player is held";
    // Left and down together aim at 135, as y grows downward.
    Steps(2, Keys("0 down a, 0 down s"));
    EXPECT_TRUE(list->Find("pointer")->sprite.visible);
    EXPECT_FLOAT_EQ(list->Find("pointer")->sprite.localRotation, 135);
    EXPECT_NEAR(list->Find("radialPointer")->sprite.localRotation, 135, 1e-3);
    Steps(1, Keys("0 tap return"));
    Steps(1);
    EXPECT_FALSE(list->Find("radial")->sprite.visible);
    EXPECT_FALSE(list->Find("pointer")->sprite.visible);
    EXPECT_FALSE(list->Find("radialPointer")->sprite.visible);
    // This object has caught nothing in this test, yet its pointer shows, already turned to the
    // one allowed angle.
    auto* single = Get<ImageAttachList>("aimSingle", "ImageAttachList");
    EXPECT_TRUE(single->Find("pointer")->sprite.visible) << "one angle: the pointer stays";
    EXPECT_FLOAT_EQ(single->Find("pointer")->sprite.localRotation, 90);
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

TEST_F(FireTest, TimedFireDisappearCountsFromActivateThenSwitchesOffAndDrops) {
    EnterLab();
    auto* timed = Get<TimedFire>("timed", "TimedFire");
    // The action is changed before the capture, because for the other actions it is the capture
    // that starts the count.
    timed->action = "disappear";
    Catch("timed");
    EXPECT_FALSE(timed->running) << "a capture starts no count for disappear";
    Post(MessageType::Activate, "", nullptr, Find("timed"));
    // The count of 2 s runs from Activate, so 110 steps are too few and 125 are enough. The 40
    // steps in Catch do not count toward it.
    Steps(110);
    EXPECT_FALSE(Thrown());
    Steps(15);
    EXPECT_TRUE(Thrown()) << "the carrier is dropped";
    EXPECT_FALSE(Get<Attractor>("timed", "Attractor")->enabled) << "Deactivate switched it off";
    EXPECT_EQ(BodyOf("player").velocityX, 0);
}

}  // namespace
}  // namespace gameplay_test
