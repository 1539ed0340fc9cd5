// CPU cost of mixing one second of 32 simultaneous voices (24 decoded sounds, 8 streams), as a
// fraction of real time: the counter "realtime_fraction" is the mixing time (stream decoding
// included) over one second.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/SoundFile.h"
#include "platform/audio/SoundSystem.h"

namespace {

using Orvane::SoundSystem;

// Writes one second of stereo sine as an interleaved float WAV and returns its path. The buffer
// holds rate * 2 samples, two for each frame, and i / 2 is the frame index, so samples 0 and 1
// share one value and both channels carry the same tone.
std::string WriteTone(const std::filesystem::path& dir, const std::string& name, int rate,
                      float freq) {
    std::vector<float> samples(static_cast<size_t>(rate) * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.1f * std::sin(6.2831853f * freq * static_cast<float>(i / 2) / rate);
    const std::string path = (dir / name).string();
    std::string error;
    Orvane::WriteSoundFile(path, samples, 2, rate, Orvane::SoundFormat::WavFloat, error);
    return path;
}

void MixThirtyTwoVoices(benchmark::State& state) {
    // The process id in the folder name keeps two runs at the same time from writing into each
    // other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("orvane_mix_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SoundSystem system;
    system.Init(SoundSystem::Output::Null, false);
    const int rate = system.Rate();
    const int group = system.CreateGroup("sfx");
    for (int v = 0; v < 32; ++v) {
        const bool stream = v >= 24;
        // A few voices at another rate, resampled as they load.
        const int fileRate = v % 4 == 0 ? 22050 : rate;
        const auto sound = system.CreateSound(
            WriteTone(dir, "v" + std::to_string(v) + ".wav", fileRate, 220.0f + 20.0f * v), stream,
            true);
        const auto channel = system.Play(sound, false);
        system.SetChannelGroup(channel, group);
        system.SetVolume(channel, 0.5f);
    }
    std::vector<float> out(SoundSystem::kBufferFrames * 2);
    double seconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // One pass mixes exactly `rate` frames, and std::min shortens the last block. At a rate of
        // 48000 with blocks of 1024, for example, 46 full blocks are followed by one of 896.
        for (int done = 0; done < rate;) {
            const int frames = std::min(SoundSystem::kBufferFrames, rate - done);
            // Serviced before every block and inside the timed span, so the cost of the streamed
            // voices counts towards the fraction.
            system.ServiceStreams();
            system.Mix(out.data(), frames);
            benchmark::DoNotOptimize(out.data());
            done += frames;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    // Each pass produces one second of sound, so the mean seconds per pass already is the
    // fraction: 0.02 s per pass reads as 0.02. The test on runs avoids a division by zero when no
    // pass ran.
    state.counters["realtime_fraction"] = runs ? seconds / runs : 0.0;
    state.counters["voices"] = system.PlayingCount();
    system.Shutdown();
    // The files go only after Shutdown, since eight of the voices stream from them.
    std::filesystem::remove_all(dir);
}
BENCHMARK(MixThirtyTwoVoices)->Unit(benchmark::kMillisecond);

}  // namespace
