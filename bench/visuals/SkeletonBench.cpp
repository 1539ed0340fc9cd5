// CPU time per frame of skeletal animation: skeletons of 12 bones posed by their sequences,
// then placed and queued for drawing (no GL: the queue is emptied as the renderer would).
// Argument: the number of skeletons.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Dostep.h"
#include "core/FrameClock.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "graphics/Graphics.h"
#include "visuals/MultipartAnimation.h"
#include "visuals/SkeletonFile.h"
#include "visuals/TextureIds.h"

namespace {

// Holds two benchmarks that write their own JSON files and remove them at the end. PosedAndQueued
// builds objects that each read the same skeleton and animation files, then times whole frames:
// the sequencer first, then each animation's update and draw. LinkedChain times LinkSkeleton on a
// long chain of bones, reading the file again for each pass with the timer paused. The first also
// points the engine's globals at its locals, and so must null them before it returns.
constexpr int kBones = 12;

class CountingTextures : public Orvane::TextureSource {
public:
    unsigned Load(const std::string&) override { return 1; }
    unsigned GLName(unsigned) override { return 7; }
};

// A tree of 12 bones (a spine of six, each with a limb), every bone with an image, every
// bone rotating and the spine also moving.
void WriteFiles(const std::string& skeletonPath, const std::string& animationPath) {
    std::string bones, slots, skin, tracks;
    for (int i = 0; i < kBones; ++i) {
        const std::string name = "bone" + std::to_string(i);
        // Even bones form the spine and hang from the even bone before them; odd bones are limbs
        // on the bone just before. So bone4 hangs from bone2, and bone5 from bone4.
        const std::string parent = i == 0 ? "" : "bone" + std::to_string(i % 2 ? i - 1 : i - 2);
        // The comma goes in front of every entry but the first, as JSON allows none after the
        // last.
        const std::string sep = i ? ", " : "";
        bones += sep + R"({"name": ")" + name + R"(", "parent": ")" + parent +
                 R"(", "x": 30, "rotation": )" + std::to_string(i * 7) + "}";
        slots += sep + R"({"name": "s)" + std::to_string(i) + R"(", "bone": ")" + name +
                 R"(", "attachment": "part"})";
        // The skin is keyed by slot name and then attachment name, so "s" plus the index and
        // "part" must match what the slots above say.
        skin += sep + R"("s)" + std::to_string(i) + R"(": {"part": {"x": 15, "rotation": -90}})";
        // Each bone turns from 0 to 20 and back over two seconds, with a curve on the middle key.
        // Only the even, spine bones get a translate track as well.
        tracks += sep + "\"" + name + R"(": {"rotate": [{"time": 0, "angle": 0},
            {"time": 1, "angle": 20, "curve": [0.4, 0, 0.6, 1]}, {"time": 2, "angle": 0}])" +
                  (i % 2 ? "" : R"(, "translate": [{"time": 0}, {"time": 1, "x": 4, "y": 2},
            {"time": 2}])") +
                  "}";
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(skeletonPath) << R"({"bones": [)" << bones << R"(], "slots": [)" << slots
                                << R"(], "skins": {"default": {)" << skin << "}}}";
    std::ofstream(animationPath) << R"({"bones": {)" << tracks << "}}";
}

void PosedAndQueued(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string skeleton = "/tmp/glimmets_bench_skeleton.json";
    const std::string animation = "/tmp/glimmets_bench_animation.json";
    WriteFiles(skeleton, animation);

    Orvane::Graphics graphics;
    Orvane::DostepSequencer sequencer;
    Orvane::FrameClock clock;
    CountingTextures textures;
    Orvane::gGraphics = &graphics;
    Orvane::gSequencer = &sequencer;
    Orvane::gFrameClock = &clock;
    Orvane::SetTextureSource(&textures);

    Orvane::XmlFile element;
    element.Parse("<C><SkeletonData>" + skeleton + "</SkeletonData><AnimationData>" + animation +
                      "</AnimationData><P key=\"imageSize\">32</P></C>",
                  "bench");
    std::vector<std::unique_ptr<Orvane::Object>> objects;
    // Plain pointers to components of the objects above, kept so that the timed loop needs no
    // lookup. They must not be used once objects is cleared.
    std::vector<MultipartAnimation*> animations;
    for (int i = 0; i < count; ++i) {
        objects.push_back(std::make_unique<Orvane::Object>());
        Orvane::Object& o = *objects.back();
        o.id = i + 1;
        auto* spacial = static_cast<Spacial*>(o.AddComponent(new Spacial));
        // Ten skeletons to a row: number 37 goes to x = 7 * 120 = 840 and y = 3 * 100 = 300. The
        // values go straight into committed because no Spacial is updated in this benchmark.
        spacial->committed.x = static_cast<float>(i % 10) * 120;
        spacial->committed.y = static_cast<float>(i / 10) * 100;
        auto* mpa = static_cast<MultipartAnimation*>(o.AddComponent(new MultipartAnimation));
        // Read comes before Start, so the file names from the element are there when the animation
        // starts.
        mpa->Read(element.root());
        mpa->Start();
        animations.push_back(mpa);
    }

    size_t queued = 0;
    for (auto _ : state) {
        // The sequencer advances once per frame for all skeletons, ahead of the animations that it
        // drives.
        sequencer.Update();
        for (MultipartAnimation* mpa : animations) {
            mpa->Update();
            mpa->Draw();
        }
        // Saved before the clear, since the queue is empty by the time the counter is set.
        queued = graphics.queue.size();
        benchmark::DoNotOptimize(graphics.queue.data());
        graphics.queue.clear();
    }
    state.counters["queued"] = static_cast<double>(queued);
    state.counters["bones"] = static_cast<double>(count * kBones);

    // The objects would otherwise outlive this block and be destroyed after the globals had been
    // nulled.
    objects.clear();
    Orvane::SetTextureSource(nullptr);
    Orvane::gGraphics = nullptr;
    Orvane::gSequencer = nullptr;
    Orvane::gFrameClock = nullptr;
    std::remove(skeleton.c_str());
    std::remove(animation.c_str());
}

// Linking a skeleton read from a file: a chain of bones, each under the one before, with a slot
// each. Argument: the number of bones; the time should grow in step with it.
void LinkedChain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string bones, slots;
    for (int i = 0; i < count; ++i) {
        const std::string sep = i ? ", " : "";
        const std::string name = "b" + std::to_string(i);
        // b0 gets an empty parent and becomes the root; b5, for example, names b4.
        bones += sep + R"({"name": ")" + name + R"(", "parent": ")" +
                 (i ? "b" + std::to_string(i - 1) : std::string()) + "\"}";
        slots += sep + R"({"name": "s)" + std::to_string(i) + R"(", "bone": ")" + name + "\"}";
    }
    const std::string path = "/tmp/glimmets_bench_chain.json";
    std::ofstream(path) << R"({"bones": [)" << bones << R"(], "slots": [)" << slots << "]}";
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass links a freshly read skeleton into an empty vector, so none starts from the
        // result of the one before. Both are destroyed at the end of the pass, after the timer has
        // resumed, so freeing them is part of the measured time.
        Skeleton skeleton = ReadSkeletonFile(path);
        std::vector<std::unique_ptr<Bone>> linked;
        state.ResumeTiming();
        LinkSkeleton(skeleton, linked);
        benchmark::DoNotOptimize(linked.data());
    }
    std::remove(path.c_str());
}

}  // namespace

// The second chain is ten times as long: linear linking takes about ten times the time, quadratic
// linking about a hundred.
BENCHMARK(LinkedChain)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(PosedAndQueued)->Arg(100)->Unit(benchmark::kMicrosecond);
