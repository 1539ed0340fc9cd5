// Frames per second of moving 16 x 16 sprites over 8 textures, every frame fully re-submitted,
// drawn three ways on the same window: the engine's queue, a hand-made loop with one draw call
// per sprite, and a hand-made loop with one vertex array per texture and depth layer (the
// fastest way to draw such a scene by hand when the layers are few). Needs a display: run under
// xvfb-run. Arguments: sprites, depth layers (0: every sprite at its own depth).
#include "SpriteScene.h"

namespace {

using bench::kSize;
using bench::kTextures;
using bench::Mover;
using bench::Renderer;
using bench::ReportFps;
using bench::Scene;

// The engine: one command per sprite, queued every frame.
void Engine(benchmark::State& state) {
    Orvane::Graphics* g = Renderer();
    if (!g) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bench::EngineSprites engine(*g, scene);
    for (auto _ : state) {
        scene.Move();
        engine.Frame(scene);
    }
    ReportFps(state, engine.DrawCalls());
}

// The textures of the hand-made loops, the engine's images uploaded through its renderer.
class HandMadeTextures {
public:
    explicit HandMadeTextures(Orvane::Graphics& g) : g_(g) {
        for (int i = 0; i < kTextures; ++i)
            names.push_back(bench::DiscTexture(g, i));
    }
    ~HandMadeTextures() {
        for (unsigned t : names)
            g_.DeleteTexture(t);
    }
    std::vector<unsigned> names;

private:
    Orvane::Graphics& g_;
};

// Fixed-function state of the hand-made loops: textured, colour modulated, premultiplied.
void BeginHandMadeFrame() {
    glUseProgram(0);
    glClearColor(0.2f, 0.2f, 0.2f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

void EndHandMadeFrame() {
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    SDL_GL_SwapBuffers();
    glFinish();
}

// A sprite library's vertex: position, packed colour, texture coordinate.
struct LoopVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

void Corners(const Mover& m, LoopVertex* out) {
    const float x0 = m.x, y0 = m.y, x1 = m.x + kSize, y1 = m.y + kSize;
    out[0] = {x0, y0, 255, 255, 255, 255, 0, 0};
    out[1] = {x1, y0, 255, 255, 255, 255, 1, 0};
    out[2] = {x1, y1, 255, 255, 255, 255, 1, 1};
    out[3] = {x0, y1, 255, 255, 255, 255, 0, 1};
}

void Point(const LoopVertex* v) {
    glVertexPointer(2, GL_FLOAT, sizeof(LoopVertex), &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(LoopVertex), &v->r);
    glTexCoordPointer(2, GL_FLOAT, sizeof(LoopVertex), &v->u);
}

// One draw call per sprite, in drawing order, the texture bound when it changes.
void OneDrawPerSprite(benchmark::State& state) {
    Orvane::Graphics* g = Renderer();
    if (!g) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    HandMadeTextures textures(*g);
    int calls = 0;
    for (auto _ : state) {
        scene.Move();
        BeginHandMadeFrame();
        unsigned bound = 0;
        calls = 0;
        LoopVertex quad[4];
        for (const Mover& m : scene.movers) {
            const unsigned texture = textures.names[m.texture];
            if (texture != bound) glBindTexture(GL_TEXTURE_2D, bound = texture);
            Corners(m, quad);
            Point(quad);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
            ++calls;
        }
        EndHandMadeFrame();
    }
    ReportFps(state, calls);
}

// One vertex array per texture and layer, refilled every frame, drawn layer by layer.
void VertexArrayPerTextureAndLayer(benchmark::State& state) {
    Orvane::Graphics* g = Renderer();
    if (!g) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    HandMadeTextures textures(*g);
    std::vector<std::vector<LoopVertex>> arrays(static_cast<size_t>(scene.Layers()) * kTextures);
    int calls = 0;
    for (auto _ : state) {
        scene.Move();
        for (auto& a : arrays)
            a.clear();
        for (const Mover& m : scene.movers) {
            auto& a = arrays[static_cast<size_t>(m.layer) * kTextures + m.texture];
            a.resize(a.size() + 4);
            Corners(m, &a[a.size() - 4]);
        }
        BeginHandMadeFrame();
        calls = 0;
        for (size_t i = 0; i < arrays.size(); ++i) {
            if (arrays[i].empty()) continue;
            glBindTexture(GL_TEXTURE_2D, textures.names[i % kTextures]);
            Point(arrays[i].data());
            glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(arrays[i].size()));
            ++calls;
        }
        EndHandMadeFrame();
    }
    ReportFps(state, calls);
}

// Wall-clock time: GL work runs on the driver's threads as well as this one.
BENCHMARK(Engine)
    ->ArgNames({"sprites", "layers"})
    ->ArgsProduct({{1000, 10000, 50000}, {4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(OneDrawPerSprite)
    ->ArgNames({"sprites", "layers"})
    ->ArgsProduct({{1000, 10000, 50000}, {4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// At unique depths this loop would have one array per sprite: it is measured with layers only.
BENCHMARK(VertexArrayPerTextureAndLayer)
    ->ArgNames({"sprites", "layers"})
    ->ArgsProduct({{1000, 10000, 50000}, {4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
