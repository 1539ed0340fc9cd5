// Tearing down a room of many objects, each with a component that listens to three kinds of
// message (as a Glimmet's turn does), and delivering a broadcast to all of them. The time per
// object must stay the same as the room grows: every room change and the end of the game pay
// for the teardown once per object.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Component.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"

namespace {

using Orvane::MessageType;

class Listener : public Orvane::Component {
public:
    std::string Name() const override { return "Listener"; }
    void HandleMessage(const Orvane::Message&) override { ++heard; }
    int heard = 0;
};

// A room of objects behind the globals the message manager reads.
struct Room {
    Orvane::ObjectManager objects;
    Orvane::MessageManager messages;

    Room(int count, bool postEach) {
        Orvane::gObjectManager = &objects;
        Orvane::gMessageManager = &messages;
        for (int i = 0; i < count; ++i) {
            auto* object = new Orvane::Object;
            object->id = i + 1;
            Orvane::Component* listener = object->AddComponent(new Listener);
            for (MessageType type :
                 {MessageType::GlimmetAttached, MessageType::Released, MessageType::Respawn})
                messages.Subscribe(listener, type);
            objects.AddLive(object);
            // Left in the queue when the room goes, as a step's last posts are.
            if (postEach) messages.Post(listener, MessageType::TransformChanged, "");
        }
    }
    ~Room() {
        objects.DestroyAll();
        messages.Clear();
        Orvane::gObjectManager = nullptr;
        Orvane::gMessageManager = nullptr;
    }
    void TearDown() {
        objects.DestroyAll();
        messages.Dispatch();
    }
};

void Teardown(benchmark::State& state, bool postEach) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<Room>(count, postEach);
        state.ResumeTiming();
        room->TearDown();
        state.PauseTiming();
        room.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Teardown(benchmark::State& state) {
    Teardown(state, false);
}
BENCHMARK(BM_Teardown)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Each object's last post still queued: its sender is forgotten when it goes.
void BM_TeardownWithQueuedPosts(benchmark::State& state) {
    Teardown(state, true);
}
BENCHMARK(BM_TeardownWithQueuedPosts)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// One broadcast of a type every object listens to, delivered to all of them.
void BM_BroadcastDispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Room room(count, false);
    for (auto _ : state) {
        room.messages.PostFromObject(nullptr, MessageType::Respawn, "");
        room.messages.Dispatch();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BroadcastDispatch)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
