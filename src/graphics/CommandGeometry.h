#pragma once
// Turns draw commands into vertices, on the CPU, so that runs of commands with the same GL
// state can go out in one draw call.

#include <vector>

#include "graphics/DrawCommand.h"

namespace Orvane {

// One vertex of the renderer's vertex arrays. The attributes after the colour are read only
// by the programs that need them.
struct Vertex {
    float x, y;        // world position (the camera and letterbox are applied by GL)
    float u, v;        // texture coordinate
    float r, g, b, a;  // colour; a is the tint for textured commands
    float alpha;       // opacity (tint program) or amount of lighting (bump program)
    float tangent[3];
    float binormal[3];
    float light[3];
};

enum class ProgramKind { Plain, Tint, Bump, Flat, Palette, None };

// Which shader program draws the command.
ProgramKind ProgramFor(const DrawCommand& c);

// Appends the command's vertices: pairs of line ends for line-like commands, triangles for
// everything else.
void AppendGeometry(const DrawCommand& c, std::vector<Vertex>& out);

// Vertices a command makes, used to size the arrays.
size_t VertexCountOf(const DrawCommand& c);

}  // namespace Orvane
