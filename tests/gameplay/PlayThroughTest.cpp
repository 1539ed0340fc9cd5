// Every shipped room played through headless by its committed key script, to its stated end:
// the player caught by the room's last Glimmet. The scripts are what `glimmets --steps N
// --room NAME --keys @tests/gameplay/scripts/NAME.keys` plays:
//   FirstCatch: wait for the catch below the start, then Return twice (single-arc Glimmets).
//   ThrowChain: Return for the up-right throw; the second Glimmet throws by itself; Return.
//   Aiming: hold d+w and throw, d+s and throw, w and throw.
//   BlackHoles: d+w and throw over the first black hole, d and throw above the second.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../main/MainTestSupport.h"
#include "engine/Spacial.h"
#include "gameplay/Attracted.h"
#include "gameplay/Glimmet.h"
#include "main/Engine.h"
#include "main/Headless.h"

namespace gameplay_test {
namespace {

const std::string kScripts = std::string(ORVANE_TEST_DIR) + "/gameplay/scripts/";
// Frames a script may take beyond its last key to reach its end.
constexpr int kSlack = 600;

std::vector<std::string> ShippedRooms() {
    Orvane::Engine engine("Data/defaultConfig.xml");
    Orvane::HeadlessRun run(engine);
    std::vector<std::string> names;
    if (!run.Start()) return names;
    for (const auto& room : engine.roomManager.rooms)
        names.push_back(room.name);
    return names;
}

bool ReadScript(const std::string& room, Orvane::KeyScript& script, std::string& error) {
    std::ifstream in(kScripts + room + ".keys");
    if (!in) {
        error = "no key script " + kScripts + room + ".keys";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return script.Parse(text.str(), error);
}

// The room's last Glimmet: the one read last from its file.
Glimmet* LastGlimmet(Orvane::Engine& engine) {
    Glimmet* last = nullptr;
    for (const auto& object : engine.objectManager.live)
        if (auto* g = object->GetComponentAs<Glimmet>("Glimmet")) last = g;
    return last;
}

// Plays the room; empty when the script reached its end, else what happened instead.
std::string PlayThrough(const std::string& room, const Orvane::KeyScript& script) {
    std::srand(1);
    Orvane::Engine engine("Data/defaultConfig.xml");
    Orvane::HeadlessRun run(engine);
    if (!run.Start(room)) return "the room does not start";
    Glimmet* last = LastGlimmet(engine);
    if (!last) return "the room has no Glimmet";
    const int lastKey = script.byFrame.empty() ? 0 : script.byFrame.rbegin()->first;
    for (int frame = 0; frame <= lastKey + kSlack; ++frame) {
        run.RunSteps(1, script);
        Orvane::Object* player = engine.objectManager.FindByName("player");
        if (!player) return "no player at frame " + std::to_string(frame);
        if (last->holder == player->id) return std::string();
    }
    std::ostringstream out;
    Orvane::Object* player = engine.objectManager.FindByName("player");
    const Spacial* s = player ? player->GetComponentAs<Spacial>("Spacial") : nullptr;
    const auto* held = player ? player->GetComponentAs<Attracted>("Attracted") : nullptr;
    const Orvane::Object* holder = held ? engine.objectManager.FindById(held->holder) : nullptr;
    out << "the script stops short at step " << run.frame << ": the player is at ("
        << (s ? s->working.x : 0) << ", " << (s ? s->working.y : 0) << ")"
        << (holder ? ", held by " + holder->name : std::string(", held by nothing"))
        << "; the last Glimmet is " << last->owner->name;
    return out.str();
}

TEST(PlayThrough, EveryShippedRoomReachesItsLastGlimmet) {
    Orvane::testing::ScratchSettings scratch(Orvane::testing::DefaultSettings());
    const std::vector<std::string> rooms = ShippedRooms();
    ASSERT_GE(rooms.size(), 4u) << "the shipped world lists its rooms";
    for (const std::string& room : rooms) {
        if (room == "title") continue;  // the splash screens and menus, no Glimmets
        Orvane::KeyScript script;
        std::string error;
        if (!ReadScript(room, script, error)) {
            ADD_FAILURE() << room << ": " << error;
            continue;
        }
        const std::string outcome = PlayThrough(room, script);
        EXPECT_EQ(outcome, "") << "room " << room;
    }
}

}  // namespace
}  // namespace gameplay_test
