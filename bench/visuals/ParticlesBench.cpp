// One fixed step of particle effects: every emitter's spawning and motion, then every live
// particle's command filled and queued. Four emitters of 2,500 particles each, kept full (a
// rate of 0 refills the slots of the ones that die). No display is needed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/FrameClock.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "graphics/Graphics.h"
#include "visuals/Particles.h"

namespace {

// Index 2 with a pool of 2500 gives an emitter keyed "e2" whose maxParticles is 2500. The index
// keeps the keys distinct within one component.
std::string EmitterXml(int index, int pool) {
    return "<Emittor key=\"e" + std::to_string(index) + "\">" + "<P key=\"maxParticles\">" +
           std::to_string(pool) + "</P>" +
           R"(<P key="rate"><P key="const">0</P></P>
              <P key="life"><P key="min">1</P><P key="max">3</P></P>
              <P key="velocity"><P key="min">20</P><P key="max">80</P></P>
              <P key="size"><P key="min">4</P><P key="max">12</P></P>
              <P key="alpha"><P key="min">0.5</P><P key="max">1</P></P>
              <P key="horizontalRadius">40</P><P key="verticalRadius">20</P>
              <P key="gravity">30</P><P key="scaleout">true</P>
              <P key="fadein">0.1</P><P key="fadeout">0.3</P><P key="additive">true</P>
              </Emittor>)";
}

// The first argument is the number of emitters, the second the total number of particles shared
// out among them.
void ParticleStep(benchmark::State& state) {
    const int emitters = static_cast<int>(state.range(0));
    const int total = static_cast<int>(state.range(1));
    // A fixed seed makes the draws from std::rand repeat from run to run.
    std::srand(11);
    Orvane::FrameClock clock;
    Orvane::Graphics graphics;
    Orvane::gFrameClock = &clock;
    Orvane::gGraphics = &graphics;

    Orvane::Object object;
    object.name = "bench";
    auto* spacial = static_cast<Spacial*>(object.AddComponent(new Spacial));
    // The committed values are written directly because only the Particles component is updated
    // here, so no Spacial update would carry working values over.
    spacial->committed.x = 640;
    spacial->committed.y = 360;
    spacial->committed.scaleX = spacial->committed.scaleY = 1;
    auto* particles = static_cast<Particles*>(object.AddComponent(new Particles));
    std::string xml = "<C>";
    // The division is between integers: 10000 over 4 gives 2500 each, while 10000 over 3 would
    // give 3333 each, 9999 in total.
    for (int i = 0; i < emitters; ++i)
        xml += EmitterXml(i, total / emitters);
    xml += "</C>";
    Orvane::XmlFile file;
    if (!file.Parse(xml, "bench")) {
        state.SkipWithError("emitter XML does not parse");
        return;
    }
    particles->Read(file.root());
    particles->Start();
    for (int i = 0; i < 240; ++i)  // past the first lives, into the steady churn
        particles->Update();

    for (auto _ : state) {
        particles->Update();
        // The queue is cleared before Draw rather than after it, so the last iteration's commands
        // are still there to be counted once the loop ends.
        graphics.queue.clear();
        particles->Draw();
        benchmark::DoNotOptimize(graphics.queue.data());
    }
    state.counters["queued"] = static_cast<double>(graphics.queue.size());
    // The components are destroyed while the graphics and clock globals still point at live
    // objects.
    object.DestroyComponents();
    Orvane::gGraphics = nullptr;
    Orvane::gFrameClock = nullptr;
}

}  // namespace

BENCHMARK(ParticleStep)->Args({4, 10000})->Unit(benchmark::kMicrosecond);
