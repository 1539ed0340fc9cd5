#include "graphics/CommandBatch.h"

#include <algorithm>
#include <cstddef>

namespace Orvane {

namespace {

// A byte offset into the bound array buffer, as the pointer calls take it.
const void* At(size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

void Attribute(GLint location, GLint size, GLsizei stride, size_t offset) {
    if (location < 0) return;
    glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, stride,
                          At(offset));
    glEnableVertexAttribArray(static_cast<GLuint>(location));
}

void DisableAttribute(GLint location) {
    if (location >= 0) glDisableVertexAttribArray(static_cast<GLuint>(location));
}

template <class V>
void UploadStream(GLuint buffer, const std::vector<V>& vertices) {
    if (vertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A new store each frame, so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)),
                 vertices.data(), GL_STREAM_DRAW);
}

}  // namespace

void CommandBatch::BeginFrame(const ShaderPrograms& programs, GLuint programInUse) {
    programs_ = &programs;
    records_.clear();
    plain_.clear();
    tint_.clear();
    flat_.clear();
    bump_.clear();
    // Whatever ran since the last frame (uploads, the editor's panels) may have left other
    // state, so the state the caches describe is set, not assumed.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blendMode_ = 1;
    glUseProgram(programInUse);
    programInUse_ = programInUse;
    for (int unit = kMaxBatchUnits - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        bound_[unit] = 0;
    }
    drawCalls = 0;
}

void CommandBatch::ForgetTextures() {
    std::fill(std::begin(bound_), std::end(bound_), 0);
}

void CommandBatch::ForgetTexture(GLuint name) {
    for (GLuint& b : bound_) {
        if (b == name) b = 0;
    }
}

void CommandBatch::UnbindTextures() {
    bool switched = false;
    for (int unit = 0; unit < kMaxBatchUnits; ++unit) {
        if (bound_[unit] == 0) continue;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        bound_[unit] = 0;
        switched = true;
    }
    if (switched) glActiveTexture(GL_TEXTURE0);
}

void CommandBatch::ReleaseBuffers() {
    for (GLuint& b : buffers_) {
        if (b && glIsBuffer(b)) glDeleteBuffers(1, &b);
        b = 0;
    }
}

CommandBatch::Stream CommandBatch::StreamOf(ProgramKind program) {
    switch (program) {
        case ProgramKind::Plain:
            return kPlain;
        case ProgramKind::Tint:
            return kTint;
        case ProgramKind::Bump:
            return kBump;
        default:
            return kFlat;
    }
}

void CommandBatch::Add(const DrawCommand& c) {
    Record r;
    r.program = ProgramFor(c);
    r.lines = IsLineLike(c);
    r.additive = c.additive;
    r.wrap = c.wrap;
    r.texture = c.kind == kTexturedQuad ? c.texture : 0;
    r.bump = r.program == ProgramKind::Bump ? c.bumpTexture : 0;
    switch (StreamOf(r.program)) {
        case kPlain:
            r.first = static_cast<uint32_t>(plain_.size());
            AppendGeometry(c, plain_);
            r.count = static_cast<uint32_t>(plain_.size()) - r.first;
            break;
        case kTint:
            r.first = static_cast<uint32_t>(tint_.size());
            AppendGeometry(c, tint_);
            r.count = static_cast<uint32_t>(tint_.size()) - r.first;
            break;
        case kBump:
            r.first = static_cast<uint32_t>(bump_.size());
            AppendGeometry(c, bump_);
            r.count = static_cast<uint32_t>(bump_.size()) - r.first;
            break;
        default:
            r.first = static_cast<uint32_t>(flat_.size());
            AppendGeometry(c, flat_);
            r.count = static_cast<uint32_t>(flat_.size()) - r.first;
            break;
    }
    records_.push_back(r);
}

void CommandBatch::StartRun(const Record& r) {
    Run run{};
    run.program = r.program;
    run.lines = r.lines;
    run.additive = r.additive;
    run.firstIndex = static_cast<uint32_t>(indices_.size());
    run.minVertex = r.first;
    run.sealed = !batching;
    if (r.program != ProgramKind::Flat) {
        run.textures = 1;
        run.texture[0] = r.texture;
        run.wrap[0] = r.wrap;
        run.bump = r.bump;
    }
    runs_.push_back(run);
}

int CommandBatch::UnitFor(const Record& r) {
    if (!runs_.empty() && batching && !runs_.back().sealed) {
        Run& run = runs_.back();
        if (run.program == r.program && run.lines == r.lines && run.additive == r.additive) {
            if (r.program == ProgramKind::Flat) return 0;
            if (r.program == ProgramKind::Bump) {
                if (run.texture[0] == r.texture && run.wrap[0] == r.wrap && run.bump == r.bump) {
                    return 0;
                }
            } else {
                const int limit = programs_->units;
                int unit = 0;
                while (unit < run.textures && run.texture[unit] != r.texture)
                    ++unit;
                // One texture has one wrap mode at a time.
                if (unit < run.textures && run.wrap[unit] == r.wrap) return unit;
                if (unit == run.textures && unit < limit) {
                    run.texture[unit] = r.texture;
                    run.wrap[unit] = r.wrap;
                    ++run.textures;
                    return unit;
                }
            }
        }
    }
    StartRun(r);
    return 0;
}

void CommandBatch::EmitIndices(const Record& r, int unit) {
    if (r.lines) {
        for (uint32_t i = 0; i < r.count; ++i)
            indices_.push_back(r.first + i);
    } else {
        for (uint32_t q = r.first; q < r.first + r.count; q += 4) {
            const uint32_t quad[6] = {q, q + 1, q + 2, q, q + 2, q + 3};
            indices_.insert(indices_.end(), quad, quad + 6);
        }
    }
    const float u = static_cast<float>(unit);
    if (r.program == ProgramKind::Plain) {
        for (uint32_t i = r.first; i < r.first + r.count; ++i)
            plain_[i].unit = u;
    } else if (r.program == ProgramKind::Tint) {
        for (uint32_t i = r.first; i < r.first + r.count; ++i)
            tint_[i].unit = u;
    }
    Run& run = runs_.back();
    run.minVertex = std::min(run.minVertex, r.first);
    run.maxVertex = std::max(run.maxVertex, r.first + r.count - 1);
}

bool CommandBatch::SameState(const Record& a, const Record& b) {
    return a.program == b.program && a.lines == b.lines && a.additive == b.additive &&
           a.wrap == b.wrap && a.texture == b.texture && a.bump == b.bump;
}

void CommandBatch::Draw(const std::vector<uint32_t>& order) {
    if (!programs_) return;
    runs_.clear();
    indices_.clear();
    const size_t n = order.size();
    for (size_t i = 0; i < n;) {
        // Commands of one state in a row; a long stretch is drawn on its own with the
        // one-texture program, which samples more cheaply than the unit programs.
        const Record& first = records_[order[i]];
        size_t end = i + 1;
        uint32_t vertices = first.count;
        while (end < n && SameState(records_[order[end]], first))
            vertices += records_[order[end++]].count;
        const bool alone = batching && vertices >= kAloneVertices;
        if (alone) {
            StartRun(first);
            runs_.back().sealed = true;
        }
        for (; i < end; ++i) {
            const Record& r = records_[order[i]];
            if (r.count != 0) EmitIndices(r, alone ? 0 : UnitFor(r));
        }
    }
    for (size_t i = 0; i < runs_.size(); ++i) {
        const size_t end = i + 1 < runs_.size() ? runs_[i + 1].firstIndex : indices_.size();
        runs_[i].indexCount = static_cast<uint32_t>(end) - runs_[i].firstIndex;
    }
    if (runs_.empty()) return;
    Upload();
    for (const Run& run : runs_) {
        if (run.indexCount != 0) DrawRun(run);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    records_.clear();
}

void CommandBatch::Upload() {
    if (buffers_[0] == 0) glGenBuffers(kStreams, buffers_);
    UploadStream(buffers_[kPlain], plain_);
    UploadStream(buffers_[kTint], tint_);
    UploadStream(buffers_[kFlat], flat_);
    UploadStream(buffers_[kBump], bump_);
}

GLuint CommandBatch::ProgramName(const Run& run) const {
    const bool units = run.textures > 1;
    switch (run.program) {
        case ProgramKind::Plain:
            return units ? programs_->plainUnits : programs_->plain;
        case ProgramKind::Tint:
            return units ? programs_->tintUnits : programs_->tint;
        case ProgramKind::Bump:
            return programs_->bump;
        case ProgramKind::Flat:
            return programs_->flat;
        default:
            return 0;
    }
}

void CommandBatch::BindTexture(int unit, GLuint texture, bool wrap) {
    glActiveTexture(GL_TEXTURE0 + unit);
    if (bound_[unit] != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        bound_[unit] = texture;
    }
    const GLint mode = wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void CommandBatch::Apply(const Run& run) {
    const int mode = run.additive ? 0 : 1;
    if (mode != blendMode_) {
        glBlendFunc(GL_ONE, run.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        blendMode_ = mode;
    }
    const GLuint program = ProgramName(run);
    if (program != programInUse_) {
        glUseProgram(program);
        programInUse_ = program;
    }
    if (run.program == ProgramKind::Flat) return;
    if (run.program == ProgramKind::Bump) {
        glActiveTexture(GL_TEXTURE1);
        if (bound_[1] != run.bump) {
            glBindTexture(GL_TEXTURE_2D, run.bump);
            bound_[1] = run.bump;
        }
    }
    // Unit 0 last, so that it is the active unit afterwards.
    for (int unit = run.textures - 1; unit >= 0; --unit)
        BindTexture(unit, run.texture[unit], run.wrap[unit]);
}

void CommandBatch::Point(const Run& run) {
    const ShaderPrograms& p = *programs_;
    const bool units = run.textures > 1;
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    const Stream stream = StreamOf(run.program);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[stream]);
    switch (stream) {
        case kPlain: {
            constexpr GLsizei s = sizeof(PlainVertex);
            glVertexPointer(2, GL_FLOAT, s, At(offsetof(PlainVertex, x)));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s, At(offsetof(PlainVertex, u)));
            if (units) Attribute(p.plainUnitsUnit, 1, s, offsetof(PlainVertex, unit));
            break;
        }
        case kTint: {
            constexpr GLsizei s = sizeof(TintVertex);
            glVertexPointer(2, GL_FLOAT, s, At(offsetof(TintVertex, x)));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s, At(offsetof(TintVertex, u)));
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, s, At(offsetof(TintVertex, r)));
            if (units) Attribute(p.tintUnitsUnit, 1, s, offsetof(TintVertex, unit));
            Attribute(units ? p.tintUnitsAlpha : p.tintAlpha, 1, s, offsetof(TintVertex, alpha));
            break;
        }
        case kBump: {
            constexpr GLsizei s = sizeof(BumpVertex);
            glVertexPointer(2, GL_FLOAT, s, At(offsetof(BumpVertex, x)));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s, At(offsetof(BumpVertex, u)));
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, s, At(offsetof(BumpVertex, r)));
            Attribute(p.bumpAlpha, 1, s, offsetof(BumpVertex, alpha));
            Attribute(p.bumpTangent, 2, s, offsetof(BumpVertex, tangent));
            Attribute(p.bumpBinormal, 2, s, offsetof(BumpVertex, binormal));
            Attribute(p.bumpLight, 3, s, offsetof(BumpVertex, light));
            break;
        }
        default: {
            constexpr GLsizei s = sizeof(FlatVertex);
            glVertexPointer(2, GL_FLOAT, s, At(offsetof(FlatVertex, x)));
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(3, GL_FLOAT, s, At(offsetof(FlatVertex, r)));  // alpha 1
            break;
        }
    }
}

void CommandBatch::DrawRun(const Run& run) {
    Apply(run);
    Point(run);
    glDrawRangeElements(run.lines ? GL_LINES : GL_TRIANGLES, run.minVertex, run.maxVertex,
                        static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                        indices_.data() + run.firstIndex);
    ++drawCalls;
    const ShaderPrograms& p = *programs_;
    for (GLint location : {p.tintAlpha, p.tintUnitsAlpha, p.tintUnitsUnit, p.plainUnitsUnit,
                           p.bumpAlpha, p.bumpTangent, p.bumpBinormal, p.bumpLight})
        DisableAttribute(location);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace Orvane
