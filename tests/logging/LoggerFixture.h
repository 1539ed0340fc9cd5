#pragma once
// A logger with logging on, a hand-driven tick count, a frame clock and its own log folder.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../core/FileText.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "logging/Logger.h"

namespace OrvaneTest {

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

// Sets an environment variable for the life of the object, then puts the old value back.
// True when text has pattern's shape: 'h' is a lowercase hexadecimal digit, 'd' a decimal
// digit, anything else itself.
inline bool HasShape(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool decimal = c >= '0' && c <= '9';
        bool hex = decimal || (c >= 'a' && c <= 'f');
        if (pattern[i] == 'h' ? !hex : pattern[i] == 'd' ? !decimal : c != pattern[i]) return false;
    }
    return true;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (hadOld_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool hadOld_ = false;
};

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

    // The loopback test servers are reached directly even where a proxy is configured.
    ScopedEnv noProxy{"no_proxy", "127.0.0.1"};
    ScopedEnv noProxyUpper{"NO_PROXY", "127.0.0.1"};
    std::filesystem::path folder;
    Orvane::EngineState engine;
    Orvane::FrameClock clock;
    Orvane::Logger logger;
    // Points the analytics at a test server with keys that look like real ones.
    void UseService(const std::string& baseUrl) {
        logger.analytics.analyticsUrl = baseUrl;
        logger.analytics.heatmapUrl = baseUrl;
        logger.analytics.gameKey = kGameKey;
        logger.analytics.secretKey = kSecretKey;
        logger.analytics.dataKey = kDataKey;
    }

    static constexpr const char* kGameKey = "0123456789abcdef0123456789abcdef";
    static constexpr const char* kSecretKey = "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678";
    static constexpr const char* kDataKey = "f0e1d2c3b4a5968778695a4b3c2d1e0f12345678";

    uint32_t now = 1000;
    Orvane::EngineState* savedEngine = nullptr;
    Orvane::FrameClock* savedClock = nullptr;
};

}  // namespace OrvaneTest
