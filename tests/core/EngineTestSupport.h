#pragma once
// Shared set-up for the engine core tests: the subsystems they need, pointed to by the globals,
// and a component that records what is done to it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeRooms.h"
#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"

namespace OrvaneTest {

inline std::string FixturePath(const std::string& name) {
    return std::string(ORVANE_TEST_DIR) + "/core/fixtures/" + name;
}

// Records calls into a shared log as "<label>.<call>"; handlers can be injected.
class Recorder : public Orvane::Component {
public:
    Recorder(std::string type, std::string label, std::vector<std::string>* log)
        : type_(std::move(type)), label_(std::move(label)), log_(log) {}

    std::string Name() const override { return type_; }
    void Reset() override { Note("Reset"); }
    void Update() override { Note("Update"); }
    void Draw() override { Note("Draw"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Shutdown() override {
        Note("Shutdown");
        if (onShutdown) onShutdown(*this);
    }
    void HandleMessage(const Orvane::Message& message) override {
        received.push_back(message);
        Note("Message" + std::to_string(static_cast<int>(message.type)) +
             (message.text.empty() ? "" : ":" + message.text));
        if (onMessage) onMessage(*this, message);
    }

    const std::string& label() const { return label_; }

    std::vector<Orvane::Message> received;
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onShutdown;
    std::function<void(Recorder&, const Orvane::Message&)> onMessage;

private:
    void Note(const std::string& call) {
        if (log_) log_->push_back(label_ + "." + call);
    }

    std::string type_;
    std::string label_;
    std::vector<std::string>* log_;
};

// The engine state, frame clock, object manager, message manager and sequencer, each reachable
// through its global for the duration of a test, and a stand-in for the rooms.
class EngineCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Orvane::gEngine = &engine;
        Orvane::gFrameClock = &clock;
        Orvane::gObjectManager = &objects;
        Orvane::gMessageManager = &messages;
        Orvane::gSequencer = &sequencer;
    }
    void TearDown() override {
        objects.DestroyAll();
        messages.Clear();
        Orvane::gEngine = nullptr;
        Orvane::gFrameClock = nullptr;
        Orvane::gObjectManager = nullptr;
        Orvane::gMessageManager = nullptr;
        Orvane::gSequencer = nullptr;
    }

    // A live object with the next id.
    Orvane::Object* AddObject(const std::string& name, int pauseLevel = 0) {
        auto* object = new Orvane::Object;
        object->id = ++lastId;
        object->name = name;
        object->pauseLevel = pauseLevel;
        objects.AddLive(object);
        return object;
    }

    Recorder* AddRecorder(Orvane::Object* object, const std::string& label,
                          const std::string& type = "Recorder") {
        auto* recorder = new Recorder(type, label, &log);
        object->AddComponent(recorder);
        return recorder;
    }

    // A room of the given origin and bounds as the current room and the room being loaded.
    void SetRoom(float originX, float originY, float right, float bottom) {
        Orvane::RoomProperties room;
        room.originX = originX;
        room.originY = originY;
        room.boundRight = right;
        room.boundBottom = bottom;
        UseRoom("room", room);
    }
    virtual void UseRoom(const std::string& name, const Orvane::RoomProperties& room) {
        fakeRooms.name = name;
        fakeRooms.index = 0;
        fakeRooms.current = fakeRooms.loading = room;
    }

    Orvane::EngineState engine;
    Orvane::FrameClock clock;
    FakeRooms fakeRooms;
    Orvane::ObjectManager objects;
    Orvane::MessageManager messages;
    Orvane::DostepSequencer sequencer;
    std::vector<std::string> log;
    int lastId = 0;
};

}  // namespace OrvaneTest
