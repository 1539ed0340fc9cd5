#pragma once
// The renderer's five GLSL programs: their sources, and compiling and linking them.

#include <GL/glew.h>

namespace Orvane {

// Fixed attribute slots, bound before linking so that no generic attribute shares slot 0
// with the vertex position.
enum AttributeSlot : GLuint {
    kAlphaSlot = 1,
    kUnitSlot = 2,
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
    // Plain and tint drawn from several textures in one call, the texture unit chosen per
    // vertex; the same formulas as plain and tint. 0 when the driver cannot build them.
    GLuint plainUnits = 0;
    GLuint tintUnits = 0;
    int units = 1;  // textures one draw call can take: those of the unit programs, or 1
    // Choose the unit by branches even where the driver could index samplers (for tests).
    bool unitBranches = false;

    // Attribute locations as the linker reports them (-1 when a program does not use one).
    GLint tintAlpha = -1;
    GLint plainUnitsUnit = -1, tintUnitsUnit = -1, tintUnitsAlpha = -1;
    GLint bumpAlpha = -1, bumpTangent = -1, bumpBinormal = -1, bumpLight = -1;
    GLint bumpSampler = -1;

    GLint paletteA = -1, paletteB = -1, palettePreference = -1;
    GLint dirVec = -1, vecPos = -1, time = -1;

    // Compiles and links all five; compile and link logs go to stderr. False when any failed.
    bool Build();

private:
    void BuildUnitPrograms();
};

// Texture units the unit programs sample from.
constexpr int kMaxBatchUnits = 8;

// Compiles and links one program from its two sources; 0 on failure (with the log on stderr).
GLuint LinkProgram(const char* name, const char* vertexSource, const char* fragmentSource);

}  // namespace Orvane
