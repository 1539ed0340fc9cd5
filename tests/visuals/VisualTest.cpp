// Visual, its sprite and EditorDraw: reading from XML, filling the command, showing and hiding.
#include "VisualFixture.h"

#include <climits>
#include <cmath>

#include "core/ComponentFactory.h"
#include "graphics/CommandGeometry.h"
#include "visuals/EditorDraw.h"

using Orvane::Message;
using Orvane::MessageType;
using vt::Activator;
using vt::Of;

namespace {

// Covers how a Visual turns XML and its object's Spacial into one draw command, and what shows or
// hides it. The tests built on this class start with a Spacial and a Visual already linked, change
// the sprite by XML or directly, and compare the fields of the command that Draw queues. The
// VisualLinks tests further down start from an empty object instead, because there the order of
// adding components, the Activator and the editor's state are what is tested.
class VisualRead : public vt::VisualTest {
protected:
    Visual* visual = nullptr;
    void SetUp() override {
        VisualTest::SetUp();
        AddSpacial();
        visual = Add<Visual>();
    }
    // Draws the Visual alone rather than the whole object and expects exactly one command, so a
    // test using this also fails if a sprite is queued twice.
    const DrawCommand& Drawn() {
        graphics.queue.clear();
        visual->Draw();
        EXPECT_EQ(1u, graphics.queue.size());
        return *graphics.queue.back();
    }
};

}  // namespace

TEST_F(VisualRead, WithoutATextureDrawsTexturedWithGLNameZero) {
    ReadInto(*visual, "<C/>");
    const DrawCommand& c = Drawn();
    EXPECT_EQ(kTexturedQuad, c.kind);
    EXPECT_EQ(0u, c.texture);
    EXPECT_FLOAT_EQ(0.001f, c.leftU);
    EXPECT_FLOAT_EQ(1, c.rightU);
    EXPECT_FLOAT_EQ(0.001f, c.topV);
    EXPECT_FLOAT_EQ(1, c.bottomV);
}

TEST_F(VisualRead, SectionOfTheImageGivesTheTextureRectangle) {
    ReadInto(*visual, R"(<C>
        <P key="texture">
            <P key="image">Sheet.png</P>
            <P key="imageSize">256</P>
            <P key="sectionPosition"><P key="x">64</P><P key="y">0</P></P>
            <P key="sectionSize"><P key="x">64</P><P key="y">64</P></P>
            <P key="tiled">true</P>
            <P key="bump">Sheet_n.png</P>
        </P></C>)");
    const DrawCommand& c = Drawn();
    // The section starts at 64 of 256, which is 0.25, and the left and top edges are moved in by
    // 0.001. The right edge, (64 + 64) / 256 = 0.5, and the bottom edge, 64 / 256 = 0.25, are not
    // moved.
    EXPECT_FLOAT_EQ(0.251f, c.leftU);
    EXPECT_FLOAT_EQ(0.5f, c.rightU);
    EXPECT_FLOAT_EQ(0.001f, c.topV);
    EXPECT_FLOAT_EQ(0.25f, c.bottomV);
    EXPECT_TRUE(c.wrap);
    // The fake source numbers names in the order they are asked for and adds 100: the image is
    // loaded first and gets 101, the bump map second and gets 102.
    EXPECT_EQ(101u, c.texture);
    EXPECT_EQ(102u, c.bumpTexture);
    EXPECT_TRUE(visual->sprite.hasTexture);
}

TEST_F(VisualRead, ColourAlphaBlendAndLocalTransform) {
    ReadInto(*visual, R"(<C>
        <P key="color"><P key="red">0</P></P>
        <P key="alpha">0.5</P>
        <P key="blend">0.25</P>
        <P key="blend">0.75</P>
        <P key="localPosition"><P key="x">3</P><P key="z">2</P></P>
        <P key="localScale"><P key="y">2</P></P>
        <P key="localSize"><P key="x">8</P><P key="y">9</P></P>
        <P key="localOffset"><P key="x">4</P></P>
        <P key="localRotate">30</P>
        <P key="visible"></P>
        <P key="unknown">5</P>
    </C>)");
    const Sprite& s = visual->sprite;
    EXPECT_FLOAT_EQ(0, s.command.red);
    // Only red was given; a colour part missing from the XML keeps its default of 1, just as the x
    // of localScale does below.
    EXPECT_FLOAT_EQ(1, s.command.green);
    EXPECT_FLOAT_EQ(1, s.command.blue);
    EXPECT_FLOAT_EQ(0.5f, s.command.opacity);
    // Alpha goes to two places, the command's current opacity and the sprite's baseAlpha.
    EXPECT_FLOAT_EQ(0.5f, s.baseAlpha);
    EXPECT_FLOAT_EQ(0.75f, s.command.tint);  // the last one wins
    EXPECT_FLOAT_EQ(3, s.localX);
    EXPECT_FLOAT_EQ(0, s.localY);
    EXPECT_FLOAT_EQ(2, s.localZ);
    EXPECT_FLOAT_EQ(1, s.localScaleX);
    EXPECT_FLOAT_EQ(2, s.localScaleY);
    EXPECT_FLOAT_EQ(9, s.localH);
    EXPECT_FLOAT_EQ(4, s.localOffsetX);
    EXPECT_FLOAT_EQ(30, s.localRotation);
    EXPECT_TRUE(s.visible);  // an empty property is skipped
}

TEST_F(VisualRead, ImageSizeOfZeroIsRefused) {
    testing::internal::CaptureStderr();
    ReadInto(*visual, R"(<C><P key="texture"><P key="imageSize">0</P>
        <P key="sectionSize"><P key="x">1</P><P key="y">1</P></P></P></C>)");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("imageSize"));
    // The refused size leaves 1 in place, so dividing the section by it stays finite.
    EXPECT_EQ(1, visual->sprite.imageSize);
    EXPECT_TRUE(std::isfinite(visual->sprite.command.rightU));
    visual->sprite.SetSection(0, 0, 0, 1, 1);  // from code: no division by zero either
    EXPECT_TRUE(std::isfinite(visual->sprite.command.rightU));
}

TEST_F(VisualRead, SectionCoordinatesAreReadAsIntegers) {
    // As atoi reads them: an exponent or a fraction is not part of the number.
    ReadInto(*visual, R"(<C><P key="texture">
        <P key="sectionPosition"><P key="x">1e10</P><P key="y">2.9</P></P>
        <P key="sectionSize"><P key="x">99999999999</P></P></P></C>)");
    EXPECT_EQ(1, visual->sprite.sectionX);
    EXPECT_EQ(2, visual->sprite.sectionY);
    // Eleven digits exceed an int, so the value is held to INT_MAX instead of wrapping; the
    // height, not given at all, stays at 1.
    EXPECT_EQ(INT_MAX, visual->sprite.sectionW);
    EXPECT_EQ(1, visual->sprite.sectionH);
}

TEST_F(VisualRead, PlacedByTheCommittedSpacial) {
    auto* s = object.GetComponentAs<Spacial>("Spacial");
    // In order: x, y, z, width, height, rotation, the two scales and the two pivots. The values
    // checked below differ from one another, so a mix-up among those fields would show.
    s->committed = {5, 6, 7, 20, 30, 45, 2, 3, 1, 2};
    s->working.x = 1000;  // drawing reads the committed copy
    const DrawCommand& c = Drawn();
    EXPECT_FLOAT_EQ(5, c.x);
    EXPECT_FLOAT_EQ(7, c.z);
    EXPECT_FLOAT_EQ(20, c.width);
    EXPECT_FLOAT_EQ(45, c.rotation);
    EXPECT_FLOAT_EQ(3, c.scaleY);
    EXPECT_FLOAT_EQ(2, c.pivotY);
}

// A relative sprite combines its own values with the object's: x is 100 + 10, rotation 90 + 10 and
// horizontal scale 2 * 3, while its own size of 4 replaces the object's 20. The object's rotation
// is not applied to the local position; if it were, the offset of 10 would show up in y and x
// would stay near 100.
TEST_F(VisualRead, RelativeSpriteKeepsItsLocalPositionUnrotated) {
    auto* s = object.GetComponentAs<Spacial>("Spacial");
    s->committed = {100, 50, 1, 20, 30, 90, 2, 2, 0, 0};
    Sprite& sprite = visual->sprite;
    sprite.relative = true;
    sprite.localX = 10;
    sprite.localY = 0;
    sprite.localW = 4;
    sprite.localH = 5;
    sprite.localRotation = 10;
    sprite.localScaleX = 3;
    sprite.localOffsetX = 2;
    const DrawCommand& c = Drawn();
    EXPECT_FLOAT_EQ(110, c.x);
    EXPECT_FLOAT_EQ(50, c.y);
    EXPECT_FLOAT_EQ(4, c.width);
    EXPECT_FLOAT_EQ(100, c.rotation);
    EXPECT_FLOAT_EQ(6, c.scaleX);
    EXPECT_FLOAT_EQ(2, c.scaleY);
    EXPECT_FLOAT_EQ(2, c.pivotX);
}

TEST_F(VisualRead, DebugDrawingQueuesOutlines) {
    graphics.debugDraw = true;
    // Drawn() also checks the count, so the outline takes the place of the textured quad and is
    // not added to it.
    EXPECT_EQ(kOutline, Drawn().kind);
}

TEST_F(VisualRead, InvisibleOrUnplacedSpritesDrawNothing) {
    DrawCommand untouched;
    // 42 is a marker: for an invisible sprite BuildCommand must return without writing to the
    // caller's command.
    untouched.x = 42;
    visual->sprite.visible = false;
    visual->Draw();
    visual->sprite.BuildCommand(untouched);
    EXPECT_TRUE(graphics.queue.empty());
    EXPECT_FLOAT_EQ(42, untouched.x);

    visual->sprite.visible = true;
    visual->sprite.BuildCommand(untouched);
    EXPECT_EQ(kTexturedQuad, untouched.kind);
    EXPECT_TRUE(graphics.queue.empty());  // built, not queued
}

TEST_F(VisualRead, FactoryMakesTheThreeKinds) {
    for (const char* type : {"Visual", "Text", "EditorDraw"}) {
        std::unique_ptr<Orvane::Component> c(Orvane::CreateComponent(type));
        // ASSERT stops the test on a null result, which the next line would dereference.
        ASSERT_TRUE(c) << type;
        EXPECT_EQ(type, c->Name());
    }
}

using VisualLinks = vt::VisualTest;

// The Spacial added second is not picked up later: the Visual stays without a placement and draws
// nothing, although its object now has one. Components must therefore be added with the Spacial
// first.
TEST_F(VisualLinks, VisualBeforeItsSpacialIsReportedAndDrawsNothing) {
    testing::internal::CaptureStderr();
    Visual* visual = Add<Visual>();
    AddSpacial();
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("no Spacial"));
    visual->Draw();
    EXPECT_TRUE(graphics.queue.empty());
}

TEST_F(VisualLinks, ActivatorHidesUntilActivated) {
    AddSpacial();
    Visual* visual = Add<Visual>();
    Add<Activator>();
    // The Activator has to be on the object before Start, which is where the sprite gets hidden
    // and the subscriptions are made.
    visual->Start();
    EXPECT_FALSE(visual->sprite.visible);
    EXPECT_EQ(2u, messages.SubscriptionCount());
    // Messages are handed straight to the Visual, so these checks don't depend on the manager
    // delivering them.
    visual->HandleMessage(Of(MessageType::Activate));
    EXPECT_TRUE(visual->sprite.visible);
    visual->HandleMessage(Of(MessageType::Deactivate));
    EXPECT_FALSE(visual->sprite.visible);
}

TEST_F(VisualLinks, OpenEditorShowsOnAnyMessageAndNeverHides) {
    AddSpacial();
    Visual* visual = Add<Visual>();
    Add<Activator>();
    // Set before Start, because Start would otherwise hide the sprite on account of the Activator.
    engine.editorOpen = true;
    visual->Start();
    EXPECT_TRUE(visual->sprite.visible);  // not hidden while the editor is open
    visual->HandleMessage(Of(MessageType::Deactivate));
    EXPECT_TRUE(visual->sprite.visible);
    // Hidden by hand, so that the next message has something to change; TransformChanged has
    // nothing to do with visibility, yet it shows the sprite while the editor is open.
    visual->sprite.visible = false;
    visual->HandleMessage(Of(MessageType::TransformChanged));
    EXPECT_TRUE(visual->sprite.visible);
}

TEST_F(VisualLinks, EditorDrawShowsOnlyWithTheEditor) {
    AddSpacial();
    Visual* visual = Add<Visual>();
    auto* marker = Add<EditorDraw>();
    marker->Start();
    // There is no Activator here: it is the marker's own Start that hides the Visual beside it
    // while the editor is closed.
    EXPECT_FALSE(visual->sprite.visible);
    visual->HandleMessage(Of(MessageType::Activate));
    EXPECT_FALSE(visual->sprite.visible);  // 9 shows a marker only while the editor is open
    engine.editorOpen = true;
    visual->HandleMessage(Of(MessageType::Activate));
    EXPECT_TRUE(visual->sprite.visible);
    // With the editor open, a second Start leaves the sprite visible.
    marker->Start();
    EXPECT_TRUE(visual->sprite.visible);

    Orvane::Object bare;
    auto* lone = static_cast<EditorDraw*>(bare.AddComponent(new EditorDraw));
    lone->Start();  // no Visual: nothing happens
}
