/*
 * Exercises a component that keeps two copies of an object's transform, from the XML that fills
 * them to the room bounds messages, editor picks and highlight line that depend on them. Moves are
 * written to the working copy, and Update carries them into the committed copy, which the room
 * test, the pick box and the camera lookup read. Tests that need a box at once therefore write the
 * committed copy directly and call no Update. The room has to be set before a component is added,
 * because loading adds the room origin. Messages posted during Update reach a recorder at
 * Dispatch, so the two run as a pair.
 */
#include <SDL_keysym.h>

#include "EngineTestSupport.h"
#include "FakeRenderer.h"
#include "core/Input.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"

using Orvane::MessageType;
using OrvaneTest::EngineCoreTest;
using OrvaneTest::Recorder;

namespace {

class SpacialTest : public EngineCoreTest {
protected:
    // The base set-up comes first, then a default room with its origin at 0, 0 and bounds of 1000
    // by 500. A test that needs another origin calls SetRoom again before AddSpacial.
    void SetUp() override {
        EngineCoreTest::SetUp();
        SetRoom(0, 0, 1000, 500);
    }

    // Reads the XML straight after attaching the component and does not call Start, so a test can
    // look at the values as loaded. The default XML has no properties, which leaves the reset
    // values standing.
    Spacial* AddSpacial(Orvane::Object* object, const std::string& xml = "<Component/>") {
        auto* spacial = static_cast<Spacial*>(object->AddComponent(new Spacial));
        Orvane::XmlFile file;
        EXPECT_TRUE(file.Parse(xml, "spacial")) << file.error();
        spacial->Read(file.root());
        return spacial;
    }

    // Sets the committed box: position, size, offset and one scale for both axes.
    static void SetBox(Spacial* s, float x, float y, float w, float h, float offset, float scale) {
        // A fresh transform also clears the room origin and whatever else loading left behind. The
        // working copy is not touched, so a later Update would overwrite this box.
        s->committed = SpacialTransform{};
        s->committed.x = x;
        s->committed.y = y;
        s->committed.w = w;
        s->committed.h = h;
        s->committed.offsetX = s->committed.offsetY = offset;
        s->committed.scaleX = s->committed.scaleY = scale;
    }

    // The extra XML lands inside the position property, beside x, which is where the global flag
    // belongs. No y is given.
    static std::string Position(const std::string& x, const std::string& extra = "") {
        return R"(<Component><Property key="position"><Property key="x">)" + x + "</Property>" +
               extra + "</Property></Component>";
    }

    // How many messages of the type the recorder got in one update and dispatch.
    int StepAndCount(Orvane::Object* object, Recorder* recorder, MessageType type) {
        // Clearing first limits the count to this step. The messages stay in the recorder after
        // the return, so a caller can still inspect them.
        recorder->received.clear();
        object->Update();
        messages.Dispatch();
        int count = 0;
        for (const auto& m : recorder->received)
            count += m.type == type;
        return count;
    }
};

}  // namespace

TEST_F(SpacialTest, ResetPlacesTheCommittedCopyAtTheLoadingRoomOrigin) {
    SetRoom(2000, 300, 1000, 500);
    Spacial* s = AddSpacial(AddObject("o"));
    EXPECT_EQ(s->committed.x, 2000);
    EXPECT_EQ(s->committed.y, 300);
    EXPECT_EQ(s->committed.scaleX, 1);
    // Only the committed copy starts at the room origin. The working copy stays at 0 until a
    // position is read or set.
    EXPECT_EQ(s->working.x, 0);
    EXPECT_EQ(s->working.scaleY, 1);
    EXPECT_FALSE(s->hasAudience);
}

TEST_F(SpacialTest, ReadSetsBothCopiesWithTheRoomOriginAdded) {
    // The origin is added per axis: x becomes 2000 + 100 = 2100, while y stays 20 because the
    // room's y origin is 0.
    SetRoom(2000, 0, 1000, 500);
    Spacial* s = AddSpacial(AddObject("o"), R"(<Component>
        <Property key="position"><Property key="x">100</Property><Property key="y">20</Property>
            <Property key="z">0.5</Property></Property>
        <Property key="size"><Property key="x">64</Property><Property key="y">32</Property></Property>
        <Property key="scale"><Property key="y">2</Property></Property>
        <Property key="offset"><Property key="x">8</Property><Property key="y">4</Property></Property>
        <Property key="rotation">45</Property>
        <Property key="rotation"></Property>
        <Property key="hasAudience">true</Property>
    </Component>)");
    for (const SpacialTransform* t : {&s->committed, &s->working}) {
        EXPECT_EQ(t->x, 2100);
        EXPECT_EQ(t->y, 20);
        EXPECT_FLOAT_EQ(t->z, 0.5f);
        EXPECT_EQ(t->w, 64);
        EXPECT_EQ(t->h, 32);
        EXPECT_EQ(t->scaleX, 1);  // missing child leaves it
        EXPECT_EQ(t->scaleY, 2);
        EXPECT_EQ(t->offsetX, 8);
        EXPECT_EQ(t->offsetY, 4);
        EXPECT_EQ(t->rotation, 45);  // the empty repeat is skipped
    }
    EXPECT_TRUE(s->hasAudience);
}

// Turned into a direction, an infinite rotation gives NaN, which a throw would carry on.
TEST_F(SpacialTest, ARotationTooLargeForAFloatIsRefusedWithTheFileAndObject) {
    // Capture has to start before AddSpacial, since the complaint is written while the XML is
    // read. The value -1e39 is beyond the float range of about 3.4e38, so it would become minus
    // infinity.
    testing::internal::CaptureStderr();
    Spacial* s = AddSpacial(AddObject("wheel"), R"(<Component>
        <Property key="rotation">45</Property><Property key="rotation">-1e39</Property>
    </Component>)");
    const std::string said = testing::internal::GetCapturedStderr();
    // The refused value leaves the earlier 45 in both copies instead of resetting them.
    EXPECT_EQ(s->working.rotation, 45);
    EXPECT_EQ(s->committed.rotation, 45);
    // The first part is the label AddSpacial passes to Parse, and the second is the object's name
    // in quotes.
    for (const char* part : {"spacial: ", "\"wheel\"", "rotation", "-1e39"})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
}

TEST_F(SpacialTest, GlobalPositionIsAbsoluteAfterStart) {
    SetRoom(2000, 0, 1000, 500);
    Orvane::Object* object = AddObject("o");
    // With the global flag the room origin must not be added, so x ends as 100 and not 2100 in
    // both copies.
    Spacial* s = AddSpacial(object, Position("100", R"(<Property key="global">true</Property>)"));
    object->Start();
    EXPECT_EQ(s->working.x, 100);
    EXPECT_EQ(s->committed.x, 100);
    EXPECT_TRUE(s->outsideRoom);  // x 100 is left of the room at 2000
}

TEST_F(SpacialTest, OutsideTestIsStrictAtEveryEdge) {
    SetRoom(100, 50, 1000, 500);
    Spacial* s = AddSpacial(AddObject("o"));
    struct Case {
        float x, y, w, h, ox, oy;
        bool outside;
    };
    // The size reaches left and up from the position, and the offset is added to it. With the
    // room's left edge at 100, 109 - 10 = 99 is outside, and so is 105 - 6 = 99. On the right the
    // position alone counts: 1095 + 5 = 1100 is still inside, 1096 + 5 = 1101 is not.
    const Case cases[] = {
        {110, 60, 10, 10, 0, 0, false},   // x - w == origin x: inside
        {109, 60, 10, 10, 0, 0, true},    // one unit further left
        {1100, 60, 10, 10, 0, 0, false},  // x == origin + bound right
        {1101, 60, 10, 10, 0, 0, true},
        {500, 60, 0, 10, 0, 0, false},  // y - h == origin y
        {500, 59, 0, 10, 0, 0, true},
        {500, 550, 0, 0, 0, 0, false},  // y == origin + bound bottom
        {500, 551, 0, 0, 0, 0, true},
        {1095, 300, 0, 0, 5, 0, false},  // the offset shifts the box
        {1096, 300, 0, 0, 5, 0, true},
        {105, 300, 0, 0, -6, 0, true},
    };
    // One component serves all cases, so each case sets all six fields and nothing carries over
    // from the one before.
    for (const Case& c : cases) {
        s->committed.x = c.x;
        s->committed.y = c.y;
        s->committed.w = c.w;
        s->committed.h = c.h;
        s->committed.offsetX = c.ox;
        s->committed.offsetY = c.oy;
        EXPECT_EQ(s->IsOutsideRoom(), c.outside) << c.x << ", " << c.y;
    }
}

TEST_F(SpacialTest, LeavingAndReenteringPostOneMessageEach) {
    Orvane::Object* object = AddObject("player");
    Spacial* s = AddSpacial(object, Position("500"));
    Recorder* r = AddRecorder(object, "r");
    object->Start();
    EXPECT_EQ(StepAndCount(object, r, MessageType::LeftRoomBounds), 0);
    // The move goes into the working copy, because Update would overwrite a change made to the
    // committed one.
    s->working.x = -50;
    EXPECT_EQ(StepAndCount(object, r, MessageType::LeftRoomBounds), 1);
    EXPECT_EQ(r->received[0].target, object);
    EXPECT_EQ(r->received[0].senderComponent, s);
    // A second step outside posts nothing: the message marks the crossing, not the state of being
    // outside.
    EXPECT_EQ(StepAndCount(object, r, MessageType::LeftRoomBounds), 0);
    s->working.x = 400;
    EXPECT_EQ(StepAndCount(object, r, MessageType::EnteredRoomBounds), 1);
    EXPECT_EQ(StepAndCount(object, r, MessageType::EnteredRoomBounds), 0);
}

TEST_F(SpacialTest, CommittedCopyIsTakenAtUpdate) {
    Orvane::Object* object = AddObject("o");
    Spacial* s = AddSpacial(object, Position("10"));
    s->working.x = 30;
    s->working.rotation = 12;
    EXPECT_EQ(s->committed.x, 10);
    object->Update();
    EXPECT_EQ(s->committed.x, 30);
    EXPECT_EQ(s->committed.rotation, 12);
}

TEST_F(SpacialTest, AudienceHearsEveryStepEvenWhenStill) {
    Orvane::Object* object = AddObject("o");
    AddSpacial(object, R"(<Component><Property key="hasAudience">true</Property></Component>)");
    Recorder* listener = AddRecorder(AddObject("listener"), "l");
    // The listener sits on another object, so it subscribes to hear about this one.
    messages.Subscribe(listener, MessageType::TransformChanged);
    object->Start();
    for (int n = 0; n < 3; ++n) {
        object->Update();
        messages.Dispatch();
    }
    // Three updates give exactly three messages although the transform never changed, so Start
    // adds none of its own.
    EXPECT_EQ(listener->received.size(), 3u);
}

TEST_F(SpacialTest, EditorPicksNeedTheLeftButtonWithQHeldInsideTheBox) {
    Orvane::Input input;
    OrvaneTest::FakeRenderer graphics;
    Orvane::gInput = &input;
    engine.width = 1280;
    engine.height = 720;
    Orvane::Object* camera = AddObject("camera");
    Spacial* view = AddSpacial(camera);
    // The camera's position is set in the committed copy, which is the one the screen to world
    // conversion reads.
    view->committed.x = 1000;
    view->committed.y = 500;
    graphics.activeCamera = camera->id;

    Spacial* s = AddSpacial(AddObject("pickable"));
    SetBox(s, 1000, 500, 20, 10, 0, 1);
    input.held[SDLK_q] = 1;
    struct Case {
        Orvane::InputEvent event;
        bool picked;
    };
    // The event fields are the keyboard flag, pressed, button, x and y. The screen centre 640, 360
    // maps to the camera at 1000, 500, so pixel 660, 370 is 1020, 510, the box's far corner, which
    // still counts. Pixel 661 gives 1021 and misses.
    const Case cases[] = {
        {{0, 1, 1, 640, 360}, true},    // press at the screen centre = the camera position
        {{0, 1, 1, 660, 370}, true},    // on the far corner
        {{0, 0, 1, 640, 360}, false},   // a release: the press already picked
        {{0, 1, 1, 661, 360}, false},   // just outside
        {{0, 1, 3, 640, 360}, false},   // right button
        {{0, 0, -1, 640, 360}, false},  // motion
        {{1, 1, 1, 640, 360}, false},   // a key event
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s->PickedBy(c.event), c.picked)
            << c.event.keyboard << " " << c.event.key << " " << c.event.x;
    }
    // The press that was picked above is refused once Q is up.
    input.held[SDLK_q] = 0;
    EXPECT_FALSE(s->PickedBy({0, 1, 1, 640, 360}));
    // The global points at a local of this test, so it is cleared before that local goes away.
    Orvane::gInput = nullptr;
}

TEST_F(SpacialTest, PickBoxFollowsOffsetAndScale) {
    Spacial* s = AddSpacial(AddObject("o"));
    // Scale applies to both offset and size: the box starts at 100 - 5 * 2 = 90 and ends at 90 +
    // 10 * 2 = 110 on both axes, edges included.
    SetBox(s, 100, 100, 10, 10, 5, 2);
    EXPECT_TRUE(s->PickBoxContains(90, 90));  // left = 100 - 5 * 2
    EXPECT_TRUE(s->PickBoxContains(110, 110));
    EXPECT_FALSE(s->PickBoxContains(89.9f, 95));
    EXPECT_FALSE(s->PickBoxContains(100, 110.1f));
}

TEST_F(SpacialTest, SelectedSpacialDrawsAGreyLineWhilePaused) {
    OrvaneTest::FakeRenderer graphics;
    OrvaneTest::FakeEditor editor;
    Spacial* s = AddSpacial(AddObject("o"));
    s->editorSelected = true;
    s->Draw();
    EXPECT_TRUE(graphics.lines.empty());  // not paused
    engine.paused = true;
    s->Draw();
    ASSERT_EQ(graphics.lines.size(), 1u);
    // Two draws have run, but the value has dropped by a single clock step, so the unpaused draw
    // did not advance the phase.
    EXPECT_NEAR(graphics.lines[0].red, 1 - clock.dt, 1e-6);
    EXPECT_NEAR(s->highlightPhase, 1 - clock.dt, 1e-6);
}

// Start, Update and Draw must cope with null globals, and Update must still commit the position.
// The object is built locally instead of through the fixture.
TEST_F(SpacialTest, WorksWithoutAnyGlobals) {
    Orvane::gMessageManager = nullptr;
    Orvane::gEngine = nullptr;
    Orvane::Object object;
    Spacial* s = AddSpacial(&object, Position("5"));
    object.Start();
    object.Update();
    s->Draw();
    EXPECT_EQ(s->committed.x, 5);
}
