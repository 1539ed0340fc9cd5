#pragma once
// A logger with logging on, a hand-driven tick count, a frame clock and its own log folder.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/EngineState.h"
#include "engine/FrameClock.h"
#include "logging/Logger.h"

namespace OrvaneTest {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Files in folder whose names start with prefix.
inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                            const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

class LoggerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("glimmets-logging-" + std::to_string(getpid()) + "-" + info->test_suite_name() +
                  "-" + info->name());
        std::filesystem::remove_all(folder);
        savedEngine = Orvane::gEngine;
        savedClock = Orvane::gFrameClock;
        engine.logging = true;
        Orvane::gEngine = &engine;
        clock.lastDt = 1.0f / 60.0f;
        clock.timeScale = 1.0f;
        Orvane::gFrameClock = &clock;
        logger.ticks = [this] { return now; };
        logger.logFolder = (folder / "Logging").string() + "/";
    }

    void TearDown() override {
        Orvane::gEngine = savedEngine;
        Orvane::gFrameClock = savedClock;
        std::filesystem::remove_all(folder);
    }

    // Start with nowhere to send to, so no test reaches a real service.
    void StartOffline() {
        logger.Start();
        logger.analytics = Orvane::AnalyticsConfig{};
    }

    // Runs fixed steps of stepMs until ms have passed.
    void Advance(uint32_t ms, uint32_t stepMs = 100) {
        for (uint32_t done = 0; done < ms; done += stepMs) {
            now += std::min(stepMs, ms - done);
            logger.Tick();
        }
    }

    std::filesystem::path folder;
    Orvane::EngineState engine;
    Orvane::FrameClock clock;
    Orvane::Logger logger;
    uint32_t now = 1000;
    Orvane::EngineState* savedEngine = nullptr;
    Orvane::FrameClock* savedClock = nullptr;
};

}  // namespace OrvaneTest
