#pragma once
// An audio system on the null output with a frozen clock, sounds written to a temporary folder
// and loaded straight through the audio layer, and the mixer driven by hand.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/SoundSource.h"
#include "core/EngineState.h"
#include "platform/audio/SoundFile.h"

namespace Orvane {

class AudioFixture : public ::testing::Test {
protected:
    static constexpr int kRate = SoundSystem::kDefaultRate;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("orvane_audio_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        audio.audioFolder = dir.string() + "/";
        audio.Init(SoundSystem::Output::Null, false);
        audio.system.SetClock([] { return 0.0; });
        gEngine = &engine;
    }
    void TearDown() override {
        audio.Shutdown();
        gEngine = nullptr;
        std::filesystem::remove_all(dir);
    }

    // A mono float WAV whose every sample is value.
    void WriteConstant(const std::string& name, float value, int64_t frames = kRate,
                       SoundFormat format = SoundFormat::WavFloat) {
        Write(name, std::vector<float>(static_cast<size_t>(frames), value), format);
    }
    // A mono float WAV whose sample i is Ramp(i), so a mixed sample tells its source frame.
    static float Ramp(int64_t i) { return static_cast<float>(i % 10000 + 1) / 16384.0f; }
    void WriteRamp(const std::string& name, int64_t frames) {
        std::vector<float> samples(static_cast<size_t>(frames));
        for (int64_t i = 0; i < frames; ++i)
            samples[i] = Ramp(i);
        Write(name, samples, SoundFormat::WavFloat);
    }
    void Write(const std::string& name, const std::vector<float>& samples, SoundFormat format) {
        std::string error;
        ASSERT_TRUE(WriteSoundFile((dir / name).string(), samples, 1, kRate, format, error))
            << error;
    }

    std::vector<float> MixLeft(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio.system.Mix(out.data(), frames);
        std::vector<float> left(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            left[i] = out[2 * i];
        return left;
    }
    float MixOne() { return MixLeft(1)[0]; }
    // The end of a displayed frame: what was started is heard from now on.
    void EndFrame() { audio.Update(true); }

    std::filesystem::path dir;
    Audio audio;
    EngineState engine;
    DirectSoundSource source;
};

}  // namespace Orvane
