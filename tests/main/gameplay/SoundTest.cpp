#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "GameplayFixture.h"
#include "gameplay/Glimmet.h"

namespace gameplay_test {
namespace {

namespace fs = std::filesystem;

// SDL's disk driver writes what the mixer sends the device to a file, in real time.
class SoundTest : public GameplayTest {
public:
    void SetUp() override {
        path =
            (fs::temp_directory_path() / ("glimmets_throw_" + std::to_string(::getpid()) + ".raw"))
                .string();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
        audioOutput = Orvane::SoundSystem::Output::Device;
    }
    void TearDown() override {
        Leave();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    // The 16-bit samples written so far.
    std::vector<int16_t> Written() {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> samples(bytes.size() / 2);
        if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    static bool Loud(const std::vector<int16_t>& samples, size_t from) {
        for (size_t i = from; i < samples.size(); ++i)
            if (samples[i] > 64 || samples[i] < -64) return true;
        return false;
    }
    std::string path;
};

// Waits in real time, running no frames, while the device goes on playing what was started.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(SoundTest, AScriptedThrowIsHeard) {
    Enter("Lab");
    if (!engine->audio.system.DeviceOpen()) GTEST_SKIP() << "SDL's disk audio driver is missing";
    Steps(1);
    PutPlayer(2600, 455);
    Steps(40);
    ASSERT_EQ(Get<Glimmet>("single", "Glimmet")->holder, Find("player")->id);
    // Let the catch's own sound play out: about ten seconds of output.
    const size_t caught = Written().size();
    ASSERT_TRUE(WaitFor([&] { return Written().size() > caught + 1000000; }));
    const std::vector<int16_t> before = Written();
    EXPECT_FALSE(Loud(before, before.size() - 100000)) << "quiet before the throw";
    Steps(3, Keys("0 tap return"));
    ASSERT_NE(ThePlayer().flightSequence, 0) << "thrown";
    EXPECT_TRUE(WaitFor([&] { return Loud(Written(), before.size()); })) << "the throw is silent";
}

}  // namespace
}  // namespace gameplay_test
