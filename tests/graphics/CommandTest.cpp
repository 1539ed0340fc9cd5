// The draw order, the geometry of each kind of command and the line services; no GL needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "graphics/CommandGeometry.h"
#include "graphics/DrawOrder.h"
#include "graphics/Graphics.h"
#include "graphics/Letterbox.h"

using Orvane::ProgramFor;
using Orvane::ProgramKind;

// A vertex of any layout, as the tests read them.
struct Vertex {
    float x, y, u, v, r;
};

namespace {

// Fields without a parameter keep their DrawCommand defaults, and tests lean on that: Box sets no
// subdivisions and still expects a single cell of six vertices.
DrawCommand Command(int kind, float z = 0, unsigned texture = 0, unsigned bump = 0,
                    float tint = 0) {
    DrawCommand c;
    c.kind = kind;
    c.z = z;
    c.texture = texture;
    c.bumpTexture = bump;
    c.tint = tint;
    return c;
}

}  // namespace

TEST(DrawOrder, FollowsDepthThenTextureThenBumpThenTint) {
    struct Case {
        const char* what;
        DrawCommand a, b;
        // False covers two outcomes, b first and no order at all, because DrawCommandBefore is
        // asked in one direction only.
        bool aFirst;
    };
    // The texture, bump and tint rows tie on every key ahead of the one they name: in the bump row
    // both commands have z 0 and texture 3, so 9 against 2 decides.
    const Case cases[] = {
        {"far before near", Command(0, 5), Command(0, 1), true},
        {"near after far", Command(0, 1), Command(0, 5), false},
        {"line at z 100 after quad at z -100", Command(1, 100), Command(0, -100), false},
        {"quad before outline", Command(2, -100), Command(3, 100), true},
        {"higher texture name first", Command(2, 0, 7), Command(2, 0, 3), true},
        {"higher bump name first", Command(2, 0, 3, 9), Command(2, 0, 3, 2), true},
        {"tint 0.5 before 0.2", Command(2, 0, 3, 0, 0.5f), Command(2, 0, 3, 0, 0.2f), true},
        {"lines among themselves unordered", Command(1, 5), Command(3, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.aFirst, DrawCommandBefore(&c.a, &c.b)) << c.what;
    }
}

TEST(DrawOrder, NanDepthsDoNotBreakTheSort) {
    // std::sort needs a strict weak ordering, or it may run past the ends of the queue. With a
    // plain comparison of depths NaN would be equivalent to both 1 and 5, although those two
    // differ, which breaks that rule.
    std::vector<DrawCommand> commands;
    // NaN falls on both groups: command 7 is a quad with a NaN depth, command 21 a line with one.
    for (int i = 0; i < 200; ++i)
        commands.push_back(Command(i % 3 == 0 ? 1 : 0, i % 7 ? i : NAN));
    std::vector<DrawCommand*> queue;
    for (auto& c : commands)
        queue.push_back(&c);
    std::sort(queue.begin(), queue.end(), DrawCommandBefore);
    const auto firstLine =
        std::find_if(queue.begin(), queue.end(), [](DrawCommand* c) { return IsLineLike(*c); });
    EXPECT_TRUE(std::all_of(firstLine, queue.end(), [](DrawCommand* c) { return IsLineLike(*c); }));
}

TEST(DrawOrder, SortedKeysGiveTheOrderOfTheStableComparisonSort) {
    // The fixed seed and the use of % instead of library distributions give the same queues on
    // each run, so a failing round can be repeated.
    std::mt19937 random(5);
    // 0.0f and -0.0f compare equal but differ in their bits, and NaN is neither less nor greater
    // than anything, so these are values where a sort key made from a float can part from the
    // comparison.
    const float depths[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, NAN, -INFINITY, INFINITY, 1e-30f};
    const float tints[] = {0.0f, -0.0f, 0.5f, 0.2f, 1.0f, NAN, -INFINITY};
    for (int round = 0; round < 200; ++round) {
        const size_t count = 1 + random() % (round < 100 ? 40 : 3000);
        // Every fourth round draws depths from 100000 whole values between -50000 and 49999, so
        // ties are rare; the other rounds share nine depths, which leaves many ties to texture,
        // bump, tint and queue order.
        const bool uniqueDepths = round % 4 == 3;
        std::vector<DrawCommand> commands(count);
        for (size_t i = 0; i < count; ++i) {
            DrawCommand& c = commands[i];
            c.kind = static_cast<int>(random() % 4);
            c.z =
                uniqueDepths ? static_cast<float>(random() % 100000) - 5e4f : depths[random() % 9];
            // GL names anywhere in the unsigned range, few of them per queue.
            c.texture = random() % 3 == 0 ? 0xFFFFFFF0u + random() % 16 : random() % 6;
            c.bumpTexture = random() % 4 == 0 ? random() % 3 : 0;
            c.tint =
                random() % 5 == 0 ? static_cast<float>(random() % 1000) / 999 : tints[random() % 7];
        }
        std::vector<DrawCommand*> expected;
        for (auto& c : commands)
            expected.push_back(&c);
        // Both sorts start from the same order. The queues are compared by pointer, so commands
        // that tie must also keep their place relative to each other, not just end up with equal
        // keys.
        std::vector<DrawCommand*> sorted = expected;
        std::stable_sort(expected.begin(), expected.end(), DrawCommandBefore);
        Orvane::DrawOrder order;
        order.Sort(sorted);
        ASSERT_EQ(expected, sorted) << "round " << round << ", " << count << " commands";
    }
}

TEST(Programs, ChosenByKindBumpTintAndOpacity) {
    struct Case {
        DrawCommand c;
        ProgramKind expected;
    };
    // Tint 0.01 with opacity 0.99 still counts as plain, while 0.02 or 0.98 alone is enough for
    // the tint program, so the switch points lie between these values.
    DrawCommand faint = Command(2);
    faint.tint = 0.01f;
    faint.opacity = 0.99f;
    DrawCommand tinted = Command(2);
    tinted.tint = 0.02f;
    DrawCommand faded = Command(2);
    faded.opacity = 0.98f;
    const Case cases[] = {
        {Command(0), ProgramKind::Flat}, {Command(1), ProgramKind::Flat},
        {Command(3), ProgramKind::Flat}, {Command(2, 0, 1, 4), ProgramKind::Bump},
        {faint, ProgramKind::Plain},     {tinted, ProgramKind::Tint},
        {faded, ProgramKind::Tint},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ProgramFor(c.c));
}

namespace {

// The command's vertices as drawn: quads as their two triangles, segments as their ends.
std::vector<Vertex> Geometry(const DrawCommand& c) {
    // ProgramFor picks the vertex type, and AppendGeometry then yields four corners for each quad
    // but both ends for each segment. VertexCountOf counts what is drawn, so it is checked against
    // the expanded quads.
    std::vector<Vertex> corners;
    if (ProgramFor(c) == ProgramKind::Flat) {
        std::vector<Orvane::FlatVertex> flat;
        Orvane::AppendGeometry(c, flat);
        for (const auto& f : flat)
            corners.push_back({f.x, f.y, 0, 0, f.r});
    } else {
        std::vector<Orvane::TintVertex> tint;
        Orvane::AppendGeometry(c, tint);
        for (const auto& t : tint)
            corners.push_back({t.x, t.y, t.u, t.v, t.r});
    }
    if (IsLineLike(c)) {
        EXPECT_EQ(Orvane::VertexCountOf(c), corners.size());
        return corners;
    }
    EXPECT_EQ(0u, corners.size() % 4);
    std::vector<Vertex> v;
    for (size_t q = 0; q + 3 < corners.size(); q += 4) {
        // Corners come as top left, top right, bottom right, bottom left. In each group of six,
        // index 0 is therefore the top left, 1 the top right, 2 the bottom right and 5 the bottom
        // left.
        for (size_t i : {0, 1, 2, 0, 2, 3})
            v.push_back(corners[q + i]);
    }
    EXPECT_EQ(Orvane::VertexCountOf(c), v.size());
    return v;
}

DrawCommand Box(float w, float h) {
    DrawCommand c = Command(2);
    c.width = w;
    c.height = h;
    return c;
}

}  // namespace

TEST(Geometry, PlacesByPositionRotationAndScaledPivot) {
    DrawCommand c = Box(10, 20);
    c.x = 100;
    c.y = 50;
    c.scaleX = 2;
    c.scaleY = 0.5f;
    c.pivotX = 5;
    c.pivotY = 10;
    // Scaling comes before turning, and 90 degrees takes (x, y) to (-y, x). An unscaled pivot
    // would put the first corner at (110, 45) instead of (105, 40).
    c.rotation = 90;
    const std::vector<Vertex> v = Geometry(c);
    ASSERT_EQ(6u, v.size());
    // The local origin sits at minus the scaled pivot (-10, -5); turned by 90 degrees: (5, -10).
    EXPECT_NEAR(105, v[0].x, 1e-4);
    EXPECT_NEAR(40, v[0].y, 1e-4);
    // The far corner (20, 10) - pivot = (10, 5), turned: (-5, 10).
    EXPECT_NEAR(95, v[2].x, 1e-4);
    EXPECT_NEAR(60, v[2].y, 1e-4);
}

TEST(Geometry, SkewedQuadKeepsItsOutlineForAnySubdivision) {
    DrawCommand c = Box(40, 20);
    c.topRightX = 10;
    c.bottomLeftX = -10;
    c.subdivisions = 1;
    const std::vector<Vertex> one = Geometry(c);
    ASSERT_EQ(6u, one.size());
    EXPECT_FLOAT_EQ(50, one[1].x);   // top right moved right
    EXPECT_FLOAT_EQ(-10, one[5].x);  // bottom left moved left
    EXPECT_FLOAT_EQ(40, one[2].x);   // bottom right in place

    c.subdivisions = 4;
    const std::vector<Vertex> sixteen = Geometry(c);
    ASSERT_EQ(16u * 6, sixteen.size());
    // Cell (3, 0) ends at the top-right corner, cell (0, 3) at the bottom-left one, and the
    // texture coordinates run across the whole quad.
    EXPECT_FLOAT_EQ(50, sixteen[3 * 6 + 1].x);
    // Cells are stored row by row, so cell (column, row) starts at vertex (row * 4 + column) * 6:
    // cell (0, 3) is number 12 and the last one number 15.
    EXPECT_FLOAT_EQ(-10, sixteen[12 * 6 + 5].x);
    EXPECT_FLOAT_EQ(20, sixteen[12 * 6 + 5].y);
    EXPECT_FLOAT_EQ(c.rightU, sixteen[15 * 6 + 2].u);

    c.subdivisions = 0;
    EXPECT_TRUE(Geometry(c).empty());
}

TEST(Geometry, TextFillsCellsInReadingOrderUpToTheGrid) {
    DrawCommand c = Box(100, 50);
    // The command keeps a pointer to this string, so it must outlive the calls that use c, and
    // each later edit of text shows in the next call of Geometry.
    std::string text = "AB";
    c.text = &text;
    c.textColumns = 1;
    c.textRows = 1;
    std::vector<Vertex> v = Geometry(c);
    ASSERT_EQ(6u, v.size());             // only "A"
    EXPECT_FLOAT_EQ(1 / 16.0f, v[0].u);  // code 65: column 1, row 4
    EXPECT_FLOAT_EQ(4 / 16.0f, v[0].v);
    EXPECT_FLOAT_EQ(100, v[2].x);

    text = "0123456789AB";
    c.textColumns = 10;
    EXPECT_EQ(10u * 6, Geometry(c).size());

    c.textColumns = 5;
    c.textRows = 2;
    v = Geometry(c);
    EXPECT_FLOAT_EQ(20, v[6].x);      // second cell, first row
    EXPECT_FLOAT_EQ(25, v[5 * 6].y);  // sixth cell starts the second row

    text = "A B";  // a space is blank: no quad; the B keeps its third cell
    c.textColumns = 3;
    c.textRows = 1;
    c.glyphInsetU = 0.5f / 64;
    c.glyphInsetV = 0.5f / 32;
    v = Geometry(c);
    ASSERT_EQ(12u, v.size());
    EXPECT_EQ(12u, Orvane::VertexCountOf(c));
    // Blank cells are left out of the vertices but not of the layout: v[6] opens the second quad,
    // which stands in the third cell at 2 * 100 / 3 = 66.67.
    EXPECT_FLOAT_EQ(200 / 3.0f, v[6].x);
    EXPECT_FLOAT_EQ(2 / 16.0f + 0.5f / 64, v[6].u);  // 'B' is column 2, pulled in half a texel
    EXPECT_FLOAT_EQ(4 / 16.0f + 0.5f / 32, v[6].v);
    EXPECT_FLOAT_EQ(3 / 16.0f - 0.5f / 64, v[8].u);
    EXPECT_FLOAT_EQ(5 / 16.0f - 0.5f / 32, v[8].v);

    text.clear();
    EXPECT_TRUE(Geometry(c).empty());
    c.textColumns = 0;
    text = "A";
    EXPECT_TRUE(Geometry(c).empty());
}

TEST(Geometry, CodesAbove127IndexTheLowerHalfOfTheSheet) {
    DrawCommand c = Box(16, 16);
    // Where char is signed this byte reads as -56. The lookup has to go through an unsigned code:
    // 200 = 12 * 16 + 8 gives row 12, column 8.
    std::string text(1, static_cast<char>(200));
    c.text = &text;
    c.textColumns = c.textRows = 1;
    const std::vector<Vertex> v = Geometry(c);
    ASSERT_EQ(6u, v.size());
    EXPECT_FLOAT_EQ(8 / 16.0f, v[0].u);
    EXPECT_FLOAT_EQ(12 / 16.0f, v[0].v);
}

TEST(Geometry, OutlineIsALoopAndBothDiagonals) {
    DrawCommand c = Command(3);
    c.width = 10;
    c.height = 10;
    EXPECT_EQ(12u, Geometry(c).size());
    c.kind = 1;
    const std::vector<Vertex> line = Geometry(c);
    ASSERT_EQ(2u, line.size());
    EXPECT_FLOAT_EQ(10, line[1].x);
}

TEST(Geometry, FlatQuadIsOpaqueAndColoursAreClamped) {
    DrawCommand c = Command(0);
    c.opacity = 0.1f;
    c.red = 3;
    // Flat vertices carry no alpha (GL makes it 1) and no opacity.
    static_assert(sizeof(Orvane::FlatVertex) == 5 * sizeof(float), "flat vertex layout");
    const std::vector<Vertex> v = Geometry(c);
    EXPECT_FLOAT_EQ(1, v[0].r);
}

TEST(Geometry, TintVerticesCarryClampedColourTintAndOpacity) {
    DrawCommand c = Command(2, 0, 1, 0, 1.5f);
    c.opacity = 0.25f;
    c.green = -1;
    std::vector<Orvane::TintVertex> v;
    Orvane::AppendGeometry(c, v);
    ASSERT_EQ(4u, v.size());
    // a carries the tint, 1.5 cut to 1, and alpha the opacity.
    EXPECT_FLOAT_EQ(1, v[0].a);
    EXPECT_FLOAT_EQ(0, v[0].g);
    EXPECT_FLOAT_EQ(0.25f, v[3].alpha);
}

TEST(Letterbox, BarsAndSqueezeForTheWindow) {
    const Orvane::Letterbox wide = Orvane::Letterbox::For(1280, 720);
    EXPECT_EQ(0, wide.bar);
    EXPECT_FLOAT_EQ(1, wide.yScale);
    const Orvane::Letterbox square = Orvane::Letterbox::For(1280, 1024);
    // The picture is 16:9, so 1280 across leaves 720 of 1024 rows: (1024 - 720) / 2 = 152 for each
    // bar.
    EXPECT_EQ(152, square.bar);
    EXPECT_FLOAT_EQ(720.0f / 1024.0f, square.yScale);
    // An empty window must not divide by its zero size; it gets no bars and no squeeze.
    const Orvane::Letterbox none = Orvane::Letterbox::For(0, 0);
    EXPECT_EQ(0, none.bar);
    EXPECT_FLOAT_EQ(1, none.yScale);
}

TEST(Letterbox, WipeIsCorrectedForTheAspect) {
    const Orvane::Wipe across = Orvane::Wipe::For(1280, 960, 1, 0, 0.25f, 0.5f);
    EXPECT_NEAR(1, across.dirX, 1e-5);
    EXPECT_NEAR(0, across.dirY, 1e-5);
    const Orvane::Wipe down = Orvane::Wipe::For(1280, 960, 0, 1, 0.25f, 1);
    EXPECT_NEAR(0, down.dirX, 1e-5);
    // 960 / 1280 = 0.75 scales the vertical part. The origin's y is scaled about the middle, so 1
    // becomes 0.5 + 0.5 * 0.75 = 0.875.
    EXPECT_NEAR(0.75f, down.dirY, 1e-5);
    EXPECT_FLOAT_EQ(0.25f, down.originX);
    EXPECT_NEAR(0.5f + 0.5f * 0.75f, down.originY, 1e-5);
}

TEST(Letterbox, FadeIsFullyBlackAboveItsKnee) {
    EXPECT_FLOAT_EQ(1, Orvane::FadeAlpha(0.9f));
    EXPECT_NEAR(0.5f, Orvane::FadeAlpha(0.4325f), 1e-5);
}

TEST(LineServices, DebugLinesOnlyWhileDebugDrawing) {
    Orvane::Graphics g;
    g.DrawDebugLine(0, 0, 1, 1, 1, 1, 1);
    EXPECT_TRUE(g.queue.empty());
    g.debugDraw = true;
    g.DrawDebugLine(1, 2, 4, 6, 1, 0, 0);
    ASSERT_EQ(1u, g.queue.size());
    const DrawCommand& c = *g.queue[0];
    EXPECT_EQ(1, c.kind);
    // A line is stored as a start and an extent: from (1, 2) to (4, 6) is 3 by 4.
    EXPECT_FLOAT_EQ(3, c.width);
    EXPECT_FLOAT_EQ(4, c.height);
    EXPECT_FLOAT_EQ(0, c.z);
    EXPECT_FLOAT_EQ(1, c.opacity);
}

TEST(LineServices, DebugCurveFollowsTheBezier) {
    Orvane::Graphics g;
    g.debugDraw = true;
    g.debugCurveSegments = 0;
    EXPECT_EQ(0, g.DrawDebugCurve(0, 0, 400, 0, 400, 400, 1, 0, 0));
    EXPECT_TRUE(g.queue.empty());
    g.debugCurveSegments = 2;
    EXPECT_EQ(2, g.DrawDebugCurve(0, 0, 400, 0, 400, 400, 1, 0, 0));
    ASSERT_EQ(2u, g.queue.size());
    // Midpoint at t = 0.5: (300, 100); the curve ends at P2.
    EXPECT_FLOAT_EQ(300, g.queue[0]->x + g.queue[0]->width);
    EXPECT_FLOAT_EQ(100, g.queue[0]->y + g.queue[0]->height);
    EXPECT_FLOAT_EQ(400, g.queue[1]->x + g.queue[1]->width);
    EXPECT_FLOAT_EQ(400, g.queue[1]->y + g.queue[1]->height);
}

TEST(LineServices, MakeCommandIsAFlatQuadUnlessDebugDrawing) {
    Orvane::Graphics g;
    testing::internal::CaptureStdout();
    DrawCommand* flat = g.MakeCommand(10, 20, 1, 2, 3, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    g.debugDraw = true;
    DrawCommand* outline = g.MakeCommand(10, 20, 1, 2, 3, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ("COMMAND ALLOC.\nCOMMAND ALLOC.\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, flat->kind);
    EXPECT_EQ(3, outline->kind);
    EXPECT_FLOAT_EQ(3, flat->z);
    EXPECT_FALSE(flat->additive);
    EXPECT_EQ(nullptr, flat->text);
    EXPECT_TRUE(g.queue.empty());
    // MakeCommand only hands the command back without queueing it, so the test owns both and
    // deletes them.
    delete flat;
    delete outline;
}
