#pragma once
// Draws a frame's commands in few draw calls. The commands are read once, in queue order,
// into vertex streams (one lean layout per program); then, in drawing order, their vertices
// are copied into runs that share program, blend mode and primitive, each run one draw call,
// the textures of a run bound to several units with the unit chosen per vertex. The streams
// go into buffers kept from frame to frame, the quads of one-texture runs as GL quads, the
// others as triangle lists. GL state is changed only when a run needs other state.

#include <GL/glew.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/CommandGeometry.h"
#include "graphics/Shaders.h"
#include "graphics/WindowView.h"

namespace Orvane {

class CommandBatch {
public:
    bool batching = true;  // false: one draw call per command (same pixels, for comparison)
    int drawCalls = 0;     // draw calls since BeginFrame

    // The state every frame starts from: premultiplied blending, nothing bound, the given
    // program in use.
    void BeginFrame(const ShaderPrograms& programs, GLuint programInUse);
    // The frame's commands, in queue order.
    void Add(const DrawCommand& c);
    // Draws the added commands in the given order (positions in queue order).
    void Draw(const std::vector<uint32_t>& order);

    GLuint ProgramInUse() const { return programInUse_; }
    // After GL calls made outside the batch, the caches must be set to what GL holds.
    void ForgetProgram(GLuint program) { programInUse_ = program; }
    void ForgetTextures();
    // Leaves every unit with nothing bound, as the next frame's commands assume.
    void UnbindTextures();
    void ForgetTexture(GLuint name);
    // The texel size of a texture, for the glyph insets of text drawn with it.
    void RememberTextureSize(GLuint name, int width, int height);
    // The buffers belong to the context; after a mode change they are made anew.
    void ReleaseBuffers();
    // The window's views: runs of lines are drawn through its line view, the rest through its
    // filled view, which is in force between frames.
    void SetView(const WindowView& view) { view_ = view; }

private:
    enum Stream : uint8_t { kPlain, kTint, kFlat, kBump, kLines, kStreams };

    // What drawing needs of one command, gathered when it is added.
    struct Record {
        ProgramKind program;
        bool lines, additive, wrap;
        GLuint texture, bump;
        uint32_t first, count;  // vertices in the stream, in queue order
    };
    struct Run {
        Stream stream;
        ProgramKind program;
        bool lines, additive;
        int textures;  // units in use
        GLuint texture[kMaxBatchUnits];
        bool wrap[kMaxBatchUnits];
        GLuint bump;
        uint32_t first, count;  // vertices in the stream, in drawing order
        bool sealed;            // takes no more commands
        bool quads;             // drawn as GL quads (else triangle lists or lines)
    };
    // Vertices of one state in a row that are worth a draw call of their own.
    static constexpr uint32_t kAloneVertices = 256;

    static Stream StreamOf(const Record& r);
    static bool SameState(const Record& a, const Record& b);
    int UnitFor(const Record& r);
    int Remember(const Record& r, int unit);
    // Text with a texture of known size gets its glyph insets, in the given copy.
    const DrawCommand& WithGlyphInset(const DrawCommand& c, DrawCommand& copy) const;
    void StartRun(const Record& r);
    void Place(const Record& r, int unit);
    void PlaceQuads(const Record& r);
    void PlaceQuadSpans(const std::vector<uint32_t>& order, size_t begin, size_t end);
    void MapStreams();
    void UnmapStreams();
    GLuint ProgramName(const Run& run) const;
    void Apply(const Run& run);
    void BindTexture(int unit, GLuint texture, bool wrap);
    void Point(Stream stream);
    void Unpoint();
    void DrawRun(const Run& run);
    void UseLineView(bool lines);

    const ShaderPrograms* programs_ = nullptr;
    WindowView view_{};
    bool lineView_ = false;  // the line view is in force
    std::vector<Record> records_;
    // Each stream in queue order, then in drawing order: written straight into the mapped
    // buffer, or into `unmapped` when the driver can't map it.
    template <class V>
    struct Streams {
        explicit Streams(bool quadStream = true) : quads(quadStream) {}
        std::vector<V> queued;
        std::vector<V> unmapped;
        V* drawn = nullptr;
        uint32_t count = 0;  // written in drawing order
        bool mapped = false;
        size_t capacity = 0;  // bytes of the buffer's store
        bool quads;           // queued as four corners a quad, drawn as two triangles
    };
    template <class V>
    static void Map(Streams<V>& s, GLuint buffer);
    template <class V>
    static void Unmap(Streams<V>& s, GLuint buffer);
    Streams<PlainVertex> plain_;
    Streams<TintVertex> tint_;
    Streams<FlatVertex> flat_;
    Streams<BumpVertex> bump_;
    Streams<FlatVertex> lines_{false};
    std::vector<Run> runs_;
    GLuint buffers_[kStreams] = {};
    Stream pointed_ = kStreams;  // the stream the vertex pointers are set for; kStreams none
    GLuint lastTexture_ = 0;     // the texture of the last command placed, and its unit
    int lastUnit_ = -1;
    int blendMode_ = 1;  // 1 premultiplied (one, one minus source alpha), 0 additive (one, one)
    GLuint programInUse_ = 0;
    GLuint bound_[kMaxBatchUnits] = {};  // 2-D texture on each unit
    struct TexelSize {
        float u, v;
    };
    std::unordered_map<GLuint, TexelSize> texelSizes_;
};

}  // namespace Orvane
