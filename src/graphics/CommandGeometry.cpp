/*
 * Turns a draw command into vertices already placed in world coordinates. ProgramFor picks the
 * shader program and with it the vertex layout; the AppendGeometry overload for that layout passes
 * the command to the shared template Append, which chooses the corners by kind, and an Emitter
 * places, colours and pushes each one. VertexCountOf repeats the case choices of Append without
 * building anything, so a change to what a kind emits has to be made in both. Nothing is kept
 * between calls, and results are only added to the end of the caller's vector.
 */
#include "graphics/CommandGeometry.h"

#include <algorithm>
#include <cmath>

namespace Orvane {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

float Unit(float v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}

// Places local points of a command: translate to (x, y), rotate, then shift by the pivot.
class Placement {
public:
    // The pivot is scaled because the local points arrive scaled too: pivotX 8 with scaleX 2
    // becomes 16, still the middle of a quad 16 wide drawn at 32.
    explicit Placement(const DrawCommand& c)
        : x_(c.x),
          y_(c.y),
          cos_(c.rotation == 0 ? 1.0f : std::cos(c.rotation * kDegreesToRadians)),
          sin_(c.rotation == 0 ? 0.0f : std::sin(c.rotation * kDegreesToRadians)),
          pivotX_(c.pivotX * c.scaleX),
          pivotY_(c.pivotY * c.scaleY) {}

    template <class V>
    void Place(float lx, float ly, V& v) const {
        const float px = lx - pivotX_, py = ly - pivotY_;
        v.x = x_ + px * cos_ - py * sin_;
        v.y = y_ + px * sin_ + py * cos_;
    }
    float Cos() const { return cos_; }
    float Sin() const { return sin_; }

private:
    float x_, y_, cos_, sin_, pivotX_, pivotY_;
};

// Everything of a vertex but its position and texture coordinate.
void Paint(const DrawCommand&, const Placement&, PlainVertex& t) {
    t.unit = 0;
}

void Paint(const DrawCommand& c, const Placement&, TintVertex& t) {
    t.unit = 0;
    t.r = Unit(c.red);
    t.g = Unit(c.green);
    t.b = Unit(c.blue);
    t.a = Unit(c.tint);
    t.alpha = c.opacity;
}

void Paint(const DrawCommand& c, const Placement&, FlatVertex& t) {
    t.r = Unit(c.red);
    t.g = Unit(c.green);
    t.b = Unit(c.blue);
}

void Paint(const DrawCommand& c, const Placement& place, BumpVertex& t) {
    t.r = Unit(c.red);
    t.g = Unit(c.green);
    t.b = Unit(c.blue);
    t.a = Unit(c.tint);
    t.alpha = c.opacity;
    // The local x and y axes turned with the quad, so that the lighting follows its rotation: at
    // 90 degrees the tangent is (0, 1) and the binormal (-1, 0).
    t.tangent[0] = place.Cos();
    t.tangent[1] = place.Sin();
    t.binormal[0] = -place.Sin();
    t.binormal[1] = place.Cos();
    t.light[0] = c.lightX;
    t.light[1] = -c.lightY;
    t.light[2] = 1;
}

struct Corner {
    float x, y, u, v;
};

template <class V>
void SetTexture(V& v, const Corner& p) {
    v.u = p.u;
    v.v = p.v;
}

// FlatVertex has no u and v. Overload resolution prefers this non-template function, which lets
// Emitter::Point compile for every layout.
void SetTexture(FlatVertex&, const Corner&) {}

template <class V>
class Emitter {
public:
    // What all corners share is worked out once here and copied by Point. The vector is held by
    // reference and must outlive the emitter.
    Emitter(const DrawCommand& c, std::vector<V>& out) : place_(c), out_(out) {
        Paint(c, place_, template_);
    }

    void Point(const Corner& p) {
        V v = template_;
        place_.Place(p.x, p.y, v);
        SetTexture(v, p);
        out_.push_back(v);
    }
    void Segment(const Corner& a, const Corner& b) {
        Point(a);
        Point(b);
    }
    // Drawn as the triangles a b c and a c d.
    void Quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
        Point(a);
        Point(b);
        Point(c);
        Point(d);
    }

private:
    Placement place_;
    V template_{};
    std::vector<V>& out_;
};

// The four corners of a flat or outlined quad, with its corner offsets.
struct Outline {
    Corner topLeft, topRight, bottomRight, bottomLeft;
};

// Only the top right and bottom left corners can move: with w 100 and topRightX 10 the top right
// lies at x 110.
Outline OutlineOf(const DrawCommand& c, float w, float h) {
    return {{0, 0, 0, 0},
            {w + c.topRightX, c.topRightY, 0, 0},
            {w, h, 0, 0},
            {c.bottomLeftX, h + c.bottomLeftY, 0, 0}};
}

bool IsSkewed(const DrawCommand& c) {
    return c.topRightX != 0 || c.topRightY != 0 || c.bottomLeftX != 0 || c.bottomLeftY != 0;
}

// A space is a blank glyph: its cell draws nothing, so no filtering can leave a mark there.
bool DrawsGlyph(char c) {
    return c != ' ';
}

// The characters of the text that fit the grid.
size_t CharactersShown(const DrawCommand& c) {
    // Callers check that text is set. A 10 by 2 grid shows at most 20 characters; the rest of a
    // longer text is dropped.
    if (c.textColumns <= 0 || c.textRows <= 0) return 0;
    // The cast comes before the multiplication so that the product is formed in size_t and not in
    // int.
    const size_t cells = static_cast<size_t>(c.textColumns) * c.textRows;
    return std::min(cells, c.text->size());
}

template <class E>
void AppendText(const DrawCommand& c, float w, float h, E& emit) {
    const std::string& text = *c.text;
    const size_t count = CharactersShown(c);
    if (count == 0) return;
    const float cellW = w / c.textColumns, cellH = h / c.textRows;
    for (size_t i = 0; i < count; ++i) {
        // The index still advances, so a space keeps its cell empty and the next character does
        // not slide into it.
        if (!DrawsGlyph(text[i])) continue;
        // Codes above 127 index the lower half of the sheet.
        const unsigned code = static_cast<unsigned char>(text[i]);
        // 'A' is code 65, so column 1 and row 4 of the sheet: u starts at 0.0625 and v at 0.25,
        // plus the inset. As u0 already holds one inset, u1 takes off two to end one inset short
        // of the far edge.
        const float u0 = (code % 16) / 16.0f + c.glyphInsetU;
        const float v0 = (code / 16) / 16.0f + c.glyphInsetV;
        const float u1 = u0 + 1 / 16.0f - 2 * c.glyphInsetU;
        const float v1 = v0 + 1 / 16.0f - 2 * c.glyphInsetV;
        // Row by row: with 10 columns, character 23 goes to column 3 of row 2.
        const float x0 = cellW * (i % c.textColumns), y0 = cellH * (i / c.textColumns);
        const float x1 = x0 + cellW, y1 = y0 + cellH;
        emit.Quad({x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1});
    }
}

template <class E>
void AppendSkewed(const DrawCommand& c, float w, float h, E& emit) {
    const int n = c.subdivisions;
    // Draws nothing and keeps n from being a zero divisor below; VertexCountOf returns 0 for the
    // same case.
    if (n < 1) return;
    // The weight s * (1 - t) is 1 at the top right and 0 at the other corners, and (1 - s) * t
    // does the same for the bottom left, so the grid meets the corners of OutlineOf. In the centre
    // each offset counts a quarter. Texture coordinates are linear within a triangle, so a finer
    // grid spreads the skew more evenly.
    auto at = [&](int col, int row) {
        const float s = static_cast<float>(col) / n, t = static_cast<float>(row) / n;
        return Corner{w * s + s * (1 - t) * c.topRightX + (1 - s) * t * c.bottomLeftX,
                      h * t + s * (1 - t) * c.topRightY + (1 - s) * t * c.bottomLeftY,
                      c.leftU + s * (c.rightU - c.leftU), c.topV + t * (c.bottomV - c.topV)};
    };
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            emit.Quad(at(col, row), at(col + 1, row), at(col + 1, row + 1), at(col, row + 1));
        }
    }
}

}  // namespace

ProgramKind ProgramFor(const DrawCommand& c) {
    if (c.kind != kTexturedQuad) return ProgramKind::Flat;
    // Tested before tint and opacity, so a bump texture decides the program whatever those are.
    if (c.bumpTexture != 0) return ProgramKind::Bump;
    // Plain vertices carry no colour or opacity, so a tint of 0.005 is drawn as none at all.
    if (c.tint <= 0.01f && c.opacity >= 0.99f) return ProgramKind::Plain;
    return ProgramKind::Tint;
}

// Counts vertices drawn, not vertices pushed: a quad gives 6 here while Append adds 4, so this is
// no size for the vector.
size_t VertexCountOf(const DrawCommand& c) {
    switch (c.kind) {
        case kLine:
            return 2;
        case kOutline:
            return 12;
        case kTexturedQuad:
            if (c.text) {
                const size_t count = CharactersShown(c);
                // Spaces are left out just as in AppendText: "A B" on a 3 by 1 grid gives 12.
                return 6 * static_cast<size_t>(
                               std::count_if(c.text->begin(), c.text->begin() + count, DrawsGlyph));
            }
            if (IsSkewed(c)) {
                return c.subdivisions < 1
                           ? 0
                           : 6 * static_cast<size_t>(c.subdivisions) * c.subdivisions;
            }
            return 6;
        default:
            return 6;
    }
}

namespace {

template <class V>
void Append(const DrawCommand& c, std::vector<V>& out) {
    const float w = c.width * c.scaleX, h = c.height * c.scaleY;
    Emitter<V> emit(c, out);
    switch (c.kind) {
        case kLine:
            emit.Segment({0, 0, 0, 0}, {w, h, 0, 0});
            return;
        case kOutline: {
            const Outline o = OutlineOf(c, w, h);
            emit.Segment(o.topLeft, o.topRight);
            emit.Segment(o.topRight, o.bottomRight);
            emit.Segment(o.bottomRight, o.bottomLeft);
            emit.Segment(o.bottomLeft, o.topLeft);
            // The two diagonals bring the outline to six segments, the 12 vertices of
            // VertexCountOf.
            emit.Segment(o.topLeft, o.bottomRight);
            emit.Segment(o.topRight, o.bottomLeft);
            return;
        }
        case kTexturedQuad:
            if (c.text) {
                AppendText(c, w, h, emit);
            } else if (IsSkewed(c)) {
                AppendSkewed(c, w, h, emit);
            } else {
                emit.Quad({0, 0, c.leftU, c.topV}, {w, 0, c.rightU, c.topV},
                          {w, h, c.rightU, c.bottomV}, {0, h, c.leftU, c.bottomV});
            }
            return;
        default: {
            const Outline o = OutlineOf(c, w, h);
            emit.Quad(o.topLeft, o.topRight, o.bottomRight, o.bottomLeft);
            return;
        }
    }
}

}  // namespace

void AppendGeometry(const DrawCommand& c, std::vector<PlainVertex>& out) {
    Append(c, out);
}

void AppendGeometry(const DrawCommand& c, std::vector<TintVertex>& out) {
    Append(c, out);
}

void AppendGeometry(const DrawCommand& c, std::vector<FlatVertex>& out) {
    Append(c, out);
}

void AppendGeometry(const DrawCommand& c, std::vector<BumpVertex>& out) {
    Append(c, out);
}

}  // namespace Orvane
