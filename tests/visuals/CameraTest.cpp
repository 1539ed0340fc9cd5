// Camera: following with its lag, the room clamp, the room zoom, scripted zooms, the active
// camera claim, the glide into the next room and the respawn.
#include <cmath>
#include <thread>

#include "../world/EngineWorldFixture.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "graphics/Graphics.h"
#include "visuals/Camera.h"

using Orvane::MessageType;

namespace {

// The tests build a chain of rooms, a player and a camera with a 1280 x 720 view, then run fixed
// steps of 1/60 s and compare where the view stands and at which scale. Following, the clamp and
// the zooms are read from the view's working values, while glides and respawns start with a posted
// message that acts when it is dispatched. CameraGlide builds on the first fixture with two rooms
// and a one-second glide. Rooms and the player come before the camera, which takes its target and
// first position when it starts.
constexpr float kStep = 1.0f / 60.0f;

// The pointers stay null until AddPlayer or AddCamera fills them, and a later call of the same
// helper moves them to the new object.
class CameraTest : public OrvaneTest::EngineWorldTest {
protected:
    Orvane::Graphics graphics;
    Orvane::Object* player = nullptr;
    Spacial* target = nullptr;
    Orvane::Object* cameraObject = nullptr;
    Spacial* view = nullptr;
    Camera* camera = nullptr;

    void SetUp() override {
        EngineWorldTest::SetUp();
        Orvane::gGraphics = &graphics;
        Room(0, 0, 1920, 1080);
    }
    // The hook is set through a static function and so outlives a test, while the lambdas given to
    // it refer to that test's locals. Graphics stays reachable until last, because a camera gives
    // up its claim there when it shuts down.
    void TearDown() override {
        Camera::SetRespawnPointHook(nullptr);
        EngineWorldTest::TearDown();
        sequencer.Clear();
        Orvane::gGraphics = nullptr;
    }

    // Replaces the chain with one room; more are appended by NextRoom.
    Orvane::RoomProperties& Room(float x, float y, float w, float h, float scale = 1,
                                 float scaleEnd = -1) {
        // Clearing the chain ends the life of the records, so a reference returned by an earlier
        // call must not be used after this.
        rooms.rooms.clear();
        rooms.currentRoom = 0;
        return NextRoom(x, y, w, h, scale, scaleEnd);
    }
    Orvane::RoomProperties& NextRoom(float x, float y, float w, float h, float scale = 1,
                                     float scaleEnd = -1) {
        Orvane::RoomRecord room;
        room.name = "room" + std::to_string(rooms.rooms.size());
        Orvane::RoomProperties& p = room.properties;
        p.originX = x;
        p.originY = y;
        p.boundRight = w;
        p.boundBottom = h;
        p.cameraScale = scale;
        // A negative end scale stands for a room without zoom: it ends at the scale it starts
        // with.
        p.cameraScaleEnd = scaleEnd < 0 ? scale : scaleEnd;
        rooms.rooms.push_back(room);
        return rooms.rooms.back().properties;
    }

    Spacial* AddSpacial(Orvane::Object* object, float x, float y, float w = 0, float h = 0,
                        float ox = 0, float oy = 0) {
        auto* s = static_cast<Spacial*>(object->AddComponent(new Spacial));
        // Both copies are written so that the Spacial begins settled. With the working copy alone,
        // readers of the committed one would see the old place until a step commits.
        s->working.x = s->committed.x = x;
        s->working.y = s->committed.y = y;
        s->working.w = s->committed.w = w;
        s->working.h = s->committed.h = h;
        s->working.offsetX = s->committed.offsetX = ox;
        s->working.offsetY = s->committed.offsetY = oy;
        return s;
    }

    void AddPlayer(float x, float y, const std::string& name = "player") {
        player = AddObject(name);
        target = AddSpacial(player, x, y, 72, 72, 36, 36);
    }

    void Read(Orvane::Component& c, const std::string& properties) {
        Orvane::XmlFile file;
        ASSERT_TRUE(file.Parse("<Component type=\"Camera\">" + properties + "</Component>", "t"))
            << file.error();
        c.Read(file.root());
    }

    // A 1280 x 720 view with its pivot in the middle, reading the properties, then started.
    Camera* AddCamera(const std::string& properties = "<P key=\"target\">player</P>",
                      const std::string& name = "camera") {
        cameraObject = AddObject(name);
        view = AddSpacial(cameraObject, 0, 0, 1280, 720, 640, 360);
        camera = static_cast<Camera*>(cameraObject->AddComponent(new Camera));
        // The keys have to be read before Start, which uses the target they name to place the
        // view.
        Read(*camera, properties);
        cameraObject->Start();
        return camera;
    }

    // One fixed step as the main loop runs it.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The sequencer runs first so that the camera sees this step's tween values. Messages
            // come after the objects, so a glide begun by a message moves the view from the next
            // step on. Purge is last, which keeps deleted objects in memory until the step is
            // over.
            sequencer.Update();
            objects.Update();
            messages.Dispatch();
            objects.Purge();
        }
    }

    // Moves the target and makes it look as if it had always stood there.
    void Place(float x, float y) {
        target->working.x = x;
        target->working.y = y;
        // The camera takes the target's movement from the difference to these values. Making them
        // equal to the new place gives a movement of 0, and the view then follows by distance and
        // speed.
        camera->previousTargetX = x;
        camera->previousTargetY = y;
    }

    float Scale() const { return view->working.scaleX; }
};

TEST_F(CameraTest, SnapsOntoTheTargetAtStartAndClaimsTheViewWhenAsked) {
    // The view may stand between 640 and 1280 across and 360 and 720 down in the default room.
    // (900, 500) lies inside both ranges, so the snap lands on the target unclamped.
    AddPlayer(900, 500);
    AddCamera("<P key=\"target\">player</P><P key=\"tryActive\">true</P>");
    EXPECT_EQ(graphics.activeCamera, cameraObject->id);
    EXPECT_EQ(Orvane::ActiveCameraSpacial(), view);
    EXPECT_EQ(Orvane::FindCamera(), camera);
    EXPECT_EQ(camera->targetId, player->id);
    EXPECT_FLOAT_EQ(view->working.x, 900);
    EXPECT_FLOAT_EQ(view->working.y, 500);
    EXPECT_FALSE(camera->snap);
}

TEST_F(CameraTest, AStillTargetIsApproachedBySpeedTimesDistance) {
    // A huge room keeps the clamp out of the result.
    Room(-10000, -10000, 20000, 20000);
    AddPlayer(1000, 1000);
    AddCamera();
    Place(1100, 1000);
    Step();
    // At speed 1 a step covers 1/60 of the distance: 100 / 60, about 1.67 units.
    EXPECT_NEAR(view->working.x, 1000 + 100.0f / 60, 1e-3);
    EXPECT_FLOAT_EQ(view->working.y, 1000);

    Place(1100, 1000 - 60);
    camera->speed = 2;
    const float before = view->working.y;
    Step();
    // At speed 2 the step is 2/60 of the 60 units between 1000 and 940, which takes the view up by
    // 2.
    EXPECT_NEAR(view->working.y, before + 2 * kStep * (940 - before), 1e-3);
}

TEST_F(CameraTest, ATargetOutrunningTheStepIsFollowedByItsDistanceInHalfViews) {
    Room(-10000, -10000, 20000, 20000);
    AddPlayer(0, 0);
    AddCamera();
    struct Case {
        float halfViews, expectedShare;
    };
    for (Case c : {Case{0.3f, 0.5f}, Case{0.6f, 1.0f}, Case{1.2f, 2.0f}}) {
        // The view goes back to 0 for every row, since the row before has moved it and the
        // distance is measured from here.
        view->working.x = 0;
        const float moved = 50;
        const float tx = c.halfViews * 640;
        camera->previousTargetX = tx - moved;
        target->working.x = tx;
        Step();
        // The target moves 50 while lying 192, 384 or 768 units away. Speed alone would give 3.2,
        // 6.4 or 12.8 units, less than the target's own move, so the view takes a share of that
        // move instead: 25, 50 or 100.
        EXPECT_NEAR(view->working.x, moved * c.expectedShare, 1e-2) << c.halfViews;
    }
    // The same rule upward, through the view's height.
    view->working.x = target->working.x = camera->previousTargetX = 0;
    view->working.y = 0;
    // The target climbs 40 units, from -68 to -108, and is then 0.3 of a half view away. That
    // gives the same share of one half, so the view rises by 20.
    camera->previousTargetY = -0.3f * 360 + 40;
    target->working.y = -0.3f * 360;
    Step();
    EXPECT_NEAR(view->working.y, -20, 1e-2);
}

TEST_F(CameraTest, ClampToRoomKeepsTheViewInsideOnEveryEdge) {
    Orvane::RoomProperties& room = Room(100, 50, 2000, 1000);
    AddPlayer(0, 0);
    AddCamera();
    struct Case {
        float tx, ty, x, y;
    };
    // Half a view is 640 x 360, so the pivot may lie from 100 + 640 = 740 to 2100 - 640 = 1460
    // across and from 50 + 360 = 410 to 1050 - 360 = 690 down. Targets beyond these limits end on
    // them, however far out they are.
    const Case cases[] = {
        {1000, 600, 1000, 600},    // inside: the target sits at the pivot
        {200, 100, 740, 410},      // left and top edges
        {2050, 1000, 1460, 690},   // right and bottom edges
        {-5000, 2000, 740, 690},   // far outside on the left and below
        {9000, -3000, 1460, 410},  // far outside on the right and above
    };
    for (const Case& c : cases) {
        target->working.x = c.tx;
        target->working.y = c.ty;
        const Orvane::Point p = camera->ClampToRoom(room);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.tx << ", " << c.ty;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.tx << ", " << c.ty;
        EXPECT_FLOAT_EQ(p.z, view->working.z);
    }
    // The room's nominal scale sets the reach, whatever the view shows now.
    room.cameraScale = 0.5f;
    // The target stands on the room's corner, so both lower limits apply. At scale 0.5 the half
    // view shrinks to 320 x 180.
    target->working.x = 100;
    target->working.y = 50;
    EXPECT_FLOAT_EQ(camera->ClampToRoom(room).x, 100 + 320);
    EXPECT_FLOAT_EQ(camera->ClampToRoom(room).y, 50 + 180);

    // Without a target: the view's corner at the room origin.
    camera->targetId = 0;
    const Orvane::Point corner = camera->ClampToRoom(room);
    EXPECT_FLOAT_EQ(corner.x, 100 + 320);
    EXPECT_FLOAT_EQ(corner.y, 50 + 180);
}

TEST_F(CameraTest, FollowStepsStopAtTheRoomEdges) {
    Room(0, 0, 1920, 1080);
    AddPlayer(640, 360);
    AddCamera();
    // 60 x 1/60 is 1, so a step would reach the target completely and only the clamp can stop the
    // view short of it.
    camera->speed = 60;  // a whole distance per step
    Place(0, 0);
    Step();
    EXPECT_FLOAT_EQ(view->working.x, 640);
    EXPECT_FLOAT_EQ(view->working.y, 360);
    Place(5000, 5000);
    Step();
    EXPECT_FLOAT_EQ(view->working.x, 1920 - 640);
    EXPECT_FLOAT_EQ(view->working.y, 1080 - 360);
}

TEST_F(CameraTest, TheRoomZoomRunsAcrossTheRoomOrUpItsHeight) {
    Orvane::RoomProperties& room = Room(0, 0, 4000, 1000, 1, 2);
    AddPlayer(0, 500);
    AddCamera();
    Step();
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(view->working.z, 0);
    // The snap puts the view at its place without the lag, which would otherwise take many steps
    // to cover the room.
    camera->snap = true;
    Place(4000, 500);
    Step(2);
    // The view stops at the clamp, 3360, but the zoom is already complete: it goes by the target's
    // place in the room, not by the view's.
    EXPECT_FLOAT_EQ(view->working.x, 4000 - 640);
    EXPECT_FLOAT_EQ(Scale(), 2);
    // The depth goes along with the scale as 1 - scale, so scale 2 gives -1.
    EXPECT_FLOAT_EQ(view->working.z, -1);
    EXPECT_FLOAT_EQ(view->working.scaleY, 2);

    room.verticalScale = true;
    Place(2000, 1000);  // bottom edge
    Step();
    EXPECT_FLOAT_EQ(Scale(), 1);
    Place(2000, 0);  // top edge
    Step();
    EXPECT_FLOAT_EQ(Scale(), 2);
    // The vertical zoom counts from the bottom edge up: (1000 - 750) / 1000 is a quarter of the
    // way from 1 to 2, hence 1.25.
    Place(2000, 750);
    Step();
    EXPECT_FLOAT_EQ(Scale(), 1.25f);
}

TEST_F(CameraTest, RoomsOfNoSizeLeaveTheDepthAlone) {
    Orvane::RoomProperties& room = Room(0, 0, 0, 0, 1, 2);
    AddPlayer(300, 300);
    AddCamera();
    // The share of the way through a room is a division by its size, which is 0 here. The preset
    // depth shows that no result of that division is written, for the width first and then for the
    // height.
    view->working.z = -0.5f;
    Place(310, 300);
    Step();
    EXPECT_FLOAT_EQ(view->working.z, -0.5f);
    room.verticalScale = true;
    Step();
    EXPECT_FLOAT_EQ(view->working.z, -0.5f);
    EXPECT_FALSE(std::isnan(view->working.x));
}

TEST_F(CameraTest, ABoundBreakerNeitherClampsNorZoomsNorGlides) {
    Room(0, 0, 4000, 1000, 1, 2);
    NextRoom(4000, 0, 2000, 1000, 1.5f);
    AddPlayer(2000, 500);
    AddCamera("<P key=\"target\">player</P><P key=\"boundBreaker\">yes</P>");
    EXPECT_FALSE(camera->clampToRoom);
    camera->speed = 60;
    // With a whole distance per step the view reaches -3000, far outside the room, and the scale
    // stays 1 although this room zooms up to 2.
    Place(-3000, -3000);
    Step();
    EXPECT_FLOAT_EQ(view->working.x, -3000);
    EXPECT_FLOAT_EQ(view->working.y, -3000);
    EXPECT_FLOAT_EQ(Scale(), 1);
    // A next room exists, so the bound breaker is the one reason for the glide not to start.
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    Step();
    EXPECT_FALSE(camera->inTransition);
    EXPECT_EQ(camera->transitionSequence, 0);

    // An empty boundBreaker is no setting at all.
    Orvane::Object* other = AddObject("other");
    AddSpacial(other, 0, 0);
    auto* second = static_cast<Camera*>(other->AddComponent(new Camera));
    Read(*second, "<P key=\"boundBreaker\"></P>");
    EXPECT_TRUE(second->clampToRoom);
}

TEST_F(CameraTest, TryActiveDefersToAClaimForceActiveTakesIt) {
    AddPlayer(0, 0);
    AddCamera("<P key=\"tryActive\">true</P>");
    const int first = cameraObject->id;
    Orvane::Object* second = AddObject("camera2");
    AddSpacial(second, 0, 0, 1280, 720);
    auto* trying = static_cast<Camera*>(second->AddComponent(new Camera));
    // Reading the key is enough to try for the view; this camera is never started. The first claim
    // stands because the active id is no longer 0.
    Read(*trying, "<P key=\"tryActive\">true</P>");
    EXPECT_EQ(graphics.activeCamera, first);
    Read(*trying, "<P key=\"forceActive\">true</P>");
    EXPECT_EQ(graphics.activeCamera, second->id);
    // Going away releases only one's own claim.
    camera->Shutdown();
    EXPECT_EQ(graphics.activeCamera, second->id);
    trying->Shutdown();
    EXPECT_EQ(graphics.activeCamera, 0);
}

TEST_F(CameraTest, ClaimsFromTheLoaderThreadAreSeenWhole) {
    // Room objects are read on the loader thread while the main thread draws.
    AddPlayer(0, 0);
    AddCamera();
    std::thread loader([this] { Read(*camera, "<P key=\"forceActive\">true</P>"); });
    int seen = 0;
    // The wait ends when the claim becomes visible to this thread. The first value other than 0
    // has to be the complete id, as no other camera makes a claim here.
    while (seen == 0)
        seen = Orvane::ActiveCameraId();
    loader.join();
    EXPECT_EQ(seen, cameraObject->id);
}

TEST_F(CameraTest, SetTargetFollowsAnotherObjectOrKeepsTheOldOne) {
    AddPlayer(100, 100);
    Orvane::Object* other = AddObject("companion");
    Spacial* otherSpacial = AddSpacial(other, 700, 400);
    Orvane::Object* bare = AddObject("bare");
    AddCamera();

    ::testing::internal::CaptureStderr();
    camera->SetTarget("nobody");
    // An object that exists but has no Spacial earns a message with its name, while an unknown
    // name is passed over silently. Both leave the old target in place.
    camera->SetTarget("bare");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(camera->targetId, player->id);
    EXPECT_NE(err.find("\"bare\""), std::string::npos) << err;
    EXPECT_EQ(err.find("nobody"), std::string::npos) << err;
    (void)bare;

    camera->SetTarget("companion");
    EXPECT_EQ(camera->targetId, other->id);
    EXPECT_EQ(camera->targetName, "player");  // only "player" rewrites the configured name
    // The remembered position moves to the new target at once. Otherwise the 600 units between the
    // two objects would count as movement within one step.
    EXPECT_FLOAT_EQ(camera->previousTargetX, 700);
    EXPECT_FLOAT_EQ(camera->previousTargetY, 400);
    EXPECT_EQ(camera->TargetSpacial(), otherSpacial);

    // An empty name is no target, even with unnamed objects about.
    AddSpacial(AddObject(""), 5, 5);
    camera->SetTarget("");
    EXPECT_EQ(camera->targetId, other->id);
}

TEST_F(CameraTest, ATargetThatIsPurgedIsNoLongerFollowed) {
    AddPlayer(500, 500);
    AddCamera();
    const float x = view->working.x;
    objects.DeleteObject(player);
    // The player is purged at the end of the first step. The other two run with a target id that
    // no longer leads to an object, and the view has to stay still.
    Step(3);
    EXPECT_EQ(camera->TargetSpacial(), nullptr);
    EXPECT_FLOAT_EQ(view->working.x, x);
    // A new object that happens to take the name is not picked up behind the camera's back.
    AddPlayer(900, 900);
    Step();
    EXPECT_FLOAT_EQ(view->working.x, x);
}

TEST_F(CameraTest, ZoomToTweensTheScaleAndMayHandItBack) {
    Room(0, 0, 10000, 10000);
    AddPlayer(5000, 5000);
    AddCamera();
    // Half a second is 30 steps. After 15 the scale is somewhere in the middle, and the wide
    // limits leave the exact easing open; after 35 the tween is over.
    camera->ZoomTo(2, 0.5f, false);
    Step(15);
    EXPECT_GT(Scale(), 1.2f);
    EXPECT_LT(Scale(), 1.8f);
    EXPECT_FLOAT_EQ(view->working.z, 1 - Scale());
    Step(20);
    EXPECT_FLOAT_EQ(Scale(), 2);
    EXPECT_TRUE(camera->zoomOverride);
    Step(30);
    EXPECT_FLOAT_EQ(Scale(), 2);  // kept: the room zoom does not come back by itself

    // The last argument asks for the zoom to be given back when the tween ends. After 15 steps the
    // override is dropped and the room's own scale of 1 applies.
    camera->ZoomTo(1, 0.25f, true);
    EXPECT_FLOAT_EQ(camera->zoomValue, 2);  // starts from the scale shown
    Step(20);
    EXPECT_FALSE(camera->zoomOverride);
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(CameraTest, AZoomedOutViewIsPushedBackIntoTheRoom) {
    Room(0, 0, 4000, 2000);
    AddPlayer(700, 400);
    AddCamera();
    // At scale 2 the half view grows to 1280 x 720. The target at (700, 400) was a valid place at
    // scale 1, so the limits here have to come from the scale shown and not from the room's
    // nominal one.
    camera->ZoomTo(2, 0, false);
    Step(3);
    EXPECT_FLOAT_EQ(Scale(), 2);
    EXPECT_FLOAT_EQ(view->working.x, 1280);  // left edge at the room's
    EXPECT_FLOAT_EQ(view->working.y, 720);
}

TEST_F(CameraTest, AZoomShowsEvenWithNothingToFollow) {
    // No properties means no target, so nothing is followed, yet the scale still has to be written
    // to the view.
    AddCamera("");
    camera->ZoomTo(1.5f, 0, false);
    Step(2);
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
}

TEST_F(CameraTest, NothingMovesWhileAMenuHoldsThePauseLevel) {
    Room(-10000, -10000, 20000, 20000);
    AddPlayer(0, 0);
    AddCamera();
    cameraObject->pauseLevel = 1;  // kept updating while a menu is open
    // The object's level equals the engine's, so the manager goes on updating it and the camera
    // itself has to hold still. Otherwise the view would move by 300 / 60 = 5 units in the first
    // step.
    engine.pauseLevel = 1;
    Place(300, 0);
    Step(5);
    EXPECT_FLOAT_EQ(view->working.x, 0);
    engine.pauseLevel = 0;
    Step();
    EXPECT_GT(view->working.x, 0);
}

// Two rooms lie side by side, the second at scale 1.5, and the player near the end of the first
// holds the view at its right limit. A glide of one second is 60 steps, so tests run 70 to be past
// its end.
class CameraGlide : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        Room(0, 0, 1920, 1080);
        NextRoom(1920, 0, 1920, 1080, 1.5f);
        AddPlayer(1700, 540);
        AddCamera("<P key=\"target\">player</P><P key=\"transDuration\">1</P>");
    }
    // What the room manager does at its next frame after a goal's advance.
    void EnterNextRoom() { rooms.currentRoom = 1; }
};

TEST_F(CameraGlide, GlidesIntoTheNextRoomTrackingTheMovingTarget) {
    // The player at 1700 is beyond the right limit, so the view starts at 1280.
    const float startX = view->working.x;
    EXPECT_FLOAT_EQ(startX, 1920 - 640);
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    messages.Dispatch();
    EXPECT_TRUE(camera->inTransition);
    EXPECT_NE(camera->transitionSequence, 0);
    // Steps before the room manager makes the next room current keep heading there.
    float lastX = view->working.x;
    // The old room is still current here. Its clamp would hold the view at 1280, so any progress
    // shows that the glide aims at the next room by itself.
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_GT(view->working.x, lastX) << i;
        lastX = view->working.x;
    }
    EnterNextRoom();
    for (int i = 0; i < 58; ++i) {
        target->working.x += 4;  // the player flies on into the room
        Step();
        EXPECT_GE(view->working.x, lastX) << i;
        lastX = view->working.x;
    }
    // Quadratic out: most of the way is made in the first half.
    Step(2);
    EXPECT_FALSE(camera->inTransition);
    EXPECT_TRUE(camera->glideFinished);
    // At the end: where the clamp in the new room puts the moved target, at its scale.
    const Orvane::Point end = camera->ClampToRoom(rooms.rooms[1].properties);
    // At scale 1.5 the view is 1920 wide, exactly as wide as the room, which leaves one possible
    // place: 1920 + 960 = 2880.
    EXPECT_NEAR(view->working.x, end.x, 8);
    EXPECT_GE(view->working.x, 1920 + 640 * 1.5f - 1);
    EXPECT_NEAR(Scale(), 1.5f, 1e-4);
    // A plain glide leaves the old room loaded; the unload belongs to the extend mode.
    EXPECT_FALSE(rooms.unloadRequest);
    Step(10);
    EXPECT_FALSE(rooms.unloadRequest);
    // Following resumes inside the new room.
    EXPECT_GE(view->working.x - 640 * Scale(), 1920 - 1);
}

TEST_F(CameraGlide, TheScaleHeadsForTheNextRoomsAndTheGlideHalfwayIsPastHalf) {
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    Step();
    EnterNextRoom();
    const float from = 1920 - 640;
    const float to = camera->ClampToRoom(rooms.rooms[1].properties).x;
    // Quadratic out gives 1 - 0.5 x 0.5 = 0.75 at half time, where a linear glide would give 0.5.
    // The scale takes the same course: 1 + 0.5 x 0.75 is about 1.38. The limits allow for a step
    // more or less.
    Step(30);
    const float share = (view->working.x - from) / (to - from);
    EXPECT_GT(share, 0.65f);
    EXPECT_LT(share, 0.85f);
    EXPECT_GT(Scale(), 1.3f);
    EXPECT_LT(Scale(), 1.45f);
}

TEST_F(CameraGlide, ANextRoomLoadedAfterTheGlideBeganGivesItsScale) {
    rooms.rooms[1].properties.cameraScale = 1;  // not read yet: the defaults
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    Step();
    // The scale changes while the glide is running. A glide that kept the value from its start
    // would end at scale 1 and x = 2560 instead of 1.5 and 2880.
    rooms.rooms[1].properties.cameraScale = 1.5f;  // handed over by the loader
    EnterNextRoom();
    Step(70);
    EXPECT_FALSE(camera->inTransition);
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    EXPECT_FLOAT_EQ(view->working.x, 1920 + 640 * 1.5f);
}

TEST_F(CameraGlide, NoNextRoomNoGlide) {
    // Only the current room is left, so the advance has nowhere to lead.
    rooms.rooms.pop_back();
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    Step();
    EXPECT_FALSE(camera->inTransition);
}

TEST_F(CameraGlide, AnExtendGlideAsksForTheUnloadOnlyAfterItEnds) {
    // A plain glide first: its finished flag must not make the next one unload at once.
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    Step();
    EnterNextRoom();
    Step(70);
    ASSERT_TRUE(camera->glideFinished);
    ASSERT_FALSE(rooms.unloadRequest);

    // The next room lies above.
    NextRoom(1920, -1500, 1920, 1500, 1, 2);
    messages.Post(nullptr, MessageType::RoomAdvance, "extend");
    Step();
    EXPECT_TRUE(camera->extendMode);
    // The span is the height of the room above and the width is its width; the climb through that
    // height later drives the view.
    EXPECT_FLOAT_EQ(camera->extendSpan, 1500);
    EXPECT_FLOAT_EQ(camera->extendWidth, 1920);
    EXPECT_FALSE(rooms.unloadRequest) << "asked for the unload when the glide began";
    rooms.currentRoom = 2;
    int askedAt = -1;
    // Notes the first step at which the unload is asked for. A finished flag left over from the
    // first glide would give 0 here, while a glide of 60 steps gives about 59.
    for (int i = 0; i < 80 && askedAt < 0; ++i) {
        Step();
        if (rooms.unloadRequest) askedAt = i;
    }
    EXPECT_GE(askedAt, 58);
    // Both flags are used up by the request, so it is not made again.
    EXPECT_FALSE(camera->glideFinished);
    EXPECT_FALSE(camera->unloadWhenFinished);
}

TEST_F(CameraGlide, InExtendModeTheClimbDrivesHeightAndZoom) {
    NextRoom(0, -2000, 1920, 2000, 1, 2);
    // Erasing the room on the right makes the room above the direct successor of room 0, and the
    // advance goes to the next entry in the chain.
    rooms.rooms.erase(rooms.rooms.begin() + 1);  // room 0, then the room above
    messages.Post(nullptr, MessageType::RoomAdvance, "extend");
    Step();
    rooms.currentRoom = 1;
    Step(70);
    ASSERT_FALSE(camera->inTransition);
    const float startY = camera->extendStartY, endY = camera->extendEndY;
    // The climb ends with the view at the middle of the 2000 units of height, -1000.
    EXPECT_FLOAT_EQ(endY, -2000 + 1000);
    const float x = view->working.x;
    // The target also moves 300 to the right, which the view must ignore in this mode. At height 0
    // the climb has not begun, so the view stands at its start height with scale 1.
    Place(target->working.x + 300, 0);  // at the bottom of the climb
    Step();
    EXPECT_FLOAT_EQ(view->working.y, startY);
    EXPECT_FLOAT_EQ(Scale(), 1);
    // 1000 of 2000 units is a share of 0.5, which puts the view midway between start and end
    // height and the scale midway between 1 and 2.
    Place(target->working.x, -1000);  // half way up
    Step();
    EXPECT_FLOAT_EQ(view->working.y, startY + 0.5f * (endY - startY));
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    EXPECT_FLOAT_EQ(view->working.x, x);  // x stays
    // A plain advance ends extend mode.
    NextRoom(0, -4000, 1920, 2000);
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    Step();
    EXPECT_FALSE(camera->extendMode);
}

TEST_F(CameraGlide, AGlideWithoutATargetIsOwnedByTheCamera) {
    objects.DeleteObject(player);
    // This step purges the player, so the advance that follows finds no target to track.
    Step();
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    Step();
    EXPECT_TRUE(camera->inTransition);
    EnterNextRoom();
    Step(70);
    EXPECT_FALSE(camera->inTransition);
    // The view's corner at the new room's origin.
    EXPECT_FLOAT_EQ(view->working.x, 1920 + 640 * 1.5f);
}

TEST_F(CameraGlide, ShuttingDownMidGlideCancelsItsSequences) {
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    camera->ZoomTo(2, 5, true);
    Step();
    // One sequence is the glide, begun when the step dispatched the message, and the other is the
    // zoom.
    EXPECT_EQ(sequencer.Count(), 2u);
    objects.DeleteObject(cameraObject);
    // The glide lasts one second and the zoom five, so neither could have run out in two steps; a
    // count of 0 comes from the cancellation.
    Step(2);
    EXPECT_EQ(sequencer.Count(), 0u);
}

TEST_F(CameraTest, RespawnGoesBackToThePlayerAndItsRespawnPoint) {
    AddPlayer(400, 400);
    Orvane::Object* hole = AddObject("hole");
    AddSpacial(hole, 900, 900);
    AddCamera();
    camera->SetTarget("hole");
    ASSERT_EQ(camera->targetId, hole->id);

    // Without a player component (or its hook) the target comes back, the point stays.
    messages.Post(nullptr, MessageType::Respawn, "");
    messages.Dispatch();
    EXPECT_EQ(camera->targetId, player->id);
    // The remembered position is the player's own place, 400, and not the hole's 900.
    EXPECT_FLOAT_EQ(camera->previousTargetX, 400);

    int askedFor = 0;
    // Returning true tells the camera that x and y hold a respawn point. The player's Spacial is
    // still at 400, so 120 and 540 below can only come from here.
    Camera::SetRespawnPointHook([&](int id, float& x, float& y) {
        askedFor = id;
        x = 120;
        y = 540;
        return true;
    });
    messages.Post(nullptr, MessageType::Respawn, "");
    messages.Dispatch();
    EXPECT_EQ(askedFor, player->id);
    EXPECT_FLOAT_EQ(camera->previousTargetX, 120);
    EXPECT_FLOAT_EQ(camera->previousTargetY, 540);

    // A target that has no respawn point to give leaves the position alone.
    Camera::SetRespawnPointHook([](int, float&, float&) { return false; });
    // 7 is neither the player's place nor the earlier respawn point, so a write of either would
    // show.
    camera->previousTargetX = 7;
    messages.Post(nullptr, MessageType::Respawn, "");
    messages.Dispatch();
    EXPECT_FLOAT_EQ(camera->previousTargetX, 7);
}

TEST_F(CameraTest, ARespawnWithTheTargetGoneDoesNotReachForIt) {
    AddPlayer(400, 400);
    AddCamera();
    int asked = 0;
    Camera::SetRespawnPointHook([&](int, float&, float&) {
        ++asked;
        return true;
    });
    objects.DeleteObject(player);
    // The purge comes first, so the message finds a camera whose target id leads nowhere, and the
    // hook must not be asked about it.
    Step();
    messages.Post(nullptr, MessageType::Respawn, "");
    Step();
    EXPECT_EQ(asked, 0);
}

TEST_F(CameraTest, WithoutASpacialTheCameraSaysSoOnceAndDoesNothing) {
    cameraObject = AddObject("camera");
    auto* lone = static_cast<Camera*>(cameraObject->AddComponent(new Camera));
    AddPlayer(100, 100);
    ::testing::internal::CaptureStderr();
    cameraObject->Start();
    // Several steps, and the calls after them, give the camera repeated occasions to complain; the
    // message may still appear only once.
    Step(3);
    lone->ZoomTo(2, 1, true);
    lone->SetTarget("player");
    messages.Post(nullptr, MessageType::RoomAdvance, "");
    Step(3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"camera\""), std::string::npos) << err;
    // The first and the last occurrence are the same, so the word appears no more than once.
    EXPECT_EQ(err.find("Spacial"), err.rfind("Spacial")) << "more than one line: " << err;
    EXPECT_EQ(sequencer.Count(), 0u);
}

TEST_F(CameraTest, ReadsItsKeys) {
    AddPlayer(0, 0);
    AddCamera(R"(<P key="speed">2.5</P><P key="target">player</P>
                 <P key="transDuration">1.5</P><P key="unknown">3</P>)");
    EXPECT_FLOAT_EQ(camera->speed, 2.5f);
    EXPECT_EQ(camera->targetName, "player");
    EXPECT_FLOAT_EQ(camera->transDuration, 1.5f);
    EXPECT_TRUE(camera->clampToRoom);
    EXPECT_EQ(graphics.activeCamera, 0);
    // For this key only "true" makes a claim: "yes" is not accepted, although it is enough to set
    // boundBreaker.
    Read(*camera, "<P key=\"forceActive\">false</P><P key=\"tryActive\">yes</P>");
    EXPECT_EQ(graphics.activeCamera, 0);
}

}  // namespace
