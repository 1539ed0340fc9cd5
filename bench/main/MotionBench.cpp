// Cost of one fixed step of a room with a flock of 200 members around one parent and 200
// objects each carried along its own path, run headless.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ScratchRoomBench.h"
#include "core/MessageManager.h"
#include "gameplay/Flocking.h"
#include "gameplay/Pathing.h"
#include "physics/Force.h"

namespace {

namespace fs = std::filesystem;

// Writes a small world to disk, lets a headless engine load it and times single steps of it.
// ScratchRoom's constructor calls WriteRoom before it creates and starts the engine, so the XML is
// in place by then. BusyRoom then sends Activate to the path objects, and the benchmark steps the
// room for a while before its timed loop. Objects are tied together by name alone (hive and bee,
// path and walker), so the names written into the XML and those BusyRoom looks up must change
// together.
constexpr int kMembers = 200;
constexpr int kFollowers = 200;
constexpr int kPathPoints = 20;

std::string Position(float x, float y) {
    std::ostringstream out;
    out << "<Component type=\"Spacial\"><Property key=\"position\"><Property key=\"x\">" << x
        << "</Property><Property key=\"y\">" << y << "</Property></Property></Component>";
    return out.str();
}

// A zigzag across the room, slow enough not to finish while measured.
std::string Path(int row) {
    std::ostringstream out;
    out << "<Component type=\"Pathing\"><Property key=\"maskObject\">walker" << row
        << "</Property>";
    // x runs from 100 to 7700 while y alternates by 300. The last row, 199, reaches y = 2000 +
    // 1990 + 300 = 4290, so the paths stay inside the 9000 by 5000 room. Speeds cycle through 20,
    // 30 and 40.
    for (int i = 0; i < kPathPoints; ++i)
        out << "<Point><Property key=\"position\"><Property key=\"x\">" << 100 + i * 400
            << "</Property><Property key=\"y\">" << 2000 + row * 10 + (i % 2) * 300
            << "</Property></Property><Property key=\"speed\">" << 20 + i % 3 * 10
            << "</Property></Point>";
    out << "</Component>";
    return out.str();
}

void WriteRoom(const std::string& folder) {
    // The Rooms folder has to exist before Busy.xml is opened, as an ofstream does not create
    // folders.
    fs::create_directories(folder + "/Rooms");
    std::ofstream(folder + "/World.xml") << R"(<World><Settings>
        <Setting key="firstRoom">Busy</Setting><Setting key="startingRoom">Busy</Setting>
        </Settings><Rooms><Room name="Busy"><Property key="data">Rooms/Busy.xml</Property>
        <Property key="next"></Property></Room></Rooms></World>)";
    std::ostringstream room;
    room << R"(<Room><Properties>
        <Property key="boundRight">9000</Property><Property key="boundBottom">5000</Property>
        </Properties><Objects>
        <Object name="hive">)"
         << Position(2000, 1000) << "<Component type=\"Flocking\">";
    // The link is written both ways: the hive lists each bee as a childObj, and each bee names the
    // hive as its parentObj.
    for (int i = 0; i < kMembers; ++i)
        room << "<Property key=\"childObj\">bee" << i << "</Property>";
    room << "</Component></Object>\n";
    // Twenty bees to a row, around the hive at (2000, 1000): bee45 has column 5 and row 2, so it
    // starts at (1750, 820).
    for (int i = 0; i < kMembers; ++i) {
        room << "<Object name=\"bee" << i << "\">"
             << Position(1500 + (i % 20) * 50, 700 + (i / 20) * 60)
             << R"(<Component type="Physical"><Property key="layer">5</Property></Component>
            <Component type="Flocking"><Property key="parentObj">hive</Property>
            <Property key="flockDist">60</Property><Property key="leashDist">600</Property>
            <Property key="maxSpeed">300</Property></Component></Object>)"
             << "\n";
    }
    for (int i = 0; i < kFollowers; ++i)
        room << "<Object name=\"walker" << i << "\">" << Position(0, 0) << "</Object>\n"
             << "<Object name=\"path" << i << "\">" << Path(i) << "</Object>\n";
    room << "</Objects></Room>\n";
    std::ofstream(folder + "/Rooms/Busy.xml") << room.str();
}

class BusyRoom : public bench::ScratchRoom {
public:
    BusyRoom() : ScratchRoom("glimmets_motion_bench_", WriteRoom) {
        // The base class is fully built here, so the engine has been started before the first
        // lookup by name.
        for (int i = 0; i < kFollowers; ++i) {
            Orvane::Object* path = Engine().objectManager.FindByName("path" + std::to_string(i));
            Engine().messageManager.PostFromObject(nullptr, Orvane::MessageType::Activate, "",
                                                   path);
        }
        Run().RunSteps(1);
    }
    // Paths still running and members steering, as a check that the room does its work.
    int Running() {
        int n = 0;
        for (int i = 0; i < kFollowers; ++i) {
            auto* o = Engine().objectManager.FindByName("path" + std::to_string(i));
            auto* p = o ? o->GetComponentAs<Pathing>("Pathing") : nullptr;
            // A path that was not found is skipped like one that waits or has finished, so a count
            // below kFollowers can mean either.
            if (p && !p->waiting && !p->finished) ++n;
        }
        return n;
    }
    int Steering() {
        int n = 0;
        for (int i = 0; i < kMembers; ++i) {
            auto* o = Engine().objectManager.FindByName("bee" + std::to_string(i));
            auto* f = o ? o->GetComponentAs<Flocking>("Flocking") : nullptr;
            if (f && f->steeringForce && f->steeringForce->enabled) ++n;
        }
        return n;
    }
};

void BM_FlockAndPathsStep(benchmark::State& state) {
    // Seeded before the room is built, because ScratchRoom takes part of its folder name from
    // std::rand.
    std::srand(1);
    BusyRoom room;
    for (int i = 0; i < 60; ++i)
        room.Step();  // the flock has gathered some
    for (auto _ : state)
        room.Step();
    // Read after the timed loop, so the lookups by name are not measured and the counts describe
    // the room after its last step.
    state.counters["objects"] = static_cast<double>(room.Objects());
    state.counters["pathsRunning"] = room.Running();
    state.counters["membersSteering"] = room.Steering();
}
BENCHMARK(BM_FlockAndPathsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
