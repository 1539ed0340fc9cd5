#include "graphics/CommandBatch.h"

#include <cstddef>

namespace Orvane {

void CommandBatch::BeginFrame(const ShaderPrograms& programs, GLuint programInUse) {
    programs_ = &programs;
    vertices_.clear();
    pending_ = State{};
    // Whatever ran since the last frame (uploads, the editor's panels) may have left other
    // state, so the state the caches describe is set, not assumed.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blendMode_ = 1;
    glUseProgram(programInUse);
    programInUse_ = programInUse;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    textureBound_ = bumpBound_ = 0;
    drawCalls = 0;
}

void CommandBatch::ForgetTexture(GLuint name) {
    if (textureBound_ == name) textureBound_ = 0;
    if (bumpBound_ == name) bumpBound_ = 0;
}

void CommandBatch::UnbindTextures() {
    if (bumpBound_ != 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    if (textureBound_ != 0) glBindTexture(GL_TEXTURE_2D, 0);
    textureBound_ = bumpBound_ = 0;
}

CommandBatch::State CommandBatch::StateOf(const DrawCommand& c) {
    State s;
    s.program = ProgramFor(c);
    s.lines = IsLineLike(c);
    s.additive = c.additive;
    if (c.kind == kTexturedQuad) {
        s.texture = c.texture;
        s.wrap = c.wrap;
        if (s.program == ProgramKind::Bump) s.bump = c.bumpTexture;
    }
    return s;
}

void CommandBatch::Submit(const DrawCommand& c) {
    const State s = StateOf(c);
    if (!vertices_.empty() && !(s == pending_)) Flush();
    pending_ = s;
    AppendGeometry(c, vertices_);
    if (!batching) Flush();
}

GLuint CommandBatch::ProgramName(ProgramKind kind) const {
    switch (kind) {
        case ProgramKind::Plain:
            return programs_->plain;
        case ProgramKind::Tint:
            return programs_->tint;
        case ProgramKind::Bump:
            return programs_->bump;
        case ProgramKind::Flat:
            return programs_->flat;
        case ProgramKind::Palette:
            return programs_->palette;
        default:
            return 0;
    }
}

void CommandBatch::Apply(const State& s) {
    const int mode = s.additive ? 0 : 1;
    if (mode != blendMode_) {
        glBlendFunc(GL_ONE, s.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        blendMode_ = mode;
    }
    const GLuint program = ProgramName(s.program);
    if (program != programInUse_) {
        glUseProgram(program);
        programInUse_ = program;
    }
    if (s.program == ProgramKind::Flat) return;
    if (s.program == ProgramKind::Bump && s.bump != bumpBound_) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.bump);
        glActiveTexture(GL_TEXTURE0);
        bumpBound_ = s.bump;
    }
    if (s.texture != textureBound_) {
        glBindTexture(GL_TEXTURE_2D, s.texture);
        textureBound_ = s.texture;
    }
    const GLint wrap = s.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

namespace {

void Attribute(GLint location, GLint size, const float* data, bool enable) {
    if (location < 0) return;
    if (!enable) {
        glDisableVertexAttribArray(static_cast<GLuint>(location));
        return;
    }
    glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          data);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
}

}  // namespace

void CommandBatch::EnableAttributes(ProgramKind kind, bool enable) {
    const Vertex* v = vertices_.data();
    if (kind == ProgramKind::Tint) {
        Attribute(programs_->tintAlpha, 1, &v->alpha, enable);
    } else if (kind == ProgramKind::Bump) {
        Attribute(programs_->bumpAlpha, 1, &v->alpha, enable);
        Attribute(programs_->bumpTangent, 3, v->tangent, enable);
        Attribute(programs_->bumpBinormal, 3, v->binormal, enable);
        Attribute(programs_->bumpLight, 3, v->light, enable);
    }
}

void CommandBatch::Flush() {
    if (vertices_.empty() || !programs_) return;
    Apply(pending_);
    const Vertex* v = vertices_.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v->r);
    EnableAttributes(pending_.program, true);
    glDrawArrays(pending_.lines ? GL_LINES : GL_TRIANGLES, 0,
                 static_cast<GLsizei>(vertices_.size()));
    ++drawCalls;
    EnableAttributes(pending_.program, false);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    vertices_.clear();
}

}  // namespace Orvane
