// How long the world's layout takes on the main thread when many rooms name one large room
// file: it reads the start of each room file only, so the size of the rest must not count.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "world/WorldFile.h"

namespace {

namespace fs = std::filesystem;

std::string Folder() {
    const fs::path folder =
        fs::temp_directory_path() / ("glimmets-layout-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder.string() + "/";
}

// A room file of `objects` object elements after its properties.
void WriteLargeRoom(const std::string& path, int objects) {
    std::ofstream room(path);
    room << "<Room><Properties><Property key=\"nextRoom\"><Property key=\"x\">1920</Property>"
            "<Property key=\"y\">0</Property></Property></Properties><Objects>\n";
    for (int i = 0; i < objects; ++i)
        room << "<Object resource=\"Archetypes/Rock.xml\" name=\"rock" << i << "\"/>\n";
    room << "</Objects></Room>\n";
}

// `files` room files named in turn by the rooms.
void LayOut(benchmark::State& state, int files) {
    const std::string folder = Folder();
    for (int f = 0; f < files; ++f)
        WriteLargeRoom(folder + std::to_string(f) + ".xml", static_cast<int>(state.range(1)));
    const size_t count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<Orvane::RoomRecord> rooms(count);
        for (size_t i = 0; i < count; ++i)
            rooms[i].dataFile = std::to_string(i % static_cast<size_t>(files)) + ".xml";
        Orvane::LayOutRooms(rooms, folder);
        benchmark::DoNotOptimize(rooms.back().properties.originX);
    }
    fs::remove_all(folder);
}

void BM_LayOutRoomsOfOneLargeFile(benchmark::State& state) {
    LayOut(state, 1);
}
// 100,000 objects make a room file of about 6 MB.
BENCHMARK(BM_LayOutRoomsOfOneLargeFile)
    ->Args({20, 100000})
    ->Args({100, 100000})
    ->Unit(benchmark::kMillisecond);

// Each room its own large file.
void BM_LayOutRoomsOfTheirOwnLargeFiles(benchmark::State& state) {
    LayOut(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LayOutRoomsOfTheirOwnLargeFiles)->Args({20, 16000})->Unit(benchmark::kMillisecond);

}  // namespace
