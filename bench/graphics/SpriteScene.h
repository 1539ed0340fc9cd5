#pragma once
// The scene every sprite loop of the graphics benchmarks draws: moving 16 x 16 sprites over 8
// textures in depth layers, every frame fully re-submitted, on one 1280 x 720 SDL window whose
// GL context the engine's renderer set up.
#include <GL/glew.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "graphics/Graphics.h"

namespace bench {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kTextures = 8;
constexpr int kSize = 16;

// One GL context for every sprite benchmark, set up by the engine's renderer, on a window with
// the game's own pixel format (SDL's default adds a depth buffer the game does not have).
inline Orvane::Graphics* Renderer() {
    static std::unique_ptr<Orvane::Graphics> graphics;
    if (graphics) return graphics.get();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 0);
    if (!SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL)) {
        std::fprintf(stderr, "bench: %s\n", SDL_GetError());
        return nullptr;
    }
    graphics = std::make_unique<Orvane::Graphics>();
    graphics->Init();
    return graphics.get();
}

// A premultiplied 16 x 16 RGBA image: a coloured disc on a clear ground, so blending matters.
inline std::vector<uint8_t> DiscPixels(int index) {
    std::vector<uint8_t> p(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = x - 7.5f, dy = y - 7.5f;
            const int a = dx * dx + dy * dy < 56 ? 255 : 0;
            uint8_t* q = &p[static_cast<size_t>(y * kSize + x) * 4];
            q[0] = static_cast<uint8_t>((index * 37 % 256) * a / 255);
            q[1] = static_cast<uint8_t>((255 - index * 29 % 256) * a / 255);
            q[2] = static_cast<uint8_t>((64 + index * 53 % 192) * a / 255);
            q[3] = static_cast<uint8_t>(a);
        }
    }
    return p;
}

inline unsigned DiscTexture(Orvane::Graphics& g, int index) {
    std::vector<uint8_t> pixels = DiscPixels(index);
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixels.data(), kSize, kSize, 32, kSize * 4, 0xFF,
                                              0xFF00, 0xFF0000, 0xFF000000);
    const unsigned name = g.CreateTexture(s, false);
    SDL_FreeSurface(s);
    return name;
}

struct Mover {
    float x, y, vx, vy;
    int texture;  // index into the scene's textures
    int layer;    // 0 is drawn first (furthest back)
};

// The sprites in the engine's drawing order: far to near, and within a layer by texture, the
// later made (the larger GL name) first. The same sequence of frames for every loop.
class Scene {
public:
    Scene(int count, int layers) : layers_(layers ? layers : count) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, kWidth - kSize), y(0, kHeight - kSize),
            speed(-2, 2);
        for (int i = 0; i < count; ++i) {
            const int layer = layers ? i * layers / count : i;
            movers.push_back({x(random), y(random), speed(random), speed(random),
                              static_cast<int>(random() % kTextures), layer});
        }
        std::stable_sort(movers.begin(), movers.end(), [](const Mover& a, const Mover& b) {
            return a.layer != b.layer ? a.layer < b.layer : a.texture > b.texture;
        });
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

    std::vector<Mover> movers;

private:
    int layers_;
};

// The engine's side: one command per sprite, queued every frame.
class EngineSprites {
public:
    EngineSprites(Orvane::Graphics& g, const Scene& scene) : g_(g) {
        for (int i = 0; i < kTextures; ++i)
            textures_.push_back(DiscTexture(g, i));
        commands_.resize(scene.movers.size());
        for (size_t i = 0; i < commands_.size(); ++i) {
            DrawCommand& c = commands_[i];
            c.kind = kTexturedQuad;
            c.width = c.height = kSize;
            c.texture = textures_[scene.movers[i].texture];
            c.z = static_cast<float>(scene.Layers() - scene.movers[i].layer);
        }
    }
    ~EngineSprites() {
        for (unsigned t : textures_)
            g_.DeleteTexture(t);
    }
    const std::vector<unsigned>& Textures() const { return textures_; }

    // Everything of a frame but the swap.
    void Draw(const Scene& scene) {
        for (size_t i = 0; i < commands_.size(); ++i) {
            commands_[i].x = scene.movers[i].x;
            commands_[i].y = scene.movers[i].y;
            g_.queue.push_back(&commands_[i]);
        }
        g_.DrawFrame();
    }
    void Frame(const Scene& scene) {
        Draw(scene);
        SDL_GL_SwapBuffers();
        glFinish();
    }
    int DrawCalls() const { return g_.drawCalls; }

private:
    Orvane::Graphics& g_;
    std::vector<unsigned> textures_;
    std::vector<DrawCommand> commands_;
};

inline void ReportFps(benchmark::State& state, int drawCalls) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = drawCalls;
}

}  // namespace bench
