// How long the nesting check takes on a large room (a path of 10,000 points, with comments),
// next to the parse it guards: it must stay a small fraction of it.
#include <benchmark/benchmark.h>

#include <string>

#include "core/XmlFile.h"
#include "core/XmlNesting.h"

namespace {

std::string PathRoom(int points) {
    std::string text =
        "<?xml version=\"1.0\"?>\n<!-- generated -->\n<Room><Objects>"
        "<Object name=\"ferry\"><Component type=\"Pathing\">";
    for (int i = 0; i < points; ++i) {
        text += "<Point><!-- point " + std::to_string(i) +
                " --><Property key=\"position\"><Property key=\"x\">" + std::to_string(i) +
                "</Property><Property key=\"y\">" + std::to_string(i % 500) +
                "</Property></Property><Property key=\"speed\">200</Property></Point>";
    }
    return text + "</Component></Object></Objects></Room>";
}

void BM_NestingCheck(benchmark::State& state) {
    const std::string text = PathRoom(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Orvane::XmlNestingDepth(text.c_str(), Orvane::kMaxXmlDepth));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NestingCheck)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CheckAndParse(benchmark::State& state) {
    const std::string text = PathRoom(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Orvane::XmlFile file;
        benchmark::DoNotOptimize(file.Parse(text, "Rooms/path.xml"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CheckAndParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
