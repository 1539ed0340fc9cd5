// A room of animated sprites: per fixed step, every object's update (the Spacial commits, the
// Animation advances its frame and points the Visual at the cell) and the queueing of its draw
// command. No GL: the queue is emptied as the renderer would after its frame.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "graphics/Graphics.h"
#include "visuals/TextureIds.h"

namespace {

// Times the update and draw queueing of many copies of one animated sprite, with a texture source
// that hands out fixed numbers so that no image is loaded. AnimatedRoom points the engine's
// globals at its locals, parses the sprite's XML once, loads each object from it and scatters the
// objects over the screen. Each timed pass updates the objects, draws them into the Graphics queue
// and empties that queue. The globals must be nulled before the function returns, since they point
// into its stack frame.
class Sheets : public Orvane::TextureSource {
public:
    unsigned Load(const std::string&) override { return 1; }
    unsigned GLName(unsigned id) override { return id + 100; }
};

// Four columns by four rows make 16 cells, so frames 0 to 15 run through the whole sheet. The
// offset is half the size on both axes.
const char* const kSprite = R"(<Object>
    <Component type="Spacial">
        <Property key="size"><Property key="x">64</Property><Property key="y">64</Property></Property>
        <Property key="offset"><Property key="x">32</Property><Property key="y">32</Property></Property>
    </Component>
    <Component type="Visual"/>
    <Component type="Animation">
        <Property key="spritemap"><Property key="image">GlimmetSheet.png</Property></Property>
        <Property key="columns">4</Property>
        <Property key="rows">4</Property>
        <Animation name="idle">
            <Property key="firstFrame">0</Property>
            <Property key="lastFrame">15</Property>
            <Property key="speed">0.1</Property>
        </Animation>
        <Property key="default">idle</Property>
    </Component>
</Object>)";

void AnimatedRoom(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Orvane::EngineState engine;
    Orvane::FrameClock clock;
    Orvane::Graphics graphics;
    Orvane::ObjectManager objects;
    Sheets sheets;
    Orvane::gEngine = &engine;
    Orvane::gFrameClock = &clock;
    Orvane::gGraphics = &graphics;
    Orvane::gObjectManager = &objects;
    Orvane::SetTextureSource(&sheets);

    // Declared outside the loop because its parsed tree is the source for every LoadObject call.
    Orvane::XmlFile file;
    file.Parse(kSprite, "sprite");
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    for (int i = 0; i < count; ++i) {
        auto* object = new Orvane::Object;
        object->id = i + 1;
        objects.LoadObject(*object, file.root());
        objects.AddLive(object);
    }
    // The shared XML gives no position, so each object gets its own here, after loading. It goes
    // into working, which the first Update commits.
    for (auto& object : objects.live) {
        auto* spacial = object->GetComponentAs<Spacial>("Spacial");
        spacial->working.x = x(random);
        spacial->working.y = y(random);
    }

    for (auto _ : state) {
        objects.Update();
        objects.Draw();
        benchmark::DoNotOptimize(graphics.queue.data());
        // Without this the commands of every pass would pile up, and later passes would work with
        // an ever larger queue.
        graphics.queue.clear();
    }
    // Counts one item per object per pass, so the reported rate is sprites per second.
    state.SetItemsProcessed(state.iterations() * count);

    // Objects are destroyed before the texture source and the globals are taken away.
    objects.DestroyAll();
    Orvane::SetTextureSource(nullptr);
    Orvane::gObjectManager = nullptr;
    Orvane::gGraphics = nullptr;
    Orvane::gFrameClock = nullptr;
    Orvane::gEngine = nullptr;
}

BENCHMARK(AnimatedRoom)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
