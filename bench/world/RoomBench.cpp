// How long the loader takes to stage a large room, and how much a room advance costs the frame
// it happens in compared with an ordinary frame.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "world/RoomManager.h"

namespace {

namespace fs = std::filesystem;

// GL names without GL: every texture the hand-off delivers gets the next number.
class CountingBackend : public Orvane::ResourceBackend {
public:
    explicit CountingBackend(std::string images) : images_(std::move(images)) {}
    void UploadPending(Orvane::ResourceStore& store) override { store.ServeUpload(); }
    unsigned CreateTexture(SDL_Surface*, bool) override { return ++names_; }
    void DeleteTexture(unsigned) override {}
    std::string ImageFolder() override { return images_; }

private:
    std::string images_;
    unsigned names_ = 0;
};

std::string RoomText(int objects, int images, int room) {
    std::string text =
        "<Room><Properties><P key=\"nextRoom\"><P key=\"x\">1920</P></P>"
        "<P key=\"boundRight\">1920</P><P key=\"boundBottom\">1080</P></Properties>"
        "<Objects>";
    for (int i = 0; i < objects; ++i) {
        text += "<Object name=\"o" + std::to_string(i) + "\"";
        if (i < images)
            text += " image=\"room" + std::to_string(room) + "_" + std::to_string(i) + ".bmp\"";
        text += "><Component type=\"Spacial\"><P key=\"position\"><P key=\"x\">" +
                std::to_string(i % 1920) + "</P><P key=\"y\">" + std::to_string(i % 1080) +
                "</P></P><P key=\"size\"><P key=\"x\">32</P><P key=\"y\">32</P></P>"
                "</Component></Object>";
    }
    return text + "</Objects></Room>";
}

// A scratch folder holding a generated world: `rooms` rooms of `objects` objects, the first
// `images` of which ask for an image of their own.
class GeneratedWorld {
public:
    GeneratedWorld(int rooms, int objects, int images) {
        folder_ = (fs::temp_directory_path() / ("glimmets-bench-" + std::to_string(::getpid())))
                      .string() +
                  "/";
        fs::create_directories(folder_);
        std::string world = "<W><S><P key=\"firstRoom\">r0</P></S><R>";
        for (int r = 0; r < rooms; ++r) {
            world += "<Room name=\"r" + std::to_string(r) + "\"><P key=\"data\">r" +
                     std::to_string(r) + ".xml</P><P key=\"next\">r" + std::to_string(r + 1) +
                     "</P></Room>";
            std::ofstream(folder_ + "r" + std::to_string(r) + ".xml")
                << RoomText(objects, images, r);
            for (int i = 0; i < images; ++i)
                WriteImage(folder_ + "room" + std::to_string(r) + "_" + std::to_string(i) + ".bmp");
        }
        std::ofstream(folder_ + "World.xml") << world + "</R></W>";
    }
    ~GeneratedWorld() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const std::string& folder() const { return folder_; }

private:
    static void WriteImage(const std::string& path) {
        SDL_Surface* s =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        SDL_FillRect(s, nullptr, 0x80402010);
        SDL_SaveBMP(s, path.c_str());
        SDL_FreeSurface(s);
    }
    std::string folder_;
};

// The engine parts a room needs, without a window.
struct Engine {
    explicit Engine(const GeneratedWorld& world) : backend(world.folder()) {
        objects.xmlFolder = world.folder();
        Orvane::gObjectManager = &objects;
        Orvane::gMessageManager = &messages;
        Orvane::gSequencer = &sequencer;
        rooms.Resources().SetBackend(&backend);
        rooms.SetObjectReader([](Orvane::Object& object, rapidxml::xml_node<>* element) {
            Orvane::gObjectManager->LoadObject(object, element);
            if (auto* image = element->first_attribute("image"))
                Orvane::gRoomManager->LoadTexture(image->value());
        });
    }
    ~Engine() {
        rooms.Shutdown();
        Orvane::gObjectManager = nullptr;
        Orvane::gMessageManager = nullptr;
        Orvane::gSequencer = nullptr;
    }
    CountingBackend backend;
    Orvane::ObjectManager objects;
    Orvane::MessageManager messages;
    Orvane::DostepSequencer sequencer;
    Orvane::RoomManager rooms;
};

void BM_StageRoomOf1000Objects(benchmark::State& state) {
    GeneratedWorld world(1, 1000, 0);
    Engine engine(world);
    Orvane::gRoomManager = &engine.rooms;
    engine.rooms.rooms.resize(1);
    for (auto _ : state) {
        engine.rooms.LoadRoomFile("r0.xml", 0);
        state.PauseTiming();
        benchmark::DoNotOptimize(engine.rooms.StagedCount());
        engine.rooms.Clear();
        state.ResumeTiming();
    }
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_StageRoomOf1000Objects)->Unit(benchmark::kMillisecond);

// Frames as the main loop runs them (room manager, one upload at the start of drawing, the
// purge of the fixed step) at 60 frames a second, so the loader works ahead as it does in
// the game; an advance every 45 frames. Reports the longest advance frame against the median
// frame (the frame cap's idle time is not counted).
void BM_FrameDuringRoomAdvance(benchmark::State& state) {
    GeneratedWorld world(4, 1000, 20);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Engine engine(world);
        engine.rooms.Init();
        engine.rooms.LoadWorld("World.xml", -1);
        std::vector<double> ordinary, advancing;
        for (int frame = 1; frame <= 135; ++frame) {
            const bool advance = frame % 45 == 0;
            if (advance) engine.rooms.pendingAdvances = 1;
            const auto start = Clock::now();
            engine.rooms.PerFrame();
            engine.objects.Purge();
            engine.backend.UploadPending(engine.rooms.Resources());
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            (advance ? advancing : ordinary).push_back(ms);
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        std::sort(ordinary.begin(), ordinary.end());
        state.counters["median_frame_ms"] = ordinary[ordinary.size() / 2];
        state.counters["longest_advance_frame_ms"] =
            *std::max_element(advancing.begin(), advancing.end());
    }
}
BENCHMARK(BM_FrameDuringRoomAdvance)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
