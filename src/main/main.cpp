#include <cstdio>
#include <string>

#include "core/StopSignal.h"
#include "main/CommandLine.h"
#include "main/DataRoot.h"
#include "main/Engine.h"

int main(int argc, char** argv) {
    // First of all: a signal before this ends the process before it has touched anything.
    Orvane::InstallStopSignals();
    Orvane::CommandLine options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "glimmets: %s\n%s", error.c_str(), Orvane::Usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", Orvane::Usage());
        return 0;
    }
    // After the options: a key script file is named from the folder the game was started in.
    Orvane::EnterDataRoot(Orvane::ExecutablePath(argv[0]));
    if (options.headless) return Orvane::RunHeadless(options);

    Orvane::Engine engine("Data/defaultConfig.xml");
    Orvane::Engine::RunOptions run;
    run.debug = options.debug;
    return engine.Run(run);
}
