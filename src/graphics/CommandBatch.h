#pragma once
// Draws sorted commands through vertex arrays, one draw call per run of commands that share
// program, textures, wrap mode, blend mode and primitive. Keeps the GL state it last set so
// that it changes state only when a run needs another.

#include <GL/glew.h>

#include <vector>

#include "graphics/CommandGeometry.h"
#include "graphics/Shaders.h"

namespace Orvane {

class CommandBatch {
public:
    bool batching = true;  // false: one draw call per command (same pixels, for comparison)
    int drawCalls = 0;     // draw calls since BeginFrame

    // The state every frame starts from: premultiplied blending, nothing bound, the given
    // program in use.
    void BeginFrame(const ShaderPrograms& programs, GLuint programInUse);
    void Submit(const DrawCommand& c);
    // Draws what is pending.
    void Flush();

    GLuint ProgramInUse() const { return programInUse_; }
    // After GL calls made outside the batch, the caches must be set to what GL holds.
    void ForgetProgram(GLuint program) { programInUse_ = program; }
    void ForgetTextures() { textureBound_ = bumpBound_ = 0; }
    // Leaves units 0 and 1 with nothing bound, as the next frame's commands assume.
    void UnbindTextures();
    void ForgetTexture(GLuint name);

private:
    struct State {
        ProgramKind program = ProgramKind::None;
        GLuint texture = 0;
        GLuint bump = 0;
        bool wrap = false;
        bool additive = false;
        bool lines = false;
        bool operator==(const State& o) const {
            return program == o.program && texture == o.texture && bump == o.bump &&
                   wrap == o.wrap && additive == o.additive && lines == o.lines;
        }
    };
    static State StateOf(const DrawCommand& c);
    GLuint ProgramName(ProgramKind kind) const;
    void Apply(const State& s);
    void EnableAttributes(ProgramKind kind, bool enable);

    const ShaderPrograms* programs_ = nullptr;
    std::vector<Vertex> vertices_;
    State pending_;
    int blendMode_ = 1;  // 1 premultiplied (one, one minus source alpha), 0 additive (one, one)
    GLuint programInUse_ = 0;
    GLuint textureBound_ = 0;  // unit 0
    GLuint bumpBound_ = 0;     // unit 1
};

}  // namespace Orvane
