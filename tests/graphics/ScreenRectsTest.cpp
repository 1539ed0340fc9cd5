// Which quads count as screen rectangles, the condition for handing a frame to llvmpipe in
// parts; no GL needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/CommandGeometry.h"
#include "graphics/ScreenRects.h"

namespace {

// The baseline command the tests alter. Fields not set here keep DrawCommand's defaults, and the
// "upright" case needs those defaults to give a rectangle.
DrawCommand Sprite() {
    DrawCommand c;
    c.kind = kTexturedQuad;
    c.x = 10;
    c.y = 20;
    c.width = 16;
    c.height = 12;
    c.texture = 1;
    return c;
}

// Whether every quad of the command, in the layout of the given vertex, is a rectangle.
template <class V>
bool AllRects(const DrawCommand& c) {
    std::vector<V> v;
    Orvane::AppendGeometry(c, v);
    // Without the empty check, a command that yields no vertices would pass, as the loop below
    // would never run. The multiple of four ensures that each pointer handed to IsScreenRect has a
    // whole quad behind it.
    if (v.empty() || v.size() % 4 != 0) return false;
    for (size_t i = 0; i < v.size(); i += 4) {
        if (!Orvane::IsScreenRect(&v[i])) return false;
    }
    return true;
}

struct Case {
    std::string name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(DrawCommand&);
    bool rect;
};

TEST(ScreenRects, UprightQuadsWithEvenAttributesOnly) {
    const Case cases[] = {
        {"upright", [](DrawCommand&) {}, true},
        {"scaled", [](DrawCommand& c) { c.scaleX = 2, c.scaleY = 0.5f; }, true},
        {"mirrored texture", [](DrawCommand& c) { c.leftU = 1, c.rightU = 0; }, true},
        {"part of the texture", [](DrawCommand& c) { c.leftU = 0.25f, c.bottomV = 0.3f; }, true},
        {"subdivided", [](DrawCommand& c) { c.subdivisions = 3; }, true},
        {"turned", [](DrawCommand& c) { c.rotation = 30; }, false},
        {"skewed", [](DrawCommand& c) { c.topRightX = 3; }, false},
        {"no width", [](DrawCommand& c) { c.width = 0; }, false},
    };
    for (const Case& k : cases) {
        // A fresh command for each case, so that one case's change does not carry into the next.
        DrawCommand c = Sprite();
        k.change(c);
        EXPECT_EQ(k.rect, AllRects<Orvane::PlainVertex>(c)) << k.name;
    }
}

TEST(ScreenRects, ColoursMustNotChangeAcrossTheQuad) {
    DrawCommand c = Sprite();
    c.tint = 0.5f;
    c.red = 1;
    EXPECT_TRUE(AllRects<Orvane::TintVertex>(c));
    // Tint and red stay set from above; only the kind and the vertex layout change.
    c.kind = kFlatQuad;
    EXPECT_TRUE(AllRects<Orvane::FlatVertex>(c));

    std::vector<Orvane::TintVertex> tint;
    Orvane::AppendGeometry(Sprite(), tint);
    // One corner alone changes, so the four no longer share a colour while the positions still
    // form the same rectangle.
    tint[2].r = 0.25f;
    EXPECT_FALSE(Orvane::IsScreenRect(tint.data())) << "a colour that changes across it";
    std::vector<Orvane::PlainVertex> plain;
    Orvane::AppendGeometry(Sprite(), plain);
    // Moving u at a single corner means it no longer runs evenly across the quad.
    plain[2].u += 0.125f;
    EXPECT_FALSE(Orvane::IsScreenRect(plain.data())) << "texture coordinates that bend";
}

TEST(ScreenRects, TransformsThatKeepTheAxes) {
    // Matrices are column-major, as OpenGL takes them: elements 12 to 14 hold the shift.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // glOrtho(0, 320, 180, 0, 0, 10), then a scale and a shift
    const float ortho[16] = {2.0f / 320, 0, 0,     0, 0,  -2.0f / 180, 0,  0,
                             0,          0, -0.2f, 0, -1, 1,           -1, 1};
    // Takes the point (10, 20) to (2 * 10 + 5, 0.75 * 20 - 3) = (25, 12); x and y stay independent
    // of each other.
    const float scaledShifted[16] = {2, 0, 0, 0, 0, 0.75f, 0, 0, 0, 0, 1, 0, 5, -3, 0, 1};
    EXPECT_TRUE(Orvane::KeepsAxes(identity, ortho));
    EXPECT_TRUE(Orvane::KeepsAxes(scaledShifted, ortho));

    float turned[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Element 1 adds x to y: across 320 units that is only 0.0000032, yet it must be refused, so a
    // tolerance that let it through would fail here.
    turned[1] = 1e-8f;  // the sine of a turn that is almost none
    EXPECT_FALSE(Orvane::KeepsAxes(turned, ortho));
    float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Element 3 feeds x into w, giving w = 1 + 0.5 * x, so the divide by w would vary across a
    // quad.
    perspective[3] = 0.5f;
    EXPECT_FALSE(Orvane::KeepsAxes(identity, perspective));
}

}  // namespace
