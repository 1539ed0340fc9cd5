// Cost of one physics step, in microseconds, for rooms of 100 to 3,000 bodies.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "physics/Physical.h"
#include "physics/Physics.h"

namespace {

using namespace Orvane;

// Times Physics::Update on a room of randomly placed, moving bodies. Room points the engine's
// globals at its own members, fills the object manager and undoes both in its destructor. RunSteps
// builds one Room, steps it in the timed loop and empties the message queue with the timer paused.
// Masks decides which bodies can collide, and so how much pair work a step has.
enum class Masks {
    PlayerOnly,  // as in a room: one player hears everything, the rest hear only the player
    EveryPair,   // worst case: every body hears every other, so every pair is tested
};

class Room {
public:
    // The globals are set before any object is made. They belong to one Room at a time: a second
    // one would take them over, and its destructor would null them for both.
    Room(int bodies, Masks masks) {
        gEngine = &engine_;
        gFrameClock = &clock_;
        gObjectManager = &objects_;
        gMessageManager = &messages_;
        // The fixed seed and the draws made body by body give the same room on every run; the
        // first 100 bodies of a larger room match the room of 100.
        std::mt19937 random(1);
        std::uniform_real_distribution<float> across(0, 4000), down(0, 2000), speed(-60, 60);
        for (int i = 0; i < bodies; ++i) {
            auto object = std::make_unique<Object>();
            object->id = i + 1;
            object->name = "body";
            auto* place = static_cast<Spacial*>(object->AddComponent(std::make_unique<Spacial>()));
            place->working.x = across(random);
            place->working.y = down(random);
            auto* body = static_cast<Physical*>(object->AddComponent(std::make_unique<Physical>()));
            body->shape = i % 3 == 0 ? kShapeCircle : i % 3 == 1 ? kShapeBox : kShapePoint;
            body->width = body->height = 48;
            body->velocityX = speed(random);
            body->velocityY = speed(random);
            body->AddForce(0, 30)->ignoresMass = true;
            const bool player = i == 0;
            // With PlayerOnly, body 0 has layer 1 and collides 2 while the rest have layer 2 and
            // collides 1, so two non-players never match. With EveryPair all these values are 1.
            body->layer = masks == Masks::EveryPair || player ? 1 : 2;
            body->collides = masks == Masks::EveryPair ? 1 : player ? 2 : 1;
            objects_.AddLive(std::move(object));
        }
    }
    ~Room() {
        // Objects go first, while the globals that their destruction may use are still set.
        objects_.DestroyAll();
        gMessageManager = nullptr;
        gObjectManager = nullptr;
        gFrameClock = nullptr;
        gEngine = nullptr;
    }

    void Step() { physics_.Update(); }
    void DropMessages() { messages_.Clear(); }

private:
    EngineState engine_;
    FrameClock clock_;
    ObjectManager objects_;
    MessageManager messages_;
    Physics physics_;
};

void RunSteps(benchmark::State& state, Masks masks) {
    Room room(static_cast<int>(state.range(0)), masks);
    for (auto _ : state) {
        room.Step();
        state.PauseTiming();
        room.DropMessages();  // delivery is the message manager's cost, not the step's
        state.ResumeTiming();
    }
    state.counters["bodies"] = static_cast<double>(state.range(0));
}

void BM_PhysicsStep(benchmark::State& state) {
    RunSteps(state, Masks::PlayerOnly);
}
void BM_PhysicsStepEveryPairTested(benchmark::State& state) {
    RunSteps(state, Masks::EveryPair);
}

BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
// Pairs grow with the square of the bodies: 100 make 4,950 pairs, 3,000 make 4,498,500.
BENCHMARK(BM_PhysicsStepEveryPairTested)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
