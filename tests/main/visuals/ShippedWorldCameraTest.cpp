// The shipped world run headless: its rooms lie side by side, the camera follows the player,
// and a room advance glides the view into the second room.
#include <gtest/gtest.h>

#include <string>

#include "../MainTestSupport.h"
#include "core/MessageManager.h"
#include "core/Spacial.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "visuals/Animation.h"
#include "visuals/Camera.h"

namespace Orvane::testing {
namespace {

struct ViewRect {
    float left, top, right, bottom;
    bool Shows(const Spacial& s) const {
        const SpacialTransform& t = s.committed;
        return t.x >= left && t.x <= right && t.y >= top && t.y <= bottom;
    }
};

ViewRect ViewOf(const Spacial& camera) {
    const SpacialTransform& t = camera.committed;
    return {t.x - t.offsetX * t.scaleX, t.y - t.offsetY * t.scaleY,
            t.x + (t.w - t.offsetX) * t.scaleX, t.y + (t.h - t.offsetY) * t.scaleY};
}

class ShippedWorldCamera : public ::testing::Test {
protected:
    ScratchSettings scratch{DefaultSettings()};
    Engine engine{"Data/defaultConfig.xml"};
    HeadlessRun run{engine};

    Spacial* SpacialOf(const std::string& name) {
        Object* object = engine.objectManager.FindByName(name);
        return object ? object->GetComponentAs<Spacial>("Spacial") : nullptr;
    }
    // What a goal does when its room is done: inside a step's dispatch, so the message is
    // out before the room manager's next frame makes the next room current.
    void AdvanceRoom() {
        ++engine.roomManager.pendingAdvances;
        engine.messageManager.Post(nullptr, MessageType::RoomAdvance, "");
        engine.messageManager.Dispatch();
    }
};

TEST_F(ShippedWorldCamera, TheCameraFollowsThePlayerAndGlidesIntoTheSecondRoom) {
    ASSERT_TRUE(run.Start("hedge_intro"));  // the world itself opens on the title room before it
    ASSERT_GE(engine.roomManager.rooms.size(), 4u);
    EXPECT_EQ(engine.roomManager.rooms[2].properties.originX, 1920);
    run.RunSteps(420);  // the room's opening scene (close up, a tug, the view back out) is over

    Camera* camera = FindCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(ActiveCameraId(), camera->owner->id);
    EXPECT_EQ(camera->targetId, engine.objectManager.FindIdByName("player"));
    Spacial* view = ActiveCameraSpacial();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->hasAudience);
    const ViewRect before = ViewOf(*view);
    for (const char* name : {"player", "firstCatch1", "firstCatch2", "firstCatch3"}) {
        ASSERT_NE(SpacialOf(name), nullptr) << name;
        EXPECT_TRUE(before.Shows(*SpacialOf(name))) << name << " is off screen";
    }

    AdvanceRoom();
    run.RunSteps(150);  // the glide lasts 1.5 s
    EXPECT_EQ(engine.roomManager.CurrentRoomName(), "ThrowChain");
    EXPECT_FALSE(camera->inTransition);
    EXPECT_EQ(FindCamera(), camera) << "the permanent camera carried on";
    const ViewRect after = ViewOf(*view);
    EXPECT_NEAR(view->committed.scaleX, 1.5f, 1e-3) << "the second room's zoom";
    EXPECT_GE(after.left, 1920 - 0.5f);
    for (const char* name : {"throwChain1", "goal-ThrowChain", "throwChainHint"}) {
        ASSERT_NE(SpacialOf(name), nullptr) << name;
        EXPECT_TRUE(after.Shows(*SpacialOf(name))) << name << " is off screen after the glide";
    }
    for (const char* name : {"firstCatch1", "firstCatch2", "firstCatch3"})
        EXPECT_FALSE(after.Shows(*SpacialOf(name))) << name << " is still on screen";
    run.Stop();
}

TEST_F(ShippedWorldCamera, TheNextRoomKeyShowsTheSecondRoomThroughItsOwnCamera) {
    ASSERT_TRUE(run.Start("hedge_intro"));
    run.RunSteps(2);
    KeyScript keys;
    keys.Add(0, 'e', KeyScript::KeyAction::Tap);
    engine.debug = true;
    run.frame = 0;
    run.RunSteps(30, keys);
    EXPECT_EQ(engine.roomManager.CurrentRoomName(), "ThrowChain");
    Spacial* view = ActiveCameraSpacial();
    ASSERT_NE(view, nullptr);
    const ViewRect shown = ViewOf(*view);
    for (const char* name : {"player", "throwChain1", "goal-ThrowChain", "throwChainHint"}) {
        ASSERT_NE(SpacialOf(name), nullptr) << name;
        EXPECT_TRUE(shown.Shows(*SpacialOf(name))) << name << " is off screen";
    }
    run.Stop();
}

TEST_F(ShippedWorldCamera, ThePlayerAndTheGlimmetsAnimate) {
    ASSERT_TRUE(run.Start("hedge_intro"));
    for (const char* name : {"player", "firstCatch1"}) {
        Object* object = engine.objectManager.FindByName(name);
        ASSERT_NE(object, nullptr);
        auto* animation = object->GetComponentAs<Animation>("Animation");
        ASSERT_NE(animation, nullptr) << name;
        ASSERT_NE(animation->CurrentClip(), nullptr) << name;
        const int first = animation->currentFrame;
        run.RunSteps(30);
        EXPECT_NE(animation->currentFrame, first) << name;
    }
    run.Stop();
}

}  // namespace
}  // namespace Orvane::testing
