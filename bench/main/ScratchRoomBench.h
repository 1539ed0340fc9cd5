#pragma once
// A whole engine, run headless, on a world written into a scratch folder for one benchmark;
// the folder goes with it.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "../../tests/main/MainTestSupport.h"
#include "main/Engine.h"
#include "main/Headless.h"

namespace bench {

class ScratchRoom {
public:
    // `write` puts World.xml and its rooms into the folder it is given (ending in '/').
    ScratchRoom(const std::string& prefix, const std::function<void(const std::string&)>& write)
        : folder_(std::filesystem::temp_directory_path() /
                  (prefix + std::to_string(std::rand()) + "/")),
          settings_(Orvane::testing::DefaultSettings(
              "\t<setting key=\"xml\">" + folder_.string() +
              "</setting>\n\t<setting key=\"loadXML\">World.xml</setting>\n")) {
        write(folder_.string());
        engine_ = std::make_unique<Orvane::Engine>(settings_.defaultsPath);
        run_ = std::make_unique<Orvane::HeadlessRun>(*engine_);
        run_->Start();
    }
    ~ScratchRoom() {
        run_.reset();
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchRoom(const ScratchRoom&) = delete;
    ScratchRoom& operator=(const ScratchRoom&) = delete;

    void Step() { run_->RunSteps(1); }
    size_t Objects() const { return engine_->objectManager.live.size(); }
    Orvane::Engine& Engine() { return *engine_; }
    Orvane::HeadlessRun& Run() { return *run_; }

private:
    std::filesystem::path folder_;
    Orvane::testing::ScratchSettings settings_;
    std::unique_ptr<Orvane::Engine> engine_;
    std::unique_ptr<Orvane::HeadlessRun> run_;
};

}  // namespace bench
