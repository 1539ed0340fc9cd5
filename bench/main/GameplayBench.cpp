// Cost of one fixed step of a room of 500 Glimmets with attractors and one player, run
// headless: the player falls onto the first Glimmet and is thrown on from Glimmet to Glimmet,
// steering in the air, until it leaves the room and starts again.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ScratchRoomBench.h"
#include "gameplay/Attracted.h"

namespace {

namespace fs = std::filesystem;

// Text of one grid object's components, with %X% and %Y% left as placeholders that WriteRoom fills
// in for each copy. Several values have to agree with kPlayer: the collides list names layer 0,
// which is the player's layer, the attracts bit 0 is the player's attracted bit, and the target is
// the name WriteRoom gives the player object.
const char* const kGlimmet = R"(
        <Component type="Spacial">
            <Property key="position"><Property key="x">%X%</Property><Property key="y">%Y%</Property></Property>
            <Property key="size"><Property key="x">60</Property><Property key="y">60</Property></Property>
            <Property key="offset"><Property key="x">30</Property><Property key="y">30</Property></Property>
        </Component>
        <Component type="Visual"/>
        <Component type="Physical">
            <Property key="type">circle</Property>
            <Property key="layer">1</Property>
            <Property key="collides"><Layer>0</Layer></Property>
            <Property key="size"><Property key="x">60</Property><Property key="y">60</Property></Property>
        </Component>
        <Component type="Particles">
            <Emittor name="launch"><Property key="maxParticles">16</Property></Emittor>
        </Component>
        <Component type="Attractor">
            <Property key="attracts"><Bit>0</Bit></Property>
            <Property key="attractTime">0.2</Property>
        </Component>
        <Component type="Glimmet">
            <Property key="target">player</Property>
            <Property key="launchSpeed">700</Property>
            <Property key="airDelay">0.1</Property>
        </Component>
        <Component type="AutoFire"/>
)";

// Used as it stands, with no placeholders. The position 300, 40 is written again as playerRespawn
// in WriteRoom, so change both together to keep the start and the respawn at one point.
const char* const kPlayer = R"(
        <Component type="Spacial">
            <Property key="position"><Property key="x">300</Property><Property key="y">40</Property></Property>
            <Property key="size"><Property key="x">40</Property><Property key="y">40</Property></Property>
            <Property key="offset"><Property key="x">20</Property><Property key="y">20</Property></Property>
        </Component>
        <Component type="Physical">
            <Property key="type">circle</Property>
            <Property key="layer">0</Property>
            <Property key="size"><Property key="x">40</Property><Property key="y">40</Property></Property>
        </Component>
        <Component type="GravityForce"><Property key="strength">900</Property></Component>
        <Component type="Particles">
            <Emittor name="body"><Property key="maxParticles">32</Property></Emittor>
            <Emittor name="airControl"><Property key="maxParticles">32</Property></Emittor>
        </Component>
        <Component type="TempInput"/>
        <Component type="Attracted"><Property key="attracted"><Bit>0</Bit></Property></Component>
        <Component type="Player">
            <Property key="airControl">600</Property>
            <Property key="startDelay">0</Property>
        </Component>
)";

// Replaces every occurrence from left to right in its own copy of the text. The search resumes
// after the inserted text, so a replacement that contains the pattern is not expanded again. The
// pattern must not be empty: an empty one matches at every position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

// A 25 x 20 grid of Glimmets, each throwing along its rotation (0: on to the right).
void WriteRoom(const std::string& folder) {
    // Must come first: an ofstream creates a file but not the folders above it.
    fs::create_directories(folder + "/Rooms");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // The data path inside must match the room file written last.
    std::ofstream(folder + "/World.xml") << R"(<World><Settings>
        <Setting key="firstRoom">Grid</Setting><Setting key="startingRoom">Grid</Setting>
        </Settings><Rooms><Room name="Grid"><Property key="data">Rooms/Grid.xml</Property>
        <Property key="next"></Property></Room></Rooms></World>)";
    std::ostringstream room;
    room << R"(<Room><Properties>
        <Property key="boundRight">4200</Property><Property key="boundBottom">3200</Property>
        <Property key="playerRespawn"><Property key="x">300</Property><Property key="y">40</Property></Property>
        </Properties><Objects>
        <Object name="player" permanent="true">)"
         << kPlayer << "</Object>\n";
    for (int i = 0; i < 500; ++i) {
        // Column is i % 25 and row is i / 25, both 150 apart: i = 27 gives column 2, row 1, so
        // 600, 250. The last, i = 499, lands at 3900, 2950, which with its size of 60 stays inside
        // the 4200 x 3200 bounds. A larger grid needs larger bounds.
        const int x = 300 + (i % 25) * 150, y = 100 + (i / 25) * 150;
        room << "<Object name=\"glimmet" << i << "\">"
             << Replace(Replace(kGlimmet, "%X%", std::to_string(x)), "%Y%", std::to_string(y))
             << "</Object>\n";
    }
    room << "</Objects></Room>\n";
    std::ofstream(folder + "/Rooms/Grid.xml") << room.str();
}

class GridRoom : public bench::ScratchRoom {
public:
    GridRoom() : ScratchRoom("glimmets_bench_", WriteRoom) {
        Orvane::KeyScript steer;
        steer.Add(0, 'd', Orvane::KeyScript::KeyAction::Down);
        Run().RunSteps(1, steer);  // steering right for the whole run
    }
    // Steps out of n in which some Glimmet holds the player.
    int HeldSteps(int n) {
        // Advances the room by n steps as it counts, so calling it changes the state that later
        // reads see.
        int held = 0;
        for (int i = 0; i < n; ++i) {
            Step();
            // Looked up again after each step rather than kept, so no pointer outlives a step; a
            // step without a player or its component counts as not held.
            Orvane::Object* player = Engine().objectManager.FindByName("player");
            const auto* a = player ? player->GetComponentAs<Attracted>("Attracted") : nullptr;
            if (a && a->holder) ++held;
        }
        return held;
    }
};

void BM_GlimmetRoomStep(benchmark::State& state) {
    // A fixed seed makes rand() give the same sequence for each run of this function, which also
    // builds a fresh room.
    std::srand(1);
    GridRoom room;
    for (int i = 0; i < 120; ++i)
        room.Step();  // the player is under way
    for (auto _ : state)
        room.Step();
    // Both counters are taken after the timed loop, so their cost is not measured. The object
    // count is read before HeldSteps moves the room on by another 600 steps.
    state.counters["objects"] = static_cast<double>(room.Objects());
    state.counters["heldPer600"] = static_cast<double>(room.HeldSteps(600));
}
BENCHMARK(BM_GlimmetRoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace
