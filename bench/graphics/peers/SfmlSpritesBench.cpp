// The sprite scene drawn with SFML 2.5 beside the engine: one sf::Sprite drawn per sprite, and
// one sf::VertexArray per texture and depth layer. SideBySide runs the three in turns on the
// same frames and reports each one's frames per second and the engine's ratios to them, so that
// load on the machine weighs on all alike. Needs a display: run under xvfb-run.
#include "../SpriteScene.h"

#include <SFML/Graphics.hpp>
#include <chrono>
#include <ctime>
#include <memory>

// Last: X11's macros would clash with SFML's names.
#include <GL/glx.h>

namespace {

using bench::kHeight;
using bench::kSize;
using bench::kTextures;
using bench::kWidth;
using bench::Scene;

// SDL 1.2 has no call to make its context current again once SFML's has been: it is noted
// when the engine's window opens and restored by hand.
struct GlxBinding {
    Display* display = nullptr;
    GLXDrawable drawable = 0;
    GLXContext context = nullptr;

    static GlxBinding Current() {
        return {glXGetCurrentDisplay(), glXGetCurrentDrawable(), glXGetCurrentContext()};
    }
    void MakeCurrent() const {
        if (display) glXMakeCurrent(display, drawable, context);
    }
};

GlxBinding& EngineBinding() {
    static GlxBinding binding = GlxBinding::Current();
    return binding;
}

Orvane::Graphics* EngineContext() {
    Orvane::Graphics* g = bench::Renderer();
    if (g) EngineBinding().MakeCurrent();
    return g;
}

// SFML's own window and context, beside the engine's.
sf::RenderWindow* SfmlWindow() {
    static std::unique_ptr<sf::RenderWindow> window;
    if (!window) {
        EngineContext();  // notes the engine's context before SFML makes its own current
        window = std::make_unique<sf::RenderWindow>(sf::VideoMode(kWidth, kHeight), "SFML",
                                                    sf::Style::Titlebar);
        window->setVerticalSyncEnabled(false);
        window->setActive(false);
        EngineBinding().MakeCurrent();
    }
    return window.get();
}

// Premultiplied images, as the engine draws them.
const sf::BlendMode kPremultiplied(sf::BlendMode::One, sf::BlendMode::OneMinusSrcAlpha);
const sf::Color kClear(51, 51, 51, 0);

class SfmlSide {
public:
    explicit SfmlSide(sf::RenderWindow& window) : window_(window) {
        window_.setActive(true);
        textures_.resize(kTextures);
        for (int i = 0; i < kTextures; ++i) {
            textures_[i].create(kSize, kSize);
            textures_[i].update(bench::DiscPixels(i).data());
            textures_[i].setSmooth(true);  // the engine filters linearly
        }
        End();
    }
    virtual ~SfmlSide() = default;
    void Begin() { window_.setActive(true); }
    void End() {
        window_.setActive(false);
        EngineBinding().MakeCurrent();
    }
    // Everything of a frame but the swap.
    virtual void Draw(const Scene& scene) = 0;
    void Frame(const Scene& scene) {
        Draw(scene);
        window_.display();
        glFinish();
    }
    int DrawCalls() const { return drawCalls_; }

protected:
    sf::RenderWindow& window_;
    std::vector<sf::Texture> textures_;
    int drawCalls_ = 0;
};

// One sf::Sprite per sprite, drawn one by one in drawing order.
class SfmlSprites : public SfmlSide {
public:
    SfmlSprites(sf::RenderWindow& window, const Scene& scene) : SfmlSide(window) {
        for (const bench::Mover& m : scene.movers)
            sprites_.emplace_back(textures_[m.texture]);
    }
    void Draw(const Scene& scene) override {
        window_.clear(kClear);
        const sf::RenderStates states(kPremultiplied);
        for (size_t i = 0; i < sprites_.size(); ++i) {
            sprites_[i].setPosition(scene.movers[i].x, scene.movers[i].y);
            window_.draw(sprites_[i], states);
        }
        drawCalls_ = static_cast<int>(sprites_.size());
    }

private:
    std::vector<sf::Sprite> sprites_;
};

// One sf::VertexArray of quads per texture and layer, refilled every frame, drawn layer by layer
// and within a layer in the scene's texture order.
class SfmlVertexArrays : public SfmlSide {
public:
    SfmlVertexArrays(sf::RenderWindow& window, const Scene& scene)
        : SfmlSide(window),
          arrays_(static_cast<size_t>(scene.Layers()) * kTextures, sf::VertexArray(sf::Quads)) {}
    void Draw(const Scene& scene) override {
        for (sf::VertexArray& a : arrays_)
            a.clear();
        const float s = kSize;
        for (const bench::Mover& m : scene.movers) {
            sf::VertexArray& a = arrays_[static_cast<size_t>(m.layer) * kTextures + m.texture];
            a.append(sf::Vertex({m.x, m.y}, {0, 0}));
            a.append(sf::Vertex({m.x + s, m.y}, {s, 0}));
            a.append(sf::Vertex({m.x + s, m.y + s}, {s, s}));
            a.append(sf::Vertex({m.x, m.y + s}, {0, s}));
        }
        window_.clear(kClear);
        drawCalls_ = 0;
        for (size_t layer = 0; layer < arrays_.size() / kTextures; ++layer) {
            for (int t = kTextures - 1; t >= 0; --t) {
                const sf::VertexArray& a = arrays_[layer * kTextures + t];
                if (a.getVertexCount() == 0) continue;
                window_.draw(a, sf::RenderStates(kPremultiplied, sf::Transform::Identity,
                                                 &textures_[t], nullptr));
                ++drawCalls_;
            }
        }
    }

private:
    std::vector<sf::VertexArray> arrays_;
};

// The frame as it stands in the back buffer of the current context.
std::vector<uint8_t> ReadFrame() {
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        // The clear alpha differs by window; colours are what is compared.
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    }
    return n;
}

// One SFML side alone, frame after frame.
template <class Side>
void SfmlAlone(benchmark::State& state) {
    if (!EngineContext()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Side side(*SfmlWindow(), scene);
    side.Begin();
    for (auto _ : state) {
        scene.Move();
        side.Frame(scene);
    }
    side.End();
    bench::ReportFps(state, side.DrawCalls());
}

void SfmlSpritesAlone(benchmark::State& state) {
    SfmlAlone<SfmlSprites>(state);
}
void SfmlVertexArraysAlone(benchmark::State& state) {
    SfmlAlone<SfmlVertexArrays>(state);
}

using Clock = std::chrono::steady_clock;

// Frames each side draws in a turn: enough that switching contexts weighs little.
constexpr int kFramesPerTurn = 8;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Wall time, and CPU time of this thread and of the whole process (the driver's threads with
// it): on a busy machine the CPU times say more about the work than the frames per second do.
struct Tally {
    double seconds = 0, thread = 0, process = 0;
    long frames = 0;
    double Fps() const { return seconds > 0 ? frames / seconds : 0; }
    double ThreadMs() const { return frames ? 1000 * thread / frames : 0; }
    double ProcessMs() const { return frames ? 1000 * process / frames : 0; }
};

template <class Side>
double Turn(Side& side, Scene& scene, Tally& tally) {
    const Clock::time_point start = Clock::now();
    const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < kFramesPerTurn; ++i) {
        scene.Move();
        side.Frame(scene);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    tally.seconds += seconds;
    tally.thread += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
    tally.process += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
    tally.frames += kFramesPerTurn;
    return seconds;
}

// The engine, SFML's vertex arrays and SFML's sprites in turns over one scene; each counter is
// that side's frames per second, the ratios the engine's frames over the other's.
void SideBySide(benchmark::State& state) {
    Orvane::Graphics* g = EngineContext();
    if (!g) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    sf::RenderWindow& window = *SfmlWindow();
    SfmlVertexArrays arrays(window, scene);
    SfmlSprites sprites(window, scene);
    // Last made, first gone: its textures are deleted while its context is current.
    bench::EngineSprites engine(*g, scene);
    Tally engineTally, arraysTally, spritesTally;
    for (auto _ : state) {
        double seconds = Turn(engine, scene, engineTally);
        arrays.Begin();
        seconds += Turn(arrays, scene, arraysTally);
        seconds += Turn(sprites, scene, spritesTally);
        arrays.End();
        state.SetIterationTime(seconds);
    }

    // One frame of the same scene from each side, compared pixel by pixel.
    engine.Draw(scene);
    const std::vector<uint8_t> enginePixels = ReadFrame();
    arrays.Begin();
    arrays.Draw(scene);
    const size_t arraysDiffer = DifferingPixels(enginePixels, ReadFrame());
    sprites.Draw(scene);
    const size_t spritesDiffer = DifferingPixels(enginePixels, ReadFrame());
    arrays.End();

    auto& c = state.counters;
    c["engine_fps"] = engineTally.Fps();
    c["sfml_array_fps"] = arraysTally.Fps();
    c["sfml_sprite_fps"] = spritesTally.Fps();
    c["x_array"] = arraysTally.Fps() > 0 ? engineTally.Fps() / arraysTally.Fps() : 0;
    c["x_sprite"] = spritesTally.Fps() > 0 ? engineTally.Fps() / spritesTally.Fps() : 0;
    c["engine_cpu_ms"] = engineTally.ProcessMs();
    c["array_cpu_ms"] = arraysTally.ProcessMs();
    c["engine_main_ms"] = engineTally.ThreadMs();
    c["array_main_ms"] = arraysTally.ThreadMs();
    c["engine_calls"] = engine.DrawCalls();
    c["array_calls"] = arrays.DrawCalls();
    c["array_px_differ"] = static_cast<double>(arraysDiffer);
    c["sprite_px_differ"] = static_cast<double>(spritesDiffer);
    std::printf(
        "%zu sprites, %d layers: engine %.1f fps, SFML vertex arrays %.1f (%.2fx), SFML "
        "sprites %.1f (%.2fx); draw calls %d and %d; pixels differing %zu and %zu; CPU ms a "
        "frame, main thread and process: engine %.2f %.2f, vertex arrays %.2f %.2f\n",
        scene.movers.size(), scene.Layers(), engineTally.Fps(), arraysTally.Fps(),
        c["x_array"].value, spritesTally.Fps(), c["x_sprite"].value, engine.DrawCalls(),
        arrays.DrawCalls(), arraysDiffer, spritesDiffer, engineTally.ThreadMs(),
        engineTally.ProcessMs(), arraysTally.ThreadMs(), arraysTally.ProcessMs());
}

// A fixed number of turns, so that each case runs (and prints its line) once.
BENCHMARK(SideBySide)
    ->ArgNames({"sprites", "layers"})
    ->ArgsProduct({{10000, 50000}, {4}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(SfmlSpritesAlone)
    ->ArgNames({"sprites", "layers"})
    ->ArgsProduct({{10000, 50000}, {4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SfmlVertexArraysAlone)
    ->ArgNames({"sprites", "layers"})
    ->ArgsProduct({{10000, 50000}, {4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
