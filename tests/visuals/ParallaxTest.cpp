// Parallax and DumbParallax: layers placed by depth against a camera that reports its
// transform every step, chains of layers, the shared haze, layers that go with their parent,
// and the data that would divide by zero.
#include <gmock/gmock.h>

#include "../world/EngineWorldFixture.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "visuals/Parallax.h"
#include "visuals/Visual.h"

using Orvane::MessageType;
using testing::HasSubstr;

namespace {

// Runs layers in a small world where each Step makes the camera's Spacial report its transform and
// the layers recompute from that report. Tests build a camera and layers, call StartAll, then
// change working transforms, call Step and read the committed ones. A Parallax layer takes its
// parent's position as its own and puts the shift into its offset, so its place is read through
// PivotX and PivotY; a DumbParallax layer moves in x and y directly.
class ParallaxTest : public OrvaneTest::EngineWorldTest {
protected:
    Orvane::Object* cameraObject = nullptr;
    Spacial* camera = nullptr;

    void SetUp() override {
        EngineWorldTest::SetUp();
        SetRoom(-10000, -10000, 20000, 20000);
        // The haze is shared by the layers and outlives a test, so it is reset here and again in
        // TearDown; otherwise fade keys read by one test would tint the layers of the next.
        Parallax::SetHaze(ParallaxHaze{});
    }
    void TearDown() override {
        Parallax::SetHaze(ParallaxHaze{});
        EngineWorldTest::TearDown();
    }

    static Spacial* AddSpacial(Orvane::Object* object, float x, float y, float w = 100,
                               float h = 50, float ox = 0, float oy = 0) {
        auto* s = static_cast<Spacial*>(object->AddComponent(new Spacial));
        s->working.x = x;
        s->working.y = y;
        s->working.w = w;
        s->working.h = h;
        s->working.offsetX = ox;
        s->working.offsetY = oy;
        s->committed = s->working;
        return s;
    }

    // The view: a Spacial that reports its transform every step, at scale s and z 1 - s.
    void AddCamera(float x, float y, float scale = 1, const std::string& name = "camera") {
        cameraObject = AddObject(name);
        camera = AddSpacial(cameraObject, x, y, 1280, 720, 640, 360);
        camera->hasAudience = true;
        SetCameraScale(scale);
    }
    void SetCameraScale(float scale) {
        camera->working.scaleX = camera->working.scaleY = scale;
        // Scale 1.25 gives z -0.25 and scale 0.75 gives z 0.25. Only the working transform is
        // written, so layers see the change after the next Step.
        camera->working.z = 1 - scale;
    }

    // T is Parallax or DumbParallax. The layer is read but not started, so a test can still change
    // its working scale before StartAll. The Visual sits on the same object because the haze is
    // written to its sprite.
    template <class T>
    T* AddLayer(const std::string& name, const std::string& properties, float x = 0, float y = 0,
                float ox = 10, float oy = 5) {
        Orvane::Object* object = AddObject(name);
        AddSpacial(object, x, y, 100, 50, ox, oy);
        object->AddComponent(new Visual);
        auto* layer = static_cast<T*>(object->AddComponent(new T));
        Orvane::XmlFile file;
        EXPECT_TRUE(file.Parse("<Component>" + properties + "</Component>", name)) << file.error();
        layer->Read(file.root());
        return layer;
    }

    // Called once the test's objects exist, since a layer may name a parent that is added after
    // it, as "a" does with "b" in the test of parent loops.
    void StartAll() {
        for (auto& o : objects.live)
            o->Start();
    }
    // One fixed step: every object updates (the camera reports), then messages are delivered
    // and flagged objects destroyed.
    void Step() {
        objects.Update();
        messages.Dispatch();
        objects.Purge();
    }

    // Where the layer's pivot point is drawn: the position minus the offset times the scale,
    // plus the working pivot at that scale.
    static float PivotX(const Parallax& layer) {
        // With the camera at 100 and a layer at 0 with depth 2, committed.x is 100 and the
        // committed offset 60, so the pivot is 100 + (10 - 60) * 1 = 50. Checking committed.x
        // alone would just show the camera's place.
        const SpacialTransform& c = layer.spacial->committed;
        return c.x + (layer.spacial->working.offsetX - c.offsetX) * c.scaleX;
    }
    static float PivotY(const Parallax& layer) {
        const SpacialTransform& c = layer.spacial->committed;
        return c.y + (layer.spacial->working.offsetY - c.offsetY) * c.scaleY;
    }
};

// The pivot moves by the camera's lead times 1 - 1 / depth: depth 4 gives 100 * 0.75 = 75, and
// depth 0.5 gives 100 * -1 = -100, so a layer nearer than depth 1 slides the opposite way.
TEST_F(ParallaxTest, DepthDecidesTheShareOfTheCameraMoveThatALayerFollows) {
    struct Case {
        float depth, expectedX;
    };
    // The camera is 100 right of (and 40 below) each layer, scale 1, z 0.
    const Case cases[] = {{1, 0}, {2, 50}, {4, 75}, {0.5f, -100}, {100, 99}};
    AddCamera(100, 40);
    std::vector<Parallax*> layers;
    for (const Case& c : cases)
        layers.push_back(AddLayer<Parallax>(
            "layer",
            "<P key=\"parent\">camera</P><P key=\"zDepth\">" + std::to_string(c.depth) + "</P>"));
    StartAll();
    Step();
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_NEAR(cases[i].expectedX, PivotX(*layers[i]), 1e-3) << "depth " << cases[i].depth;
        EXPECT_NEAR(cases[i].expectedX * 0.4f, PivotY(*layers[i]), 1e-3)
            << "depth " << cases[i].depth;
        EXPECT_EQ(1, layers[i]->spacial->committed.scaleX);
    }
}

TEST_F(ParallaxTest, CameraZoomScalesTheLayerAboutTheCamera) {
    AddCamera(100, 0, 1.25f);  // z = -0.25
    Parallax* layer =
        AddLayer<Parallax>("layer", "<P key=\"parent\">camera</P><P key=\"zDepth\">2</P>");
    layer->spacial->working.scaleX = layer->spacial->working.scaleY = 2;
    StartAll();
    Step();
    // The camera's scale times depth / (depth - z), about 1.111 here. The layer's own scale of 2
    // multiplies on top, giving about 2.222, and the pivot lands near 44.44.
    const float zoom = 1.25f * 2 / (2 + 0.25f);
    const SpacialTransform& c = layer->spacial->committed;
    EXPECT_FLOAT_EQ(2 * zoom, c.scaleX);
    EXPECT_FLOAT_EQ(2 * zoom, c.scaleY);
    EXPECT_FLOAT_EQ(100, c.x);
    // Without the zoom the pivot would be at 50; the zoom moves it away from the camera.
    EXPECT_NEAR(100 + (50 - 100) * zoom, PivotX(*layer), 1e-3);
    EXPECT_EQ(layer->spacial->working.z, c.z);
    EXPECT_EQ(layer->spacial->working.w, c.w);
}

TEST_F(ParallaxTest, LayersChainAndEveryRecomputeIsReported) {
    AddCamera(0, 0);
    Parallax* near =
        AddLayer<Parallax>("near", "<P key=\"parent\">camera</P><P key=\"zDepth\">2</P>");
    Parallax* far = AddLayer<Parallax>("far", "<P key=\"parent\">near</P><P key=\"zDepth\">2</P>");
    Orvane::Object* listener = AddObject("listener");
    OrvaneTest::Recorder* recorder = AddRecorder(listener, "listener");
    messages.Subscribe(recorder, MessageType::TransformChanged);
    StartAll();
    Step();
    camera->working.x = 200;
    recorder->received.clear();
    Step();

    EXPECT_NEAR(100, PivotX(*near), 1e-3);
    // The far layer follows its parent's committed transform: the camera's position, which
    // the near layer took as its own.
    EXPECT_FLOAT_EQ(200, far->spacial->committed.x);
    // Depth 2 halves the 200 taken from the near layer's committed x, not the 100 where that layer
    // is drawn, which would have given 50.
    EXPECT_NEAR(100, PivotX(*far), 1e-3);
    std::vector<int> senders;
    for (const Orvane::Message& m : recorder->received)
        senders.push_back(m.senderId);
    // One report each, in chain order: the near layer posts while the camera's report is being
    // delivered, and the far layer answers within the same Dispatch. A double or late report would
    // break this list.
    EXPECT_THAT(senders, testing::ElementsAre(cameraObject->id, near->owner->id, far->owner->id));
    EXPECT_NE(nullptr, recorder->received[1].senderComponent) << "posted by the component";
}

TEST_F(ParallaxTest, OnlyTheParentMovesTheLayer) {
    AddCamera(0, 0);
    Parallax* layer =
        AddLayer<Parallax>("layer", "<P key=\"parent\">camera</P><P key=\"zDepth\">2</P>");
    Orvane::Object* other = AddObject("other");
    // This object reports every step too; a layer that took its reports would be drawn at 500 * (1
    // - 1 / 2) = 250.
    AddSpacial(other, 500, 500)->hasAudience = true;
    StartAll();
    Step();
    EXPECT_NEAR(0, PivotX(*layer), 1e-3) << "a report from another object moved the layer";
}

TEST_F(ParallaxTest, HazeTintsDistantLayersWithTheSettingsReadLast) {
    struct Case {
        float depth, tint;
    };
    // The tint grows by 0.08 per unit of depth beyond 1 and stops at 0.4: depth 3.5 gives 2.5 *
    // 0.08 = 0.2, while depth 10 would give 0.72 and is held at 0.4.
    const Case cases[] = {{1, 0}, {2, 0.08f}, {3.5f, 0.2f}, {10, 0.4f}, {50, 0.4f}, {0.5f, 0}};
    AddCamera(0, 0);
    for (const Case& c : cases) {
        Parallax* layer =
            AddLayer<Parallax>("layer", "<P key=\"parent\">camera</P><P key=\"zDepth\">" +
                                            std::to_string(c.depth) + "</P>");
        layer->Start();
        const DrawCommand& command = layer->owner->GetComponentAs<Visual>("Visual")->sprite.command;
        EXPECT_NEAR(c.tint, command.tint, 1e-6) << "depth " << c.depth;
        EXPECT_EQ(1, command.red);
    }

    // Any layer's Read changes the haze for every layer that starts after it.
    Parallax* first = AddLayer<Parallax>(
        "first",
        "<P key=\"parent\">camera</P><P key=\"zDepth\">3.5</P><P key=\"fadeRed\">0.5</P>"
        "<P key=\"fadeGreen\">0.6</P><P key=\"fadeBlue\">0.9</P><P key=\"fadeBlendMax\">0.8</P>"
        "<P key=\"fadeStrength\">10</P>");
    Parallax* second =
        AddLayer<Parallax>("second", "<P key=\"parent\">camera</P><P key=\"zDepth\">6</P>");
    // Neither this layer nor the second has keys for colour or strength, and reading them leaves
    // the first layer's values in place. fadeOut belongs to the one layer: the second starts after
    // this Read and is still tinted.
    Parallax* clear = AddLayer<Parallax>(
        "clear", "<P key=\"parent\">camera</P><P key=\"zDepth\">6</P><P key=\"fadeOut\">false</P>");
    first->Start();
    second->Start();
    clear->Start();
    const DrawCommand& a = first->owner->GetComponentAs<Visual>("Visual")->sprite.command;
    const DrawCommand& b = second->owner->GetComponentAs<Visual>("Visual")->sprite.command;
    const DrawCommand& none = clear->owner->GetComponentAs<Visual>("Visual")->sprite.command;
    EXPECT_NEAR(0.2f, a.tint, 1e-6);
    EXPECT_NEAR(0.4f, b.tint, 1e-6);
    EXPECT_EQ(0.5f, b.red);
    EXPECT_EQ(0.6f, b.green);
    EXPECT_EQ(0.9f, b.blue);
    EXPECT_EQ(0, none.tint);
    EXPECT_EQ(1, none.red);
}

TEST_F(ParallaxTest, ALayerGoesWithItsParent) {
    AddCamera(0, 0);
    Parallax* layer =
        AddLayer<Parallax>("layer", "<P key=\"parent\">camera</P><P key=\"zDepth\">2</P>");
    AddLayer<Parallax>("orphan", "<P key=\"parent\">nobody</P><P key=\"zDepth\">2</P>");
    StartAll();
    Step();
    EXPECT_EQ(nullptr, objects.FindByName("orphan")) << "a parent no live object has";
    ASSERT_NE(nullptr, objects.FindByName("layer"));
    EXPECT_EQ(cameraObject->id, layer->parentId);

    // The delete takes effect in the Purge that ends the next Step, after the layers have updated,
    // so the layer needs one more Step to find its parent missing. From then on it is looked up by
    // name, not through its pointer.
    objects.DeleteObject(cameraObject);
    Step();  // the camera is purged
    Step();  // the layer notices and is purged
    EXPECT_EQ(nullptr, objects.FindByName("layer"));
}

// Three ways to a zero divisor: no depth given, a depth equal to the camera's z, and a working
// scale of 0 on one axis. Each layer must stay where it was with finite numbers.
TEST_F(ParallaxTest, DepthsThatDivideByZeroLeaveTheLayerWithOneLine) {
    AddCamera(100, 0, 0.75f);  // z 0.25
    Parallax* zero = AddLayer<Parallax>("zero", "<P key=\"parent\">camera</P>");
    Parallax* atCamera =
        AddLayer<Parallax>("atCamera", "<P key=\"parent\">camera</P><P key=\"zDepth\">0.25</P>");
    Parallax* flat =
        AddLayer<Parallax>("flat", "<P key=\"parent\">camera</P><P key=\"zDepth\">2</P>");
    flat->spacial->working.scaleY = 0;
    StartAll();
    testing::internal::CaptureStderr();
    Step();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    for (Parallax* layer : {zero, atCamera, flat}) {
        const std::string name = "\"" + layer->owner->name + "\"";
        EXPECT_THAT(err, HasSubstr(name));
        // Both Steps meet the same bad data, so finding the quoted name just once shows that the
        // message is not repeated.
        EXPECT_EQ(err.find(name), err.rfind(name)) << name << " told more than once";
        const SpacialTransform& c = layer->spacial->committed;
        EXPECT_TRUE(std::isfinite(c.offsetX) && std::isfinite(c.scaleX)) << name;
        EXPECT_EQ(0, c.x) << name << " moved";
    }
}

// A layer read without a parent key differs from one whose named parent is missing: a line is
// written, parentId stays 0 and the layer lives on. The other object's reports must leave it at
// 40.
TEST_F(ParallaxTest, AnEmptyParentIsNoParent) {
    Orvane::Object* unnamed = AddObject("");
    AddSpacial(unnamed, 300, 0)->hasAudience = true;
    Parallax* layer = AddLayer<Parallax>("layer", "<P key=\"zDepth\">2</P>", 40, 0);
    testing::internal::CaptureStderr();
    StartAll();
    Step();
    unnamed->GetComponentAs<Spacial>("Spacial")->working.x = 500;
    Step();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("\"layer\" names no parent"));
    EXPECT_EQ(0, layer->parentId);
    ASSERT_NE(nullptr, objects.FindByName("layer")) << "a layer without a parent stays";
    EXPECT_EQ(40, layer->spacial->committed.x);
}

// Reports posted during a Dispatch are delivered by that same Dispatch, so layers following each
// other would keep feeding the queue and the Step would not end. Breaking the loop leaves parentId
// at 0.
TEST_F(ParallaxTest, ParentsLeadingBackToTheLayerAreRefused) {
    AddCamera(0, 0);
    Parallax* a = AddLayer<Parallax>("a", "<P key=\"parent\">b</P><P key=\"zDepth\">2</P>");
    Parallax* b = AddLayer<Parallax>("b", "<P key=\"parent\">a</P><P key=\"zDepth\">2</P>");
    Parallax* self =
        AddLayer<Parallax>("self", "<P key=\"parent\">self</P><P key=\"zDepth\">2</P>");
    testing::internal::CaptureStderr();
    StartAll();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("\"a\" lead back"));
    EXPECT_THAT(err, HasSubstr("\"self\" lead back"));
    EXPECT_EQ(0, self->parentId);
    EXPECT_EQ(0, a->parentId);
    EXPECT_EQ(0, b->parentId);
    EXPECT_EQ(0u, messages.QueuedCount()) << "the step ended";
}

// The new position is the layer's own plus amount times the way to the camera: half goes to 0 +
// 0.5 * 40 = 20, and pinned to 30 + 1 * (40 - 30) = 40, onto the camera itself and not to 70.
TEST_F(ParallaxTest, DumbParallaxMovesByItsAmountOfTheCameraMove) {
    AddCamera(0, 0);
    DumbParallax* half = AddLayer<DumbParallax>("half", "<P key=\"amount\">0.5</P>");
    DumbParallax* still = AddLayer<DumbParallax>("still", "<P key=\"amount\">0</P>", 30, 30);
    DumbParallax* pinned = AddLayer<DumbParallax>("pinned", "<P key=\"amount\">1</P>", 30, 30);
    StartAll();
    Step();
    camera->working.x = 40;
    camera->working.y = -20;
    Step();
    EXPECT_FLOAT_EQ(20, half->spacial->committed.x);
    EXPECT_FLOAT_EQ(-10, half->spacial->committed.y);
    EXPECT_FLOAT_EQ(30, still->spacial->committed.x);
    EXPECT_FLOAT_EQ(40, pinned->spacial->committed.x);
    EXPECT_FLOAT_EQ(-20, pinned->spacial->committed.y);
    EXPECT_EQ(half->spacial->working.offsetX, half->spacial->committed.offsetX);
    EXPECT_EQ(cameraObject->id, half->cameraId);
}

// The camera is found by the name "camera", not through a parent key, so another reporting object
// is no substitute. Following it would have put the layer at 30 + 0.5 * 70 = 65.
TEST_F(ParallaxTest, DumbParallaxWithoutACameraStaysWithOneLine) {
    Orvane::Object* view = AddObject("view");
    AddSpacial(view, 0, 0)->hasAudience = true;
    DumbParallax* layer = AddLayer<DumbParallax>("layer", "<P key=\"amount\">0.5</P>", 30, 0);
    testing::internal::CaptureStderr();
    StartAll();
    Step();
    view->GetComponentAs<Spacial>("Spacial")->working.x = 100;
    Step();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("no object named \"camera\" for layer \"layer\""));
    EXPECT_EQ(0, layer->cameraId);
    EXPECT_EQ(30, layer->spacial->committed.x);
}

TEST_F(ParallaxTest, DumbParallaxOutlivesItsCamera) {
    AddCamera(0, 0);
    DumbParallax* layer = AddLayer<DumbParallax>("layer", "<P key=\"amount\">0.5</P>");
    StartAll();
    camera->working.x = 40;
    Step();
    objects.DeleteObject(cameraObject);
    Step();
    // Following this one would put the layer at 0.5 * 400 = 200. The call also replaces the
    // fixture's two camera pointers, whose object has been purged.
    AddCamera(400, 0);  // a new camera, with another id
    Step();
    EXPECT_FLOAT_EQ(0, layer->spacial->committed.x)
        << "it follows only the camera it started with, and is back at its own place";
}

}  // namespace
