/*
 * Turns the program's arguments into options and carries out a run without a window. Parse reads
 * the words from left to right, stops at the first bad one with a message, and checks after the
 * last one that the options fit together. RunHeadless then reads the key script, builds an engine,
 * plays the steps and prints the frame count, the room and the live objects. Its exit status is 2
 * for a bad key script, 1 when the run cannot start and 0 otherwise.
 */
#include "main/CommandLine.h"

#include <cstdio>

#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/TextFile.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "world/RoomManager.h"

namespace Orvane {

const char* Usage() {
    return "usage: glimmets [--debug]\n"
           "       glimmets --steps N [--room NAME] [--keys SCRIPT | --keys @FILE] [--debug]\n"
           "A key script lists \"FRAME down|up|tap KEY\" entries separated by commas,\n"
           "for example \"0 down right, 30 up right, 31 tap space\".\n";
}

namespace {

// Nine digits at most keep std::stoi within an int: 999999999 fits, a tenth digit might not. Signs
// and spaces are refused, and out is left alone on failure.
bool ParseCount(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::stoi(text);
    return true;
}

}  // namespace

bool CommandLine::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next word whatever it looks like, and moves i on so that the loop does not
        // read it again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--debug") {
            debug = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--steps") {
            if (!value(v)) return false;
            if (!ParseCount(v, steps)) {
                error = "--steps wants a whole number, not \"" + v + "\"";
                return false;
            }
            headless = true;
        } else if (arg == "--room") {
            if (!value(room)) return false;
        } else if (arg == "--keys") {
            if (!value(v)) return false;
            if (!v.empty() && v[0] == '@') {
                std::string reason;
                if (ReadWholeFile(v.substr(1), keys, &reason) != FileRead::Ok) {
                    error = "the key script " + v.substr(1) + " could not be read (" + reason + ")";
                    return false;
                }
            } else {
                keys = v;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Checked after the loop so that the order does not matter: --room may stand before the
    // --steps that sets headless.
    if (!headless && (!room.empty() || !keys.empty())) {
        error = "--room and --keys go with --steps";
        return false;
    }
    return true;
}

int RunHeadless(const CommandLine& options) {
    // Parsed before the engine is built, so a bad script costs no start-up.
    KeyScript script;
    std::string error;
    if (!script.Parse(options.keys, error)) {
        std::fprintf(stderr, "glimmets: %s\n", error.c_str());
        return 2;
    }
    Engine engine("Data/defaultConfig.xml");
    engine.debug = options.debug;
    HeadlessRun run(engine);
    if (!run.Start(options.room)) return 1;
    const int steps = run.RunSteps(options.steps, script);
    // Read before Stop, which clears the globals used here and below.
    const std::string room = gRoomManager ? gRoomManager->CurrentRoomName() : std::string();
    std::printf("ran %d frames, %d fixed steps, room \"%s\"\n", run.frame, steps, room.c_str());
    if (gObjectManager) {
        for (const auto& object : gObjectManager->live) {
            const auto* spacial = object->GetComponentAs<Spacial>("Spacial");
            if (spacial)
                std::printf("object %d \"%s\" %g %g\n", object->id, object->name.c_str(),
                            spacial->committed.x, spacial->committed.y);
            else
                std::printf("object %d \"%s\"\n", object->id, object->name.c_str());
        }
    }
    run.Stop();
    return 0;
}

}  // namespace Orvane
