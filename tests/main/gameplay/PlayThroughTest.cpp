// The main road played headless. Every shipped game room (a room with a player in it) has a
// committed key script, tests/gameplay/scripts/NAME.keys, which `glimmets --steps N --room NAME
// --keys @tests/gameplay/scripts/NAME.keys` plays from the room's start:
//   hedge_intro: wait for the catch below the start, then Return three times (one-arc Glimmets).
//   ThrowChain: Return for the up-right throw; the second Glimmet throws by itself; Return.
//   Aiming: hold d+w and throw, d+s and throw, w and throw, Return.
//   Spinner: Return, then Return twice more as the turning arrows point at the next Glimmet.
//   Timed: Return; the second Glimmet throws by itself; Return before the third one's ring
//     closes.
//   BlackHoles: d+w and throw over the first black hole, d and throw above the second, Return.
//   Crossing: Return as the Glimmet riding up and down comes by, Return from it at the right
//     height, Return as the one riding back and forth above passes over, Return on its right.
//   Gale: Return twice for throws straight up that the wind carries on, Return to the goal.
//   Swarm: d+w and throw to the swarm's bobbing Glimmet, d+s and throw, Return.
//   Ferry: Return onto the ferry, which carries you along its path and throws you on; Return.
//   LongWay: d+w, d+s (the black hole is to the right), d+w, Return on the turning arrow,
//     Return before the ring closes.
//   Companion_Gate: Return; d+w and throw through the companion's call, Return through the
//     gate, Return into the goal the companion opened.
//   Zibbet_Race: Return twice, then Return once the racing companion hovers; it carries the
//     player into the goal.
//   Flower_Ride: wait on the flower until it lets go, then Return three times.
//   Finale: Return three times.
// Each script reaches the room's goal; its throw lands in the next room's first Glimmet (the
// last room leads back to the first). After Finale comes End, a closing scene without a player
// of its own: the goal's throw lands in its Glimmet, and the scene itself starts the world over. A
// second run dies once in each room, on the way to the goal, and comes back at the checkpoint
// reached last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../MainTestSupport.h"
#include "RoomFlowSupport.h"
#include "core/Spacial.h"
#include "gameplay/Attracted.h"
#include "gameplay/Checkpoint.h"
#include "gameplay/Glimmet.h"
#include "gameplay/Player.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "world/RoomManager.h"

namespace gameplay_test {
namespace {

const std::string kScripts = std::string(ORVANE_TEST_DIR) + "/gameplay/scripts/";
// Frames a script may take beyond its last key to reach the goal.
constexpr int kSlack = 600;
// Frames the goal's throw may take to land in the next room.
constexpr int kLanding = 300;

struct Point {
    float x = 0, y = 0;
};

std::string Place(const Point& p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// One headless run of the shipped game from the start of a room.
class Road {
public:
    explicit Road(const std::string& room) : run_(engine_) {
        std::srand(1);
        started_ = run_.Start(room);
    }
    bool Started() const { return started_; }
    void Step(const Orvane::KeyScript& script) { run_.RunSteps(1, script); }
    int Frame() const { return run_.frame; }
    int Room() const { return engine_.roomManager.currentRoom; }
    Orvane::Engine& Engine() { return engine_; }

    Orvane::Object* PlayerObject() { return engine_.objectManager.FindByName("player"); }
    Player* ThePlayer() {
        Orvane::Object* o = PlayerObject();
        return o ? o->GetComponentAs<Player>("Player") : nullptr;
    }
    Spacial* PlayerPlace() {
        Orvane::Object* o = PlayerObject();
        return o ? o->GetComponentAs<Spacial>("Spacial") : nullptr;
    }
    Point Position() {
        const Spacial* s = PlayerPlace();
        return s ? Point{s->working.x, s->working.y} : Point{};
    }
    Point RespawnPoint() {
        const Player* p = ThePlayer();
        return p ? Point{p->respawnX, p->respawnY} : Point{};
    }
    // The object holding the player, or none.
    Orvane::Object* Holder() {
        Orvane::Object* o = PlayerObject();
        const auto* held = o ? o->GetComponentAs<Attracted>("Attracted") : nullptr;
        return held ? engine_.objectManager.FindById(held->holder) : nullptr;
    }
    std::string HolderName() {
        const Orvane::Object* h = Holder();
        return h ? "held by " + h->name : "held by nothing";
    }
    // Whether the point lies in the rectangle of the current room.
    bool InRoom(const Point& p) const {
        const Orvane::RoomProperties& r = engine_.roomManager.CurrentRoomProperties();
        return p.x >= r.originX && p.x <= r.originX + r.boundRight && p.y >= r.originY &&
               p.y <= r.originY + r.boundBottom;
    }
    std::string Where() {
        std::ostringstream out;
        out << "at step " << Frame() << " the player is at " << Place(Position()) << ", "
            << HolderName();
        return out.str();
    }

private:
    Orvane::Engine engine_{"Data/defaultConfig.xml"};
    Orvane::HeadlessRun run_;
    bool started_ = false;
};

bool HasPlayer(Orvane::Engine& engine) {
    for (const auto& object : engine.objectManager.live)
        if (object->GetComponent("Player")) return true;
    return false;
}

// The shipped rooms with a player in them, in world order; lastRoom is the world's last room,
// which may be a closing scene without a player of its own.
std::vector<std::string> GameRooms(std::string& lastRoom) {
    std::vector<std::string> names;
    std::vector<std::string> all;
    {
        Road road("");
        if (!road.Started()) return names;
        for (const auto& room : road.Engine().roomManager.rooms)
            all.push_back(room.name);
    }
    if (!all.empty()) lastRoom = all.back();
    for (const std::string& name : all) {
        Road road(name);
        if (road.Started() && HasPlayer(road.Engine())) names.push_back(name);
    }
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

int LastKeyFrame(const Orvane::KeyScript& script) {
    return script.byFrame.empty() ? 0 : script.byFrame.rbegin()->first;
}

// What a play-through of one room saw.
struct Outcome {
    std::string failure;     // empty: the goal was reached and the throw landed
    int advanceFrame = 0;    // the frame the room index changed
    int lastRelease = 0;     // the last frame before it that the player left a Glimmet
    Point lastRespawnPoint;  // the respawn point at that frame
};

// Plays the room's script until the room index changes, then waits for the goal's throw to
// land: held by a Glimmet of the next room with the respawn point in it, or (after the last
// room) back in the first room.
Outcome PlayToGoal(const std::string& room, const Orvane::KeyScript& script, bool lastRoom) {
    Outcome outcome;
    Road road(room);
    if (!road.Started()) {
        outcome.failure = "the room does not start";
        return outcome;
    }
    const int start = road.Room();
    bool held = false;
    for (int frame = 0; frame <= LastKeyFrame(script) + kSlack; ++frame) {
        road.Step(script);
        if (road.Room() != start) break;
        const bool nowHeld = road.Holder() != nullptr;
        if (held && !nowHeld) {
            outcome.lastRelease = road.Frame();
            outcome.lastRespawnPoint = road.RespawnPoint();
        }
        held = nowHeld;
    }
    if (road.Room() == start) {
        outcome.failure = "the script stops short: " + road.Where();
        return outcome;
    }
    outcome.advanceFrame = road.Frame();
    if (lastRoom) {
        if (road.Room() != 0)
            outcome.failure = "the last room leads to room " + std::to_string(road.Room());
        return outcome;
    }
    if (road.Room() != start + 1) {
        outcome.failure = "the goal leads to room " + std::to_string(road.Room());
        return outcome;
    }
    for (int frame = 0; frame < kLanding; ++frame) {
        road.Step(script);
        const Orvane::Object* holder = road.Holder();
        const Spacial* place = holder ? holder->GetComponentAs<Spacial>("Spacial") : nullptr;
        if (place && road.InRoom({place->working.x, place->working.y}) &&
            road.InRoom(road.RespawnPoint()))
            return outcome;
    }
    outcome.failure = "the goal's throw does not land in the next room: " + road.Where() +
                      ", respawn point " + Place(road.RespawnPoint());
    return outcome;
}

class PlayThrough : public ::testing::Test {
public:
    void SetUp() override {
        rooms = GameRooms(lastRoom);
        ASSERT_GE(rooms.size(), 6u) << "the shipped world holds the main road";
        for (const std::string& room : rooms) {
            Orvane::KeyScript script;
            std::string error;
            if (!ReadScript(room, script, error)) {
                ADD_FAILURE() << room << ": " << error;
                script = Orvane::KeyScript();
            }
            scripts.push_back(script);
        }
    }
    // The goal of the world's last room leads back to the first room.
    bool Last(size_t i) const { return rooms[i] == lastRoom; }

    Orvane::testing::ScratchSettings scratch{Orvane::testing::DefaultSettings()};
    std::vector<std::string> rooms;
    std::string lastRoom;
    std::vector<Orvane::KeyScript> scripts;
};

TEST_F(PlayThrough, EveryGameRoomIsPlayedToItsGoalAndItsThrowLandsInTheNextRoom) {
    for (size_t i = 0; i < rooms.size(); ++i) {
        const Outcome outcome = PlayToGoal(rooms[i], scripts[i], Last(i));
        EXPECT_EQ(outcome.failure, "") << "room " << rooms[i];
    }
}

// The checkpoint whose respawn point that is, in the current room; none when there is none.
const Checkpoint* CheckpointAt(Road& road, const Point& p) {
    for (const auto& object : road.Engine().objectManager.live) {
        const auto* c = object->GetComponentAs<Checkpoint>("Checkpoint");
        const auto* s = object->GetComponentAs<Spacial>("Spacial");
        if (c && s && c->active && s->working.x == p.x && s->working.y - c->distAbovePoint == p.y &&
            road.InRoom({s->working.x, s->working.y}))
            return c;
    }
    return nullptr;
}

// The first Glimmet of the room's file carries its first checkpoint.
bool IsFirstGlimmet(Road& road, const Orvane::Object& object) {
    for (const auto& o : road.Engine().objectManager.live) {
        const auto* s = o->GetComponentAs<Spacial>("Spacial");
        if (o->GetComponent("Glimmet") && s && road.InRoom({s->working.x, s->working.y}))
            return o.get() == &object;
    }
    return false;
}

TEST_F(PlayThrough, ADeathOnTheWayToEachGoalComesBackAtTheLastCheckpointReached) {
    int pastTheFirstCheckpoint = 0;
    for (size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE("room " + rooms[i]);
        const Outcome played = PlayToGoal(rooms[i], scripts[i], Last(i));
        if (!played.failure.empty()) continue;  // reported by the play-through above
        ASSERT_GT(played.lastRelease, 0);
        Road road(rooms[i]);
        ASSERT_TRUE(road.Started());
        std::vector<Heard> heard;
        auto deaths = [&heard] {
            int n = 0;
            for (const Heard& h : heard)
                n += h.type == Orvane::MessageType::Respawn;
            return n;
        };
        auto* probe = road.PlayerObject()->AddComponent(new Probe(heard));
        road.Engine().messageManager.Subscribe(probe, Orvane::MessageType::Respawn);
        // On the last flight toward the goal: thrown out of the room.
        while (road.Frame() < played.lastRelease + 2)
            road.Step(scripts[i]);
        ASSERT_EQ(road.Holder(), nullptr) << road.Where();
        const Orvane::RoomProperties& r = road.Engine().roomManager.CurrentRoomProperties();
        road.PlayerPlace()->working.y = r.originY + r.boundBottom + 300;
        const Orvane::KeyScript none;
        for (int frame = 0; frame < 5 && deaths() == 0; ++frame)
            road.Step(none);
        ASSERT_EQ(deaths(), 1) << "one death: " << road.Where();
        const Point back = road.Position();
        EXPECT_EQ(Place(back), Place(played.lastRespawnPoint));
        EXPECT_TRUE(road.InRoom(back)) << Place(back);
        const Checkpoint* checkpoint = CheckpointAt(road, back);
        ASSERT_NE(checkpoint, nullptr) << "no checkpoint of the room gives " << Place(back);
        // Back hanging above the checkpoint's Glimmet, which catches the player again.
        for (int frame = 0; frame < 240 && road.Holder() != checkpoint->owner; ++frame)
            road.Step(none);
        EXPECT_EQ(road.Holder(), checkpoint->owner) << road.Where();
        EXPECT_EQ(deaths(), 1) << "no second death";
        if (!IsFirstGlimmet(road, *checkpoint->owner)) ++pastTheFirstCheckpoint;
    }
    EXPECT_GE(pastTheFirstCheckpoint, 1) << "a long room has a checkpoint in its middle";
}

}  // namespace
}  // namespace gameplay_test
