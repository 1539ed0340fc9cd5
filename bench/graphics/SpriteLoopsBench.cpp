// Frames per second of moving 16 x 16 sprites over 8 textures, every frame fully re-submitted,
// drawn three ways on the same window: the engine's queue, a hand-made loop with one draw call
// per sprite, and a hand-made loop with one vertex array per texture and depth layer (the
// fastest way to draw such a scene by hand when the layers are few). Needs a display: run under
// xvfb-run. Arguments: sprites, depth layers (0: every sprite at its own depth).
#include <GL/glew.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "graphics/Graphics.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kTextures = 8;
constexpr float kSize = 16;

// One GL context for every benchmark of this file, set up by the engine's renderer.
Orvane::Graphics* Renderer() {
    static std::unique_ptr<Orvane::Graphics> graphics;
    if (graphics) return graphics.get();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL)) {
        std::fprintf(stderr, "bench: %s\n", SDL_GetError());
        return nullptr;
    }
    graphics = std::make_unique<Orvane::Graphics>();
    graphics->Init();
    return graphics.get();
}

// A premultiplied 16 x 16 image: a coloured disc on a clear ground, so blending matters.
unsigned DiscTexture(Orvane::Graphics& g, int index) {
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const float dx = x - 7.5f, dy = y - 7.5f;
            const uint8_t a = dx * dx + dy * dy < 56 ? 255 : 0;
            uint8_t* q = p + y * s->pitch + x * 4;
            q[0] = static_cast<uint8_t>((index * 37 % 256) * a / 255);
            q[1] = static_cast<uint8_t>((255 - index * 29 % 256) * a / 255);
            q[2] = static_cast<uint8_t>((64 + index * 53 % 192) * a / 255);
            q[3] = a;
        }
    }
    const unsigned name = g.CreateTexture(s, false);
    SDL_FreeSurface(s);
    return name;
}

struct Mover {
    float x, y, vx, vy;
    int texture;  // index into the scene's textures
    int layer;    // 0 is drawn first (furthest back)
};

// The same scene for every loop: sprites in drawing order, far to near.
class Scene {
public:
    Scene(Orvane::Graphics& g, int count, int layers) : layers_(layers ? layers : count) {
        for (int i = 0; i < kTextures; ++i)
            textures.push_back(DiscTexture(g, i));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, kWidth - kSize), y(0, kHeight - kSize),
            speed(-2, 2);
        for (int i = 0; i < count; ++i) {
            const int layer = layers ? i * layers / count : i;
            movers.push_back({x(random), y(random), speed(random), speed(random),
                              static_cast<int>(random() % kTextures), layer});
        }
    }
    ~Scene() {
        for (unsigned t : textures)
            glDeleteTextures(1, &t);
    }
    int Layers() const { return layers_; }

    void Move() {
        for (Mover& m : movers) {
            m.x += m.vx;
            m.y += m.vy;
            if (m.x < 0 || m.x > kWidth - kSize) m.vx = -m.vx;
            if (m.y < 0 || m.y > kHeight - kSize) m.vy = -m.vy;
        }
    }

    std::vector<unsigned> textures;
    std::vector<Mover> movers;

private:
    int layers_;
};

void EndFrame() {
    SDL_GL_SwapBuffers();
    glFinish();
}

void Report(benchmark::State& state, int drawCalls) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = drawCalls;
}

// The engine: one command per sprite, queued every frame.
void Engine(benchmark::State& state) {
    Orvane::Graphics* g = Renderer();
    if (!g) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene scene(*g, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<DrawCommand> commands(scene.movers.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        DrawCommand& c = commands[i];
        c.kind = kTexturedQuad;
        c.width = c.height = kSize;
        c.texture = scene.textures[scene.movers[i].texture];
        c.z = static_cast<float>(scene.Layers() - scene.movers[i].layer);
    }
    for (auto _ : state) {
        scene.Move();
        for (size_t i = 0; i < commands.size(); ++i) {
            commands[i].x = scene.movers[i].x;
            commands[i].y = scene.movers[i].y;
            g->queue.push_back(&commands[i]);
        }
        g->Render();
        glFinish();
    }
    Report(state, g->drawCalls);
}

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
    EndFrame();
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
    Scene scene(*g, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int calls = 0;
    for (auto _ : state) {
        scene.Move();
        BeginHandMadeFrame();
        unsigned bound = 0;
        calls = 0;
        LoopVertex quad[4];
        for (const Mover& m : scene.movers) {
            const unsigned texture = scene.textures[m.texture];
            if (texture != bound) glBindTexture(GL_TEXTURE_2D, bound = texture);
            Corners(m, quad);
            Point(quad);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
            ++calls;
        }
        EndHandMadeFrame();
    }
    Report(state, calls);
}

// One vertex array per texture and layer, refilled every frame, drawn layer by layer.
void VertexArrayPerTextureAndLayer(benchmark::State& state) {
    Orvane::Graphics* g = Renderer();
    if (!g) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene scene(*g, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
            glBindTexture(GL_TEXTURE_2D, scene.textures[i % kTextures]);
            Point(arrays[i].data());
            glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(arrays[i].size()));
            ++calls;
        }
        EndHandMadeFrame();
    }
    Report(state, calls);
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
