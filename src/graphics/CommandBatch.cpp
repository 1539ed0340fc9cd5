#include "graphics/CommandBatch.h"

#include <algorithm>
#include <cstddef>

namespace Orvane {

namespace {

// A byte offset into the bound array buffer, as the pointer calls take it.
const void* At(size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

void Attribute(GLuint slot, GLint size, GLsizei stride, size_t offset) {
    glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride, At(offset));
    glEnableVertexAttribArray(slot);
}

}  // namespace

// Keeps a pointer to the programs, so they must outlive the frame's Draw. Clearing the vectors
// keeps their memory, which spares a usual frame new allocations.
void CommandBatch::BeginFrame(const ShaderPrograms& programs, GLuint programInUse) {
    programs_ = &programs;
    records_.clear();
    plain_.queued.clear();
    tint_.queued.clear();
    flat_.queued.clear();
    bump_.queued.clear();
    lines_.queued.clear();
    // Whatever ran since the last frame (uploads, the editor's panels) may have left other
    // state, so the state the caches describe is set, not assumed.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blendMode_ = 1;
    glUseProgram(programInUse);
    programInUse_ = programInUse;
    // Counts down so that unit 0 is the active one afterwards.
    for (int unit = kMaxBatchUnits - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        bound_[unit] = 0;
    }
    drawCalls = 0;
}

// Touches only the cache, not GL: the next use of a nonzero texture binds it afresh.
void CommandBatch::ForgetTextures() {
    std::fill(std::begin(bound_), std::end(bound_), 0);
}

void CommandBatch::ForgetTexture(GLuint name) {
    for (GLuint& b : bound_) {
        if (b == name) b = 0;
    }
    texelSizes_.erase(name);
}

void CommandBatch::RememberTextureSize(GLuint name, int width, int height) {
    if (name == 0 || width <= 0 || height <= 0) return;
    texelSizes_[name] = {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)};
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
    // The active unit has moved only if something was unbound, so only then is it set back.
    if (switched) glActiveTexture(GL_TEXTURE0);
}

void CommandBatch::ReleaseBuffers() {
    for (GLuint& b : buffers_) {
        if (b && glIsBuffer(b)) glDeleteBuffers(1, &b);
        b = 0;
    }
    plain_.capacity = tint_.capacity = flat_.capacity = bump_.capacity = lines_.capacity = 0;
}

CommandBatch::Stream CommandBatch::StreamOf(const Record& r) {
    // Tested before the program, because untextured commands all get the Flat program: lines would
    // otherwise land among the flat quads and break their grouping by four vertices.
    if (r.lines) return kLines;
    switch (r.program) {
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

namespace {

template <class V>
void Queue(const DrawCommand& c, std::vector<V>& stream, uint32_t& first, uint32_t& count) {
    // The range is measured around the append, so a command without geometry, such as a text with
    // no columns, gets a count of 0 and Draw skips it.
    first = static_cast<uint32_t>(stream.size());
    AppendGeometry(c, stream);
    count = static_cast<uint32_t>(stream.size()) - first;
}

// Copies a command's segments to the end of the drawing-order stream.
template <class V>
void Copy(V* drawn, uint32_t& count, const std::vector<V>& queued, uint32_t first, uint32_t n) {
    std::copy(queued.begin() + first, queued.begin() + first + n, drawn + count);
    count += n;
}

// Copies a command's quads to the end of the drawing-order stream as triangle lists, corners
// a b c d as a b c a c d: six vertices in a row make one quad, so the rasterizer can tell the
// quads that are screen-aligned rectangles and fill them without edge tests. `set` finishes
// each vertex (the texture unit).
template <class V, class Set>
void Triangles(V* drawn, uint32_t& count, const std::vector<V>& queued, uint32_t first, uint32_t n,
               Set set) {
    V* at = drawn + count;
    const V* q = queued.data() + first;
    for (uint32_t i = 0; i + 3 < n; i += 4, q += 4, at += 6) {
        at[0] = q[0];
        at[1] = q[1];
        at[2] = q[2];
        at[3] = q[0];
        at[4] = q[2];
        at[5] = q[3];
        for (int k = 0; k < 6; ++k)
            set(at[k]);
    }
    count += n / 4 * 6;
}

template <class V>
void Triangles(V* drawn, uint32_t& count, const std::vector<V>& queued, uint32_t first,
               uint32_t n) {
    Triangles(drawn, count, queued, first, n, [](V&) {});
}

// Copies a command's quads as they are, for runs drawn as GL quads: llvmpipe splits each into
// the same two triangles a b c and a c d, from four vertices in place of six, unless the
// program passes a value unchanged across a triangle (then it splits them otherwise).
template <class V>
void Quads(V* drawn, uint32_t& count, const std::vector<V>& queued, uint32_t first, uint32_t n) {
    std::copy(queued.begin() + first, queued.begin() + first + n, drawn + count);
    count += n;
}

template <class V>
void TrianglesWithUnit(V* drawn, uint32_t& count, const std::vector<V>& queued, uint32_t first,
                       uint32_t n, int unit) {
    const float u = static_cast<float>(unit);
    Triangles(drawn, count, queued, first, n, [u](V& v) { v.unit = u; });
}

}  // namespace

void CommandBatch::Add(const DrawCommand& command) {
    DrawCommand inset;
    const DrawCommand& c = WithGlyphInset(command, inset);
    Record r;
    r.program = ProgramFor(c);
    r.lines = IsLineLike(c);
    r.additive = c.additive;
    r.wrap = c.wrap;
    r.texture = c.kind == kTexturedQuad ? c.texture : 0;
    r.bump = r.program == ProgramKind::Bump ? c.bumpTexture : 0;
    switch (StreamOf(r)) {
        case kPlain:
            Queue(c, plain_.queued, r.first, r.count);
            break;
        case kTint:
            Queue(c, tint_.queued, r.first, r.count);
            break;
        case kBump:
            Queue(c, bump_.queued, r.first, r.count);
            break;
        case kLines:
            Queue(c, lines_.queued, r.first, r.count);
            break;
        default:
            Queue(c, flat_.queued, r.first, r.count);
            break;
    }
    records_.push_back(r);
}

const DrawCommand& CommandBatch::WithGlyphInset(const DrawCommand& c, DrawCommand& copy) const {
    if (!c.text || c.kind != kTexturedQuad) return c;
    const auto found = texelSizes_.find(c.texture);
    if (found == texelSizes_.end()) return c;
    copy = c;
    copy.glyphInsetU = 0.5f * found->second.u;
    copy.glyphInsetV = 0.5f * found->second.v;
    return copy;
}

// Opens a run at the current end of its stream. It must therefore come before the run's first
// vertices are placed, or they would lie outside the range that is drawn.
void CommandBatch::StartRun(const Record& r) {
    Run run{};
    run.stream = StreamOf(r);
    switch (run.stream) {
        case kPlain:
            run.first = plain_.count;
            break;
        case kTint:
            run.first = tint_.count;
            break;
        case kBump:
            run.first = bump_.count;
            break;
        case kLines:
            run.first = lines_.count;
            break;
        default:
            run.first = flat_.count;
            break;
    }
    run.program = r.program;
    run.lines = r.lines;
    run.additive = r.additive;
    // Without batching each run is closed from the start, which makes UnitFor open a new one for
    // each command.
    run.sealed = !batching;
    // A flat run keeps zero textures, and a textured run starts with its first texture on unit 0.
    if (r.program != ProgramKind::Flat) {
        run.textures = 1;
        run.texture[0] = r.texture;
        run.wrap[0] = r.wrap;
        run.bump = r.bump;
    }
    runs_.push_back(run);
}

// Finds the texture unit for a command in the last run, or opens a new run when the command
// doesn't fit. Only the last run is considered, since joining an earlier one would change the
// drawing order. With a limit of two units, textures A, B, A give units 0, 1, 0 in one run; a
// third texture C then starts the next run at unit 0.
int CommandBatch::UnitFor(const Record& r) {
    if (!runs_.empty() && batching && !runs_.back().sealed) {
        Run& run = runs_.back();
        if (run.program == r.program && run.lines == r.lines && run.additive == r.additive) {
            if (r.program == ProgramKind::Flat) return 0;
            if (r.program == ProgramKind::Bump) {
                // The bump texture takes unit 1, so a bump run can hold just one pair of textures.
                if (run.texture[0] == r.texture && run.wrap[0] == r.wrap && run.bump == r.bump) {
                    return 0;
                }
            } else {
                // Neighbours often share their texture.
                if (r.texture == lastTexture_ && lastUnit_ >= 0 && lastUnit_ < run.textures &&
                    run.texture[lastUnit_] == r.texture && run.wrap[lastUnit_] == r.wrap) {
                    return lastUnit_;
                }
                // The limit must not exceed kMaxBatchUnits, the size of the run's texture and wrap
                // arrays.
                const int limit = programs_->units;
                int unit = 0;
                while (unit < run.textures && run.texture[unit] != r.texture)
                    ++unit;
                // One texture has one wrap mode at a time.
                if (unit < run.textures && run.wrap[unit] == r.wrap) return Remember(r, unit);
                // A texture found with the other wrap mode fails this test too, as the search
                // stopped before the end, and it falls through to a new run.
                if (unit == run.textures && unit < limit) {
                    run.texture[unit] = r.texture;
                    run.wrap[unit] = r.wrap;
                    ++run.textures;
                    return Remember(r, unit);
                }
            }
        }
    }
    StartRun(r);
    return Remember(r, 0);
}

int CommandBatch::Remember(const Record& r, int unit) {
    lastTexture_ = r.texture;
    lastUnit_ = unit;
    return unit;
}

void CommandBatch::Place(const Record& r, int unit) {
    if (runs_.back().quads) {
        PlaceQuads(r);
        return;
    }
    switch (StreamOf(r)) {
        case kPlain:
            TrianglesWithUnit(plain_.drawn, plain_.count, plain_.queued, r.first, r.count, unit);
            break;
        case kTint:
            TrianglesWithUnit(tint_.drawn, tint_.count, tint_.queued, r.first, r.count, unit);
            break;
        case kBump:
            Triangles(bump_.drawn, bump_.count, bump_.queued, r.first, r.count);
            break;
        case kLines:
            Copy(lines_.drawn, lines_.count, lines_.queued, r.first, r.count);
            runs_.back().count += r.count;
            return;
        default:
            Triangles(flat_.drawn, flat_.count, flat_.queued, r.first, r.count);
            break;
    }
    runs_.back().count += r.count / 4 * 6;
}

// The quads of a run of one texture, which samples unit 0 whatever the vertices name.
void CommandBatch::PlaceQuads(const Record& r) {
    switch (StreamOf(r)) {
        case kPlain:
            Quads(plain_.drawn, plain_.count, plain_.queued, r.first, r.count);
            break;
        case kTint:
            Quads(tint_.drawn, tint_.count, tint_.queued, r.first, r.count);
            break;
        case kBump:
            Quads(bump_.drawn, bump_.count, bump_.queued, r.first, r.count);
            break;
        default:
            Quads(flat_.drawn, flat_.count, flat_.queued, r.first, r.count);
            break;
    }
    runs_.back().count += r.count;
}

// The quads of order[begin, end), all of one state: commands that follow each other in the
// stream as well (queued in drawing order) go in one copy.
void CommandBatch::PlaceQuadSpans(const std::vector<uint32_t>& order, size_t begin, size_t end) {
    Record span = records_[order[begin]];
    for (size_t i = begin + 1; i < end; ++i) {
        const Record& r = records_[order[i]];
        if (r.first == span.first + span.count) {
            span.count += r.count;
            continue;
        }
        if (span.count != 0) PlaceQuads(span);
        span = r;
    }
    if (span.count != 0) PlaceQuads(span);
}

bool CommandBatch::SameState(const Record& a, const Record& b) {
    return a.program == b.program && a.lines == b.lines && a.additive == b.additive &&
           a.wrap == b.wrap && a.texture == b.texture && a.bump == b.bump;
}

void CommandBatch::Draw(const std::vector<uint32_t>& order) {
    if (!programs_) return;
    runs_.clear();
    lastUnit_ = -1;
    MapStreams();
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
            runs_.back().quads = !first.lines;
            if (runs_.back().quads) {
                PlaceQuadSpans(order, i, end);
                i = end;
                continue;
            }
        }
        for (; i < end; ++i) {
            const Record& r = records_[order[i]];
            if (r.count != 0) Place(r, alone ? 0 : UnitFor(r));
        }
    }
    records_.clear();
    UnmapStreams();
    if (runs_.empty()) return;
    pointed_ = kStreams;
    for (const Run& run : runs_) {
        if (run.count != 0) DrawRun(run);
    }
    UseLineView(false);
    Unpoint();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

template <class V>
void CommandBatch::Map(Streams<V>& s, GLuint buffer) {
    s.count = 0;
    s.mapped = false;
    s.drawn = nullptr;
    if (s.queued.empty()) return;
    // Quads go out as two triangles of three vertices each.
    const size_t vertices = s.quads ? s.queued.size() / 4 * 6 : s.queued.size();
    const size_t bytes = vertices * sizeof(V);
    if (GLEW_ARB_map_buffer_range) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // The store only grows, so a frame of the usual size writes into the pages it had
        // (a new store every frame costs the driver a fresh allocation).
        if (bytes > s.capacity) {
            s.capacity = std::max(bytes, 2 * s.capacity);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.capacity), nullptr,
                         GL_STREAM_DRAW);
        }
        s.drawn =
            static_cast<V*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                             GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        s.mapped = s.drawn != nullptr;
        if (s.mapped) return;
    }
    s.unmapped.resize(vertices);
    s.drawn = s.unmapped.data();
}

template <class V>
void CommandBatch::Unmap(Streams<V>& s, GLuint buffer) {
    if (!s.drawn) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (s.mapped) {
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        // Uploads the vertices that were placed, which are fewer than those queued when the order
        // left commands out.
        const size_t bytes = s.count * sizeof(V);
        if (bytes > s.capacity) {
            s.capacity = bytes;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), s.drawn, GL_STREAM_DRAW);
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), s.drawn);
        }
    }
    s.drawn = nullptr;
}

void CommandBatch::MapStreams() {
    // All the stream buffers are made in one call, so the first one stands for the rest. Their
    // positions in the array are the Stream values.
    if (buffers_[0] == 0) glGenBuffers(kStreams, buffers_);
    Map(plain_, buffers_[kPlain]);
    Map(tint_, buffers_[kTint]);
    Map(flat_, buffers_[kFlat]);
    Map(bump_, buffers_[kBump]);
    Map(lines_, buffers_[kLines]);
}

void CommandBatch::UnmapStreams() {
    Unmap(plain_, buffers_[kPlain]);
    Unmap(tint_, buffers_[kTint]);
    Unmap(flat_, buffers_[kFlat]);
    Unmap(bump_, buffers_[kBump]);
    Unmap(lines_, buffers_[kLines]);
}

GLuint CommandBatch::ProgramName(const Run& run) const {
    // One texture needs no choice of unit in the shader, so the simpler program serves; from two
    // textures on, the program that reads the unit of each vertex is needed.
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
    // The wrap mode belongs to the texture and not to the unit. It is set even when the bind was
    // skipped, because an earlier run may have used the same texture with the other mode. The unit
    // is made active first for the same reason: these calls act on the active unit.
    const GLint mode = wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// Brings blending, program and textures to what the run needs, skipping the calls whose cached
// value already fits. Flat runs stop after the program, and the textures of earlier runs stay
// bound.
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
    // Every sampler of the unit programs gets a texture: with an empty unit among them, llvmpipe
    // filters the others a little differently from the one-texture programs.
    if (run.textures > 1) {
        for (int unit = kMaxBatchUnits - 1; unit >= run.textures; --unit) {
            if (bound_[unit] != run.texture[0]) {
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, run.texture[0]);
                bound_[unit] = run.texture[0];
            }
        }
    }
    // Unit 0 last, so that it is the active unit afterwards.
    for (int unit = run.textures - 1; unit >= 0; --unit)
        BindTexture(unit, run.texture[unit], run.wrap[unit]);
}

// Points GL at a stream's buffer and layout. The attribute slots are fixed at link time, so one
// layout serves every program that draws from the stream; the pointers stay set while the
// following runs draw from the same stream.
void CommandBatch::Point(Stream stream) {
    if (stream == pointed_) return;
    if (pointed_ != kStreams) Unpoint();
    pointed_ = stream;
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[stream]);
    switch (stream) {
        case kPlain: {
            constexpr GLsizei s = sizeof(PlainVertex);
            glVertexPointer(2, GL_FLOAT, s, At(offsetof(PlainVertex, x)));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s, At(offsetof(PlainVertex, u)));
            Attribute(kUnitSlot, 1, s, offsetof(PlainVertex, unit));
            break;
        }
        case kTint: {
            constexpr GLsizei s = sizeof(TintVertex);
            glVertexPointer(2, GL_FLOAT, s, At(offsetof(TintVertex, x)));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s, At(offsetof(TintVertex, u)));
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, s, At(offsetof(TintVertex, r)));
            Attribute(kUnitSlot, 1, s, offsetof(TintVertex, unit));
            Attribute(kAlphaSlot, 1, s, offsetof(TintVertex, alpha));
            break;
        }
        case kBump: {
            constexpr GLsizei s = sizeof(BumpVertex);
            glVertexPointer(2, GL_FLOAT, s, At(offsetof(BumpVertex, x)));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s, At(offsetof(BumpVertex, u)));
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, s, At(offsetof(BumpVertex, r)));
            Attribute(kAlphaSlot, 1, s, offsetof(BumpVertex, alpha));
            Attribute(kTangentSlot, 2, s, offsetof(BumpVertex, tangent));
            Attribute(kBinormalSlot, 2, s, offsetof(BumpVertex, binormal));
            Attribute(kLightSlot, 3, s, offsetof(BumpVertex, light));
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

void CommandBatch::Unpoint() {
    for (GLuint slot : {kAlphaSlot, kUnitSlot, kLightSlot, kTangentSlot, kBinormalSlot})
        glDisableVertexAttribArray(slot);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    pointed_ = kStreams;
}

void CommandBatch::UseLineView(bool lines) {
    if (!view_.margin || lines == lineView_) return;
    lines ? view_.ApplyLines() : view_.ApplyFilled();
    lineView_ = lines;
}

void CommandBatch::DrawRun(const Run& run) {
    UseLineView(run.lines);
    Apply(run);
    Point(run.stream);
    glDrawArrays(run.lines   ? GL_LINES
                 : run.quads ? GL_QUADS
                             : GL_TRIANGLES,
                 static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++drawCalls;
}

}  // namespace Orvane
