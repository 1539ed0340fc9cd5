/*
 * Checks the plane geometry helpers with small cases worked out by hand, then the conversion from
 * screen pixels to world positions. The helpers work on x and y, and the tests pin what happens to
 * z: it is ignored in lengths, kept by Normalize, and taken from one particular argument in
 * projections and intersections. Degenerate input such as zero vectors, parallel lines or no
 * camera has a defined result and must not yield NaN. The last test needs the engine fixture,
 * because the conversion depends on the window size and the active camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "FakeRenderer.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"

using Orvane::Point;

TEST(VectorMath, PiIsFourArctanOne) {
    // Exact equality requires double precision; a float pi would fail here.
    EXPECT_EQ(Orvane::PI, 4 * std::atan(1.0));
}

TEST(VectorMath, WithinRadiusCountsTheEdge) {
    // The radius is the third argument. The point 3, 4 lies exactly 5 away, so 5 includes it and
    // 4.99 does not. A zero radius still holds its own centre.
    EXPECT_TRUE(Orvane::WithinRadius(0, 0, 5, 3, 4));
    EXPECT_FALSE(Orvane::WithinRadius(0, 0, 4.99f, 3, 4));
    EXPECT_TRUE(Orvane::WithinRadius(1, 1, 0, 1, 1));
}

// Dividing by a zero length would give NaN, so the zero vector must come back unchanged. For 3, 4,
// 7 the length is 5, since z takes no part.
TEST(VectorMath, NormalizeLeavesZeroAlone) {
    Point zero{0, 0, 0};
    Orvane::Normalize(zero);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    Point v{3, 4, 7};
    Orvane::Normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(v.z, 7);
    EXPECT_FLOAT_EQ(Orvane::VectorLength(Point{3, 4, 100}), 5);
}

TEST(VectorMath, RotationsAndDirections) {
    Point v{1, 0, 0};
    Orvane::RotateDegrees(v, 90);
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 1, 1e-6);
    Point d = Orvane::DirectionFromDegrees(180);
    EXPECT_NEAR(d.x, -1, 1e-6);
    EXPECT_NEAR(d.y, 0, 1e-6);
    float x = 0, y = 2;
    // The overload for two floats turns the same way: x = 0 * cos(-90) - 2 * sin(-90) = 2.
    Orvane::RotateDegrees(x, y, -90);
    EXPECT_NEAR(x, 2, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
}

TEST(VectorMath, AngleBetween) {
    EXPECT_NEAR(Orvane::AngleBetween({1, 0, 0}, {0, 3, 0}), Orvane::PI / 2, 1e-6);
    EXPECT_NEAR(Orvane::AngleBetween({1, 0, 0}, {-2, 0, 0}), Orvane::PI, 1e-6);
    // Rounding can push the cosine just above 1, where acos gives NaN. The tolerance is wider
    // because acos is steep there: a cosine off by 6e-8 already gives about 3e-4 radians.
    EXPECT_NEAR(Orvane::AngleBetween({1, 1, 0}, {2, 2, 0}), 0, 1e-3);  // rounding is clamped
    // A zero vector has no direction, so the angle is defined as 0.
    EXPECT_EQ(Orvane::AngleBetween({0, 0, 0}, {1, 0, 0}), 0);
}

TEST(VectorMath, ProjectOntoLine) {
    // The last two arguments are points on the line, and z comes from the second of them, hence 2
    // and not 9.
    Point foot = Orvane::ProjectOntoLine({3, 5, 9}, {10, 0, 0}, {0, 0, 2});
    EXPECT_FLOAT_EQ(foot.x, 3);
    EXPECT_FLOAT_EQ(foot.y, 0);
    EXPECT_EQ(foot.z, 2);
    // Two points with the same x and y span no line, so the result is that shared point.
    Point same = Orvane::ProjectOntoLine({3, 5, 0}, {1, 1, 0}, {1, 1, 4});
    EXPECT_EQ(same.x, 1);
    EXPECT_EQ(same.z, 4);
}

TEST(VectorMath, IntersectLinesMeetsOrReportsParallel) {
    struct Case {
        const char* what;
        Point p, d, q, e;
        bool meets;
        float x, y;
    };
    // The lines run both ways without end. The slanted one must drop 500 - (-100) = 600, which
    // takes 6 steps of its direction and puts x at 600. The one behind the start needs -10 steps.
    const Case cases[] = {
        {"crossing axes", {0, -100, 3}, {0, 1, 0}, {-5, 500, 0}, {1, 0, 0}, true, 0, 500},
        {"slanted ray onto a level ground",
         {0, -100, 0},
         {100, 100, 0},
         {0, 500, 0},
         {1, 0, 0},
         true,
         600,
         500},
        {"meeting behind the start point",
         {10, 10, 0},
         {1, 1, 0},
         {0, 0, 0},
         {1, -1, 0},
         true,
         0,
         0},
        {"parallel", {0, 0, 0}, {2, 1, 0}, {0, 5, 0}, {-4, -2, 0}, false, 0, 0},
        {"the same line", {0, 0, 0}, {1, 0, 0}, {7, 0, 0}, {3, 0, 0}, false, 0, 0},
        {"a zero direction", {0, 0, 0}, {0, 0, 0}, {0, 5, 0}, {1, 0, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The -1 filler shows whether a miss wrote to the point. On a hit, z is that of the first
        // line's start.
        Point out{-1, -1, -1};
        EXPECT_EQ(c.meets, Orvane::IntersectLines(c.p, c.d, c.q, c.e, out)) << c.what;
        if (c.meets) {
            EXPECT_NEAR(c.x, out.x, 1e-3) << c.what;
            EXPECT_NEAR(c.y, out.y, 1e-3) << c.what;
            EXPECT_EQ(c.p.z, out.z) << c.what;
        } else {
            EXPECT_EQ(-1, out.x) << c.what << ": a miss leaves the point alone";
        }
    }
}

// The first coordinate that differs decides, and equal points give false, as a strict ordering for
// sorting requires.
TEST(VectorMath, PointGreaterIsLexicographic) {
    struct Case {
        Point a, b;
        bool greater;
    };
    const Case cases[] = {
        {{2, 0, 0}, {1, 9, 9}, true},  {{1, 2, 0}, {1, 1, 9}, true},  {{1, 1, 2}, {1, 1, 1}, true},
        {{1, 1, 1}, {1, 1, 1}, false}, {{0, 9, 9}, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Orvane::PointGreater(c.a, c.b), c.greater) << c.a.x << c.a.y << c.a.z;
    }
}

TEST(VectorMath, CircleOverlapsBoxByTheNearestPoint) {
    struct Case {
        float cx, cy, r;
        bool overlaps;
        const char* what;
    };
    // Box from (10, 10) to (30, 20).
    const Case cases[] = {
        {20, 15, 1, true, "centre inside"},
        {10, 15, 0, true, "centre on the left edge"},
        {30, 20, 0, true, "centre on the far corner"},
        {7, 7, 5, true, "near the first corner"},
        {33, 23, 5, true, "near only the far corner"},
        {34, 24, 5, false, "just past the far corner"},
        {20, 25, 5, true, "touching the bottom edge"},
        {20, 25.1f, 5, false, "just below the bottom edge"},
        {0, 15, 9, false, "left of the box"},
        {-100, -100, 5, false, "far away"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Orvane::CircleOverlapsBox(c.cx, c.cy, c.r, 10, 10, 20, 10), c.overlaps) << c.what;
    }
}

using ScreenToWorldTest = OrvaneTest::EngineCoreTest;

TEST_F(ScreenToWorldTest, GoesThroughTheActiveCamera) {
    OrvaneTest::FakeRenderer graphics;
    engine.width = 1280;
    engine.height = 720;
    Orvane::Object* camera = AddObject("camera");
    auto* spacial = static_cast<Spacial*>(camera->AddComponent(new Spacial));
    spacial->committed.x = 300;
    spacial->committed.y = -40;
    spacial->committed.scaleX = spacial->committed.scaleY = 2;
    graphics.activeCamera = camera->id;
    Point centre = Orvane::ScreenToWorld(640, 360);
    EXPECT_EQ(centre.x, 300);
    EXPECT_EQ(centre.y, -40);
    // Ten pixels right of the centre become 10 * 2 = 20 world units at camera scale 2, so x is 300
    // + 20.
    Point right = Orvane::ScreenToWorld(650, 360);
    EXPECT_EQ(right.x, 320);
    graphics.activeCamera = 0;
    Point none = Orvane::ScreenToWorld(12, 34);  // without a camera: the pixel itself
    EXPECT_EQ(none.x, 12);
    EXPECT_EQ(none.y, 34);
}
