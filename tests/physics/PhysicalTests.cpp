// Reading bodies and forces from XML, integration and the debug drawing of bodies.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsWorld.h"
#include "physics/GravityForce.h"

using namespace Orvane;
using physics_test::PhysicsWorld;

namespace {

// Builds an object whose Spacial is 32 by 24, so a body given no size of its own has a known one
// to fall back on. Further components, such as forces, go in `more`, which stands after the
// Physical element.
std::string BodyXml(const std::string& physicalProperties, const std::string& more = "") {
    return R"(<o name="b"><c type="Spacial"><p k="size"><p k="x">32</p><p k="y">24</p></p></c>)"
           R"(<c type="Physical">)" +
           physicalProperties + "</c>" + more + "</o>";
}

// The number is masked to 0..31 and then used as a shift: 35 & 31 is 3, giving 1 << 3 = 8, and -1
// & 31 is 31, giving the top bit.
TEST(PhysicalRead, LayerUsesTheLowFiveBits) {
    const struct {
        const char* text;
        uint32_t bit;
    } cases[] = {{"0", 1u}, {"3", 8u}, {"35", 8u}, {"31", 1u << 31}, {"-1", 1u << 31}};
    for (const auto& c : cases) {
        PhysicsWorld w;
        Object& o = w.Add(BodyXml(std::string(R"(<p k="layer">)") + c.text + "</p>"));
        EXPECT_EQ(PhysicsWorld::Body(o).layer, c.bit) << c.text;
    }
}

// Each n names a bit, so the second list gives 1 + 4 = 5. Had the lists been merged, bit 7 would
// add 128.
TEST(PhysicalRead, CollidesReplacesTheMask) {
    PhysicsWorld w;
    Object& o =
        w.Add(BodyXml(R"(<p k="collides"><n>7</n></p><p k="collides"><n>0</n><n>2</n></p>)"));
    EXPECT_EQ(PhysicsWorld::Body(o).collides, 5u);
}

// A later property replaces the mask even when it holds bare text: the 2 is not read as a bit and
// the earlier bit 1 is lost, leaving 0. In the mixed case the loose 4 is ignored and n sets bit 1,
// value 2.
TEST(PhysicalRead, CollidesCountsOnlyChildElements) {
    PhysicsWorld w;
    Object& plain = w.Add(BodyXml(R"(<p k="collides"><n>1</n></p><p k="collides">2</p>)"));
    EXPECT_EQ(PhysicsWorld::Body(plain).collides, 0u);
    Object& mixed = w.Add(BodyXml(R"(<p k="collides">4<n>1</n></p>)"));
    EXPECT_EQ(PhysicsWorld::Body(mixed).collides, 2u);
}

// The hexagon entry closes its own property and opens a second one, so the body reads box first
// and must keep it after the unknown word. Matching is case-sensitive: "Circle" leaves the default
// point.
TEST(PhysicalRead, TypeWordsAndUnknownWordsKeepTheShape) {
    const struct {
        const char* words;
        int shape;
    } cases[] = {{"point", kShapePoint},
                 {"box", kShapeBox},
                 {"circle", kShapeCircle},
                 {"tilemap", kShapeTilemap},
                 {"box</p><p k=\"type\">hexagon", kShapeBox},
                 {"Circle", kShapePoint}};
    for (const auto& c : cases) {
        PhysicsWorld w;
        Object& o = w.Add(BodyXml(std::string(R"(<p k="type">)") + c.words + "</p>"));
        EXPECT_EQ(PhysicsWorld::Body(o).shape, c.shape) << c.words;
    }
}

TEST(PhysicalRead, SizeDefaultsToTheSpacialsAndPartialSizeKeepsTheOther) {
    PhysicsWorld w;
    Object& plain = w.Add(BodyXml(""));
    EXPECT_FLOAT_EQ(PhysicsWorld::Body(plain).width, 32);
    EXPECT_FLOAT_EQ(PhysicsWorld::Body(plain).height, 24);

    Object& wide = w.Add(BodyXml(R"(<p k="size"><p k="x">50</p></p>)"));
    EXPECT_FLOAT_EQ(PhysicsWorld::Body(wide).width, 50);
    EXPECT_FLOAT_EQ(PhysicsWorld::Body(wide).height, 24);
}

// The empty mass comes last on purpose: if it were read as a value it would overwrite the 4.
TEST(PhysicalRead, MassOffsetAndSkippedEmptyProperties) {
    PhysicsWorld w;
    Object& o = w.Add(BodyXml(
        R"(<p k="mass">4</p><p k="offset"><p k="x">3</p><p k="y">-2</p></p><p k="mass"></p>)"));
    const Physical& b = PhysicsWorld::Body(o);
    EXPECT_FLOAT_EQ(b.mass, 4);
    EXPECT_FLOAT_EQ(b.offsetX, 3);
    EXPECT_FLOAT_EQ(b.offsetY, -2);
}

// Gravity works through a Force that it adds to the body's list, while damping adds none, hence
// the single entry. That force ignores mass, so strength acts as an acceleration.
TEST(PhysicalRead, GravityAndDampingReadTheirKeys) {
    PhysicsWorld w;
    Object& o = w.Add(BodyXml("", R"(<c type="GravityForce"><p k="strength">900</p></c>)"
                                  R"(<c type="DampingForce"><p k="strength">0.98</p>)"
                                  R"(<p k="enabled">yes</p></c>)"));
    auto* gravity = static_cast<GravityForce*>(o.GetComponent("GravityForce"));
    auto* damping = static_cast<DampingForce*>(o.GetComponent("DampingForce"));
    ASSERT_NE(gravity, nullptr);
    ASSERT_NE(damping, nullptr);
    ASSERT_NE(gravity->force, nullptr);
    EXPECT_FLOAT_EQ(gravity->force->y, 900);
    EXPECT_TRUE(gravity->force->enabled);
    EXPECT_TRUE(gravity->force->ignoresMass);
    EXPECT_EQ(PhysicsWorld::Body(o).forces.size(), 1u);
    EXPECT_FLOAT_EQ(damping->strength, 0.98f);
    EXPECT_FALSE(damping->enabled);  // only "true" switches it on
}

TEST(PhysicalRead, ForcesWithoutABodyDoNothing) {
    PhysicsWorld w;
    Object& o = w.Add(R"(<o name="loose"><c type="Spacial"/>
        <c type="GravityForce"><p k="strength">900</p></c>
        <c type="DampingForce"><p k="strength">0.5</p></c></o>)");
    auto* gravity = static_cast<GravityForce*>(o.GetComponent("GravityForce"));
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->force, nullptr);
    w.Step();  // the damping's update must not reach for a body
}

// Here layer and collides are compared as masks: 2 is bit 1 and 1 is bit 0. Positive y is down, so
// falling shows as a positive velocityY.
TEST(PhysicalRead, FixtureFromFileBuildsAFallingBody) {
    PhysicsWorld w;
    Object& o = w.AddFile("fixtures/FallingBox.xml");
    const Physical& b = PhysicsWorld::Body(o);
    EXPECT_EQ(b.layer, 2u);
    EXPECT_EQ(b.collides, 1u);
    EXPECT_EQ(b.shape, kShapeBox);
    w.Step();
    EXPECT_GT(b.velocityY, 0);
}

// One step at dt 1/60 and time scale 1.
constexpr float kH = 1.0f / 60.0f;

// With mass 4, gravity's 900 still gives 900 per second squared, but a plain force of 900 gives
// 900 / 4 = 225.
TEST(PhysicalForces, GravityIgnoresMassAndOtherForcesDivideByIt) {
    PhysicsWorld w;
    Object& o = w.Add(
        BodyXml(R"(<p k="mass">4</p>)", R"(<c type="GravityForce"><p k="strength">900</p></c>)"));
    Physical& b = PhysicsWorld::Body(o);
    w.Step();
    EXPECT_NEAR(b.velocityY, 900 * kH, 1e-4);

    // Clearing the velocity and switching off gravity, the only force so far, leaves the second
    // step to the new force alone.
    b.velocityY = 0;
    b.forces[0]->enabled = false;
    b.AddForce(0, 900);  // air control
    w.Step();
    EXPECT_NEAR(b.velocityY, 225 * kH, 1e-4);
}

// Mass 0.5 catches code that only works for masses above 1. On x it gives 300 / 0.5 + 60 = 660, so
// a 1/60 step ends at velocity 11; on y, -1800 + 120 = -1680 gives -28.
TEST(PhysicalForces, ABodysMassDividesEachAxisOfTheForcesThatDependOnIt) {
    for (const char* mass : {"4", "0.5"}) {
        SCOPED_TRACE(std::string("mass ") + mass);
        PhysicsWorld w;
        Object& o = w.Add(BodyXml(std::string(R"(<p k="mass">)") + mass + "</p>", ""));
        Physical& b = PhysicsWorld::Body(o);
        const float m = std::stof(mass);
        b.AddForce(300, -900);
        Force* steady = b.AddForce(60, 120);
        // AddForce returns the force held by the body, so a change made through the pointer takes
        // effect in the next step.
        steady->ignoresMass = true;
        const float x0 = PhysicsWorld::Place(o).working.x;
        const float y0 = PhysicsWorld::Place(o).working.y;
        w.Step();
        const float vx = (300 / m + 60) * kH, vy = (-900 / m + 120) * kH;
        EXPECT_NEAR(b.velocityX, vx, 1e-4);
        EXPECT_NEAR(b.velocityY, vy, 1e-4);
        EXPECT_NEAR(PhysicsWorld::Place(o).working.x - x0, vx * kH, 1e-4);
        EXPECT_NEAR(PhysicsWorld::Place(o).working.y - y0, vy * kH, 1e-4);
    }
}

// Dividing by zero would make the velocity infinite and then spoil the position. The plain force
// is skipped instead, while gravity, which needs no division, still gives 600 / 60 = 10.
TEST(PhysicalForces, MassZeroSkipsForcesThatDivideByIt) {
    PhysicsWorld w;
    Object& o = w.Add(
        BodyXml(R"(<p k="mass">0</p>)", R"(<c type="GravityForce"><p k="strength">600</p></c>)"));
    Physical& b = PhysicsWorld::Body(o);
    b.AddForce(300, 300);
    w.Step();
    EXPECT_FLOAT_EQ(b.velocityX, 0);
    EXPECT_NEAR(b.velocityY, 600 * kH, 1e-4);
    EXPECT_TRUE(std::isfinite(PhysicsWorld::Place(o).working.x));
}

// At half time scale h is 1/120, so velocityY becomes 5 and y moves 5 / 120, about 0.042. Moving
// with the old velocity would leave y at 0. The step also has to bring the committed position up
// to the working one.
TEST(PhysicalForces, SemiImplicitEulerWithTheTimeScale) {
    PhysicsWorld w;
    Object& o = w.Add(BodyXml("", R"(<c type="GravityForce"><p k="strength">600</p></c>)"));
    Physical& b = PhysicsWorld::Body(o);
    Spacial& s = PhysicsWorld::Place(o);
    b.velocityX = 120;
    w.clock.timeScale = 0.5f;
    const float h = 0.5f * kH;
    w.Step();
    // The new velocity moves the body in the same step.
    EXPECT_NEAR(b.velocityY, 600 * h, 1e-4);
    EXPECT_NEAR(s.working.y, 600 * h * h, 1e-5);
    EXPECT_NEAR(s.working.x, 120 * h, 1e-5);
    EXPECT_FLOAT_EQ(s.committed.x, s.working.x);
    EXPECT_FLOAT_EQ(s.committed.y, s.working.y);
}

// A disabled force stays in the list and a removed one leaves it, so gravity's is the one entry
// left.
TEST(PhysicalForces, DisabledAndRemovedForcesDoNotPush) {
    PhysicsWorld w;
    Object& o = w.Add(BodyXml(
        "", R"(<c type="GravityForce"><p k="strength">600</p><p k="enabled">false</p></c>)"));
    Physical& b = PhysicsWorld::Body(o);
    Force* push = b.AddForce(60, 0);
    b.RemoveForce(push);
    w.Step();
    EXPECT_FLOAT_EQ(b.velocityX, 0);
    EXPECT_FLOAT_EQ(b.velocityY, 0);
    EXPECT_EQ(b.forces.size(), 1u);
}

// The strength multiplies the velocity once a step, with no scaling by dt: 0.98 to the 60th is
// about 0.298, so 100 falls to about 29.8.
TEST(PhysicalForces, DampingIsPerStep) {
    PhysicsWorld w;
    Object& o = w.Add(BodyXml("", R"(<c type="DampingForce"><p k="strength">0.98</p></c>)"));
    Physical& b = PhysicsWorld::Body(o);
    b.velocityX = 100;
    b.velocityY = -50;
    for (int i = 0; i < 60; ++i)
        w.Step();
    EXPECT_NEAR(b.velocityX, 100 * std::pow(0.98, 60), 1e-3);
    EXPECT_NEAR(b.velocityY, -50 * std::pow(0.98, 60), 1e-3);
    EXPECT_NEAR(b.velocityX / 100, 0.30, 0.01);
}

// The engine's pause level rises to 1 while the object keeps its default level, which is enough to
// hold it still.
TEST(PhysicalForces, PausedBodyIsNeitherPushedNorMoved) {
    PhysicsWorld w;
    Object& o = w.Add(BodyXml("", R"(<c type="GravityForce"><p k="strength">600</p></c>)"));
    w.engine.pauseLevel = 1;
    w.Step();
    EXPECT_FLOAT_EQ(PhysicsWorld::Body(o).velocityY, 0);
    EXPECT_FLOAT_EQ(PhysicsWorld::Place(o).working.y, 0);
}

// A drawn line as two end points and its colour.
struct Segment {
    float x1, y1, x2, y2, r, g, b;
};

// A queued line stores its start and its extent, so the end point is x + width, y + height; either
// extent may be negative. The values are copied out, so the result does not depend on the queue's
// pointers.
std::vector<Segment> Queued(const Graphics& g) {
    std::vector<Segment> out;
    for (const DrawCommand* c : g.queue) {
        EXPECT_EQ(c->kind, 1);
        out.push_back({c->x, c->y, c->x + c->width, c->y + c->height, c->red, c->green, c->blue});
    }
    return out;
}

class PhysicalDraw : public ::testing::Test {
protected:
    PhysicsWorld w;
    // Members are initialised in declaration order, so the world must stay above the object and
    // the object above the body. The Spacial offset (8, 4) and the body offset (1, 2) differ, so
    // each shape shows which of them it applies.
    Object& o = w.Add(R"(<o><c type="Spacial"><p k="position"><p k="x">100</p><p k="y">50</p></p>
        <p k="offset"><p k="x">8</p><p k="y">4</p></p></c><c type="Physical">
        <p k="size"><p k="x">20</p><p k="y">10</p></p>
        <p k="offset"><p k="x">1</p><p k="y">2</p></p></c></o>)");
    Physical& body = PhysicsWorld::Body(o);

    // Switches debug drawing on itself, so a test of the off state has to call body.Draw()
    // directly.
    std::vector<Segment> Draw() {
        w.graphics.debugDraw = true;
        body.Draw();
        return Queued(w.graphics);
    }
};

TEST_F(PhysicalDraw, NothingWhileDebugDrawingIsOff) {
    body.AddForce(10, 10);
    body.Draw();
    EXPECT_TRUE(w.graphics.queue.empty());
}

// Forces come first in the queue. They start at the plain position, without the body offset, and
// are drawn at a fifth of their size: (50, -25) ends at (100 + 10, 50 - 5). The cross reaches 4
// units each way from (101, 52).
TEST_F(PhysicalDraw, PointIsACrossAndForcesAreRedLines) {
    body.AddForce(50, -25);
    const auto lines = Draw();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[0].x1, 100);
    EXPECT_FLOAT_EQ(lines[0].y1, 50);
    EXPECT_FLOAT_EQ(lines[0].x2, 110);
    EXPECT_FLOAT_EQ(lines[0].y2, 45);
    EXPECT_EQ(lines[0].r, 1);
    EXPECT_EQ(lines[0].g, 0);
    // Cross centred on the position plus the body offset.
    EXPECT_FLOAT_EQ(lines[1].x1, 97);
    EXPECT_FLOAT_EQ(lines[1].y1, 48);
    EXPECT_FLOAT_EQ(lines[1].x2, 105);
    EXPECT_FLOAT_EQ(lines[1].y2, 56);
    EXPECT_EQ(lines[1].g, 1);
    EXPECT_EQ(lines[1].r, 0);
}

// Unlike the cross, the box also subtracts the Spacial offset: its centre is (93, 48), so it spans
// 83 to 103 across and 43 to 53 down.
TEST_F(PhysicalDraw, BoxIsCentredOnTheTestedTopLeftCorner) {
    body.shape = kShapeBox;
    const auto lines = Draw();
    ASSERT_EQ(lines.size(), 4u);
    const float cx = 100 - 8 + 1, cy = 50 - 4 + 2;
    // Comparing extremes keeps the test independent of the order and direction in which the four
    // edges are drawn.
    float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Segment& s : lines) {
        minX = std::min({minX, s.x1, s.x2});
        maxX = std::max({maxX, s.x1, s.x2});
        minY = std::min({minY, s.y1, s.y2});
        maxY = std::max({maxY, s.y1, s.y2});
    }
    EXPECT_FLOAT_EQ(minX, cx - 10);
    EXPECT_FLOAT_EQ(maxX, cx + 10);
    EXPECT_FLOAT_EQ(minY, cy - 5);
    EXPECT_FLOAT_EQ(maxY, cy + 5);
}

// The centre is (101, 52), position plus body offset with no Spacial offset. The first segment
// starts at angle 0, at x = 101 + 10. Thirteen lines are expected, one more than twelve steps of
// 30 degrees need to close the circle.
TEST_F(PhysicalDraw, CircleIsThirtyDegreeSegmentsOnItsRim) {
    body.shape = kShapeCircle;
    const auto lines = Draw();
    ASSERT_EQ(lines.size(), 13u);
    for (const Segment& s : lines) {
        EXPECT_NEAR(std::hypot(s.x1 - 101, s.y1 - 52), 10, 1e-3);
        EXPECT_NEAR(std::hypot(s.x2 - 101, s.y2 - 52), 10, 1e-3);
    }
    EXPECT_NEAR(lines[0].x1, 111, 1e-3);
    EXPECT_NEAR(lines[0].y1, 52, 1e-3);
}

}  // namespace
