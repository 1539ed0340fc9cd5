#pragma once
// The renderer's five GLSL programs: their sources, and compiling and linking them.

#include <GL/glew.h>

namespace Orvane {

// Fixed attribute slots, bound before linking so that no generic attribute shares slot 0
// with the vertex position.
enum AttributeSlot : GLuint {
    kAlphaSlot = 1,
    kLightSlot = 5,
    kTangentSlot = 6,
    kBinormalSlot = 7,
};

struct ShaderPrograms {
    GLuint plain = 0;
    GLuint tint = 0;
    GLuint bump = 0;
    GLuint flat = 0;
    GLuint palette = 0;

    // Attribute locations as the linker reports them (-1 when a program does not use one).
    GLint tintAlpha = -1;
    GLint bumpAlpha = -1, bumpTangent = -1, bumpBinormal = -1, bumpLight = -1;
    GLint bumpSampler = -1;

    GLint paletteA = -1, paletteB = -1, palettePreference = -1;
    GLint dirVec = -1, vecPos = -1, time = -1;

    // Compiles and links all five; compile and link logs go to stderr. False when any failed.
    bool Build();
};

// Compiles and links one program from its two sources; 0 on failure (with the log on stderr).
GLuint LinkProgram(const char* name, const char* vertexSource, const char* fragmentSource);

}  // namespace Orvane
