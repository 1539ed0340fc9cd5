/*
 * Drives small fixture rooms step by step, at 60 steps a second, and checks where objects and the
 * camera end up. The first group follows an object that waits on its target, glides to its placed
 * position once activated and returns to the target on a Respawn. The second feeds scripted keys
 * to a slide show and checks room changes and zoom. Messages and keys take effect only as steps
 * run, so an action is followed by Steps before its result is checked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "MotionFixture.h"
#include "gameplay/Presenter.h"
#include "gameplay/Spawn.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

constexpr int kSpawns = 8, kSlide1 = 0, kSlide2 = 1;  // room indices

class SpawnTest : public MotionTest {};

TEST_F(SpawnTest, ComesOutOfItsTargetInHalfASecondAndGoesBackOnADeath) {
    Enter("Spawns");
    const float nestX = RoomX(kSpawns, 500), homeX = RoomX(kSpawns, 700);
    EXPECT_EQ(X("chick"), nestX);
    EXPECT_EQ(Y("chick"), 500);
    Steps(30);
    EXPECT_EQ(X("chick"), nestX) << "waits on the target";
    Tell("chick", MessageType::Activate);
    // One step lets the message be handled; the glide then takes 30 steps, and 15 of them are half
    // its time. Quadratic out gives 1 - 0.5 * 0.5 = 0.75 there, so about 150 of the 200 units are
    // covered.
    Steps(1);
    Steps(15);
    EXPECT_GT(X("chick"), nestX + 0.5f * (homeX - nestX)) << "quadratic out: more than halfway";
    EXPECT_LT(X("chick"), homeX);
    Steps(16);
    EXPECT_EQ(X("chick"), homeX);
    EXPECT_EQ(Y("chick"), 300);
    Steps(60);
    EXPECT_EQ(X("chick"), homeX) << "stays home";
    Broadcast(MessageType::Respawn);
    Steps(1);
    EXPECT_EQ(X("chick"), nestX);
    EXPECT_EQ(Y("chick"), 500);
}

TEST_F(SpawnTest, ASecondActivationStartsAFreshHalfSecond) {
    Enter("Spawns");
    Tell("chick", MessageType::Activate);
    Steps(1);
    Steps(15);
    // Restarts the glide before the first one is over. With the old clock still running, 35 of 30
    // steps would be past at the first check, but only 20 of the new 30 are; 12 more finish it.
    Tell("chick", MessageType::Activate);
    Steps(1);
    Steps(20);
    EXPECT_LT(X("chick"), RoomX(kSpawns, 700)) << "not home after 0.6 s in all";
    Steps(12);
    EXPECT_EQ(X("chick"), RoomX(kSpawns, 700));
}

TEST_F(SpawnTest, AMissingTargetIsIgnored) {
    Enter("Spawns");
    const float x = X("orphan"), y = Y("orphan");
    EXPECT_EQ(x, RoomX(kSpawns, 100));
    Tell("orphan", MessageType::Activate);
    Steps(40);
    Broadcast(MessageType::Respawn);
    Steps(2);
    EXPECT_EQ(X("orphan"), x);
    EXPECT_EQ(Y("orphan"), y);
    EXPECT_EQ(Get<Spawn>("orphan", "Spawn")->targetId, 0);
}

TEST_F(SpawnTest, WithTheEditorOpenItStaysWherePlaced) {
    Leave();
    std::srand(1);
    engine = std::make_unique<Orvane::Engine>(scratch.defaultsPath);
    // Set before the room starts, so the object is not put on its target and keeps its own 700,
    // not the target's 500.
    engine->editorOpen = true;
    run = std::make_unique<Orvane::HeadlessRun>(*engine);
    ASSERT_TRUE(run->Start("Spawns"));
    EXPECT_EQ(X("chick"), RoomX(kSpawns, 700));
    Broadcast(MessageType::Respawn);
    Steps(2);
    EXPECT_EQ(X("chick"), RoomX(kSpawns, 700));
}

class PresenterTest : public MotionTest {
public:
    std::string Room() { return engine->roomManager.CurrentRoomName(); }
    Spacial& Camera() { return PlaceOf("camera"); }
};

TEST_F(PresenterTest, SpaceAndRightInOneFrameAdvanceOnce) {
    Enter("Slide1");
    Steps(1, Keys("0 tap space, 0 tap right"));
    Steps(5);
    EXPECT_EQ(Room(), "Slide2");
    EXPECT_EQ(X("presenter"), RoomX(kSlide2, 500)) << "at the centre of the room";
    EXPECT_EQ(Y("presenter"), 400);
    Steps(5, Keys("0 tap right"));
    EXPECT_EQ(Room(), "Slide3");
    Steps(5, Keys("0 tap left"));
    EXPECT_EQ(Room(), "Slide2");
    EXPECT_EQ(X("presenter"), RoomX(kSlide2, 500));
}

TEST_F(PresenterTest, LeftInTheFirstRoomDoesNothing) {
    Enter("Slide1");
    Steps(5, Keys("0 tap left"));
    EXPECT_EQ(Room(), "Slide1");
    EXPECT_EQ(engine->roomManager.jumpRequest, -1);
    EXPECT_EQ(X("presenter"), RoomX(kSlide1, 500));
}

TEST_F(PresenterTest, UpAndDownZoomTheCameraWithinLimitsAndCResets) {
    Enter("Slide1");
    Camera().working.scaleX = Camera().working.scaleY = 20;
    Steps(60, Keys("0 down up"));
    EXPECT_NEAR(Camera().working.scaleX, 10, 1e-3) << "ten a second";
    EXPECT_NEAR(Camera().working.scaleY, 10, 1e-3);
    // Up is still held from the script above, so 120 more steps would take 10 down to -10 without
    // the lower limit.
    Steps(120);
    EXPECT_FLOAT_EQ(Camera().working.scaleX, Presenter::kSmallestScale) << "held on and on";
    Steps(1, Keys("0 up up"));
    Steps(30, Keys("0 down down, 0 down up"));
    EXPECT_FLOAT_EQ(Camera().working.scaleX, Presenter::kSmallestScale) << "both held: no change";
    Steps(1, Keys("0 up up"));
    // Down is still held and up is now released; 600 steps at ten a second would add 100, so the
    // upper limit decides.
    Steps(600);
    EXPECT_FLOAT_EQ(Camera().working.scaleX, Presenter::kLargestScale);
    Steps(1, Keys("0 up down, 0 tap c"));
    EXPECT_EQ(Camera().working.scaleX, 1);
    EXPECT_EQ(Camera().working.scaleY, 1);
}

}  // namespace
}  // namespace gameplay_test
