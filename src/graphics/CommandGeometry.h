#pragma once
// Turns draw commands into vertices, on the CPU, so that runs of commands with the same GL
// state can go out in one draw call. Quads are four corners (drawn as the triangles 0 1 2 and
// 0 2 3), segments two ends.

#include <vector>

#include "graphics/DrawCommand.h"

namespace Orvane {

// One vertex layout per program, each with only what that program reads.
// Texture only; unit picks the texture unit when one draw call spans several textures.
struct PlainVertex {
    float x, y;  // world position (the camera and letterbox are applied by GL)
    float u, v;
    float unit;
};

// As plain, with the colour (its alpha is the tint) and the opacity.
struct TintVertex {
    float x, y;
    float u, v;
    float unit;
    float r, g, b, a;
    float alpha;
};

// Colour only; opaque, so the alpha is left to GL.
struct FlatVertex {
    float x, y;
    float r, g, b;
};

// Normal-mapped: the light and the rotated tangent frame (z parts are 0 and left to GL).
struct BumpVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
    float alpha;  // amount of lighting
    float tangent[2];
    float binormal[2];
    float light[3];
};

enum class ProgramKind { Plain, Tint, Bump, Flat, Palette, None };

// Which shader program draws the command.
ProgramKind ProgramFor(const DrawCommand& c);

// Append the command's corners. A command is written in the layout of its program; the
// others are for tests and tools.
void AppendGeometry(const DrawCommand& c, std::vector<PlainVertex>& out);
void AppendGeometry(const DrawCommand& c, std::vector<TintVertex>& out);
void AppendGeometry(const DrawCommand& c, std::vector<FlatVertex>& out);
void AppendGeometry(const DrawCommand& c, std::vector<BumpVertex>& out);

// Vertices the command draws: six per quad (two triangles), two per segment.
size_t VertexCountOf(const DrawCommand& c);

}  // namespace Orvane
