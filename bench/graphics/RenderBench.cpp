// CPU time per frame and draw calls for sprite-heavy frames. Needs a display: run under
// xvfb-run. Arguments: sprites, textures, depth layers (0: every sprite its own depth).
#include <GL/glew.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "graphics/CommandGeometry.h"
#include "graphics/DrawOrder.h"
#include "graphics/Graphics.h"

namespace {

// Opens the window once per process: the static flag lets later benchmarks reuse it. After a
// failure the flag stays false, so the next call tries again.
bool OpenWindow() {
    static bool open = false;
    if (open) return true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    // SDL reads the GL attributes when the video mode is set, so this has to come before
    // SDL_SetVideoMode.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    open = SDL_SetVideoMode(1280, 720, 32, SDL_OPENGL) != nullptr;
    if (!open) std::fprintf(stderr, "bench: %s\n", SDL_GetError());
    return open;
}

// Makes a 32 x 32 opaque texture of one colour and returns its GL name. The masks put red in the
// lowest byte, so on a little-endian machine the bytes lie as red, green, blue, alpha; a shade of
// 30 gives (30, 225, 128, 255).
unsigned SolidTexture(Orvane::Graphics& g, uint8_t shade) {
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    auto* p = static_cast<uint8_t*>(s->pixels);
    // A row is 32 * 4 = 128 bytes without padding, so a single index can walk the whole image.
    for (int i = 0; i < 32 * 32; ++i) {
        p[i * 4] = shade;
        p[i * 4 + 1] = 255 - shade;
        p[i * 4 + 2] = 128;
        p[i * 4 + 3] = 255;
    }
    const unsigned name = g.CreateTexture(s, false);
    SDL_FreeSurface(s);
    return name;
}

void Sprites(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const int textureCount = static_cast<int>(state.range(1));
    const int layers = static_cast<int>(state.range(2));
    Orvane::Graphics graphics;
    graphics.Init();
    // The shade i * 30 has to fit in a byte: eight textures reach 210, and a tenth would wrap
    // round.
    std::vector<unsigned> textures;
    for (int i = 0; i < textureCount; ++i)
        textures.push_back(SolidTexture(graphics, i * 30));

    // The fixed seed gives the same scene in every run, so that timings can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 1240), y(0, 680), angle(0, 360);
    // Sized once and never grown afterwards, since the queue holds pointers to its elements.
    std::vector<DrawCommand> commands(count);
    for (int i = 0; i < count; ++i) {
        DrawCommand& c = commands[i];
        c.kind = kTexturedQuad;
        c.x = x(random);
        c.y = y(random);
        // With 4 layers, sprites 0, 4 and 8 share depth 0, and sprites 1, 5 and 9 share depth 1.
        // With 0 layers, each sprite's index is its depth, which leaves no equal depths to group
        // by texture.
        c.z = layers ? static_cast<float>(i % layers) : static_cast<float>(i);
        c.width = c.height = 32;
        c.pivotX = c.pivotY = 16;
        c.rotation = angle(random);
        c.texture = textures[random() % textures.size()];
    }
    for (auto _ : state) {
        for (DrawCommand& c : commands)
            graphics.queue.push_back(&c);
        graphics.DrawFrame();
        glFinish();
    }
    state.counters["draw_calls"] = graphics.drawCalls;
}

// CPU time is the benchmark's own measure (this thread); glFinish keeps GL work from piling up.
BENCHMARK(Sprites)
    ->ArgNames({"sprites", "textures", "layers"})
    ->ArgsProduct({{1000, 10000}, {1, 8}, {4, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The renderer's own share of a frame: sorting the queue and building the vertices, no GL.
void SortAndGeometry(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 1240), angle(0, 360);
    std::vector<DrawCommand> commands(count);
    for (int i = 0; i < count; ++i) {
        commands[i].kind = kTexturedQuad;
        commands[i].x = x(random);
        commands[i].z = static_cast<float>(i % 4);
        commands[i].width = commands[i].height = 32;
        commands[i].rotation = angle(random);
        // Only numbers from 1 to 8 for telling textures apart; no GL call is made here, so they
        // need not exist.
        commands[i].texture = 1 + random() % 8;
    }
    // Kept outside the loop so that clear() leaves their capacity in place and later passes don't
    // measure the vectors growing again.
    std::vector<DrawCommand*> queue;
    Orvane::DrawOrder order;
    std::vector<Orvane::PlainVertex> vertices;
    for (auto _ : state) {
        queue.clear();
        for (DrawCommand& c : commands)
            queue.push_back(&c);
        // Begin gets the queue's size, then every command is added, and Sorted() is asked for only
        // after the last one. The vertices are built in queue order, not in sorted order.
        order.Begin(queue.size());
        vertices.clear();
        for (const DrawCommand* c : queue) {
            order.Add(*c);
            Orvane::AppendGeometry(*c, vertices);
        }
        // Calling Sorted() inside the loop keeps its work in the measurement, and DoNotOptimize
        // keeps the compiler from dropping results that nobody reads.
        benchmark::DoNotOptimize(order.Sorted().data());
        benchmark::DoNotOptimize(vertices.data());
    }
}

BENCHMARK(SortAndGeometry)
    ->ArgName("sprites")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// The sort alone, over commands scattered through the heap as components hold them.
void SortQueue(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int layers = static_cast<int>(state.range(1));
    std::mt19937 random(7);
    std::vector<std::unique_ptr<DrawCommand>> commands;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<DrawCommand>();
        c->kind = kTexturedQuad;
        // With 0 layers the depth is a 32-bit random number turned into a float. A float keeps 24
        // significant bits, so the depths are nearly all different, though a few may coincide.
        c->z = layers ? static_cast<float>(random() % layers) : static_cast<float>(random());
        c->texture = 1 + random() % 8;
        commands.push_back(std::move(c));
    }
    // Breaks the link between the order of allocation and the order in the queue, so that walking
    // the queue jumps about in memory.
    std::shuffle(commands.begin(), commands.end(), random);
    std::vector<DrawCommand*> queue;
    Orvane::DrawOrder order;
    for (auto _ : state) {
        // Sort reorders the queue in place, so it is refilled in the shuffled order each time;
        // otherwise every pass after the first would sort sorted input. The refill is part of the
        // measured time.
        queue.clear();
        for (auto& c : commands)
            queue.push_back(c.get());
        order.Sort(queue);
        benchmark::DoNotOptimize(queue.data());
    }
}

BENCHMARK(SortQueue)
    ->ArgNames({"commands", "layers"})
    ->ArgsProduct({{10000, 50000}, {4, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
