#pragma once
// The program's options:
//   glimmets [--debug]
//   glimmets --steps N [--room NAME] [--keys SCRIPT | --keys @FILE] [--debug]
// The second form runs N fixed steps without a window and prints the live objects.

#include <string>

namespace Orvane {

struct CommandLine {
    bool debug = false;
    bool headless = false;
    int steps = 0;
    std::string room;
    std::string keys;  // key script text (read from the file for @FILE)
    bool help = false;

    // False with a message for unknown options or bad values.
    bool Parse(int argc, char** argv, std::string& error);
};

const char* Usage();

// Runs the second form; returns the exit status.
int RunHeadless(const CommandLine& options);

}  // namespace Orvane
