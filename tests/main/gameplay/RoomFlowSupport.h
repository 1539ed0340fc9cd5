#pragma once
// Helpers for the goal, checkpoint, trigger and rotation tests: a probe component that writes
// down the messages its object hears, stand-ins for components that are not in the game yet
// (they only need their names, or the links a checkpoint writes through), and objects added
// to a running room.

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "LabFixture.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "gameplay/CompanionLinks.h"

namespace gameplay_test {

struct Heard {
    std::string object;  // who heard it
    Orvane::MessageType type;
    std::string text;
    bool broadcast;
};

class Probe : public Orvane::Component {
public:
    explicit Probe(std::vector<Heard>& log) : log_(log) {}
    std::string Name() const override { return "Probe"; }
    void HandleMessage(const Orvane::Message& m) override {
        log_.push_back({owner ? owner->name : "", m.type, m.text, m.IsBroadcast()});
    }

private:
    std::vector<Heard>& log_;
};

class FakeCompanion : public Orvane::Component, public CompanionRespawnTarget {
public:
    std::string Name() const override { return "CompanionBH"; }
    void SetRespawnPoint(float x, float y) override {
        respawnX = x;
        respawnY = y;
        ++calls;
    }
    float respawnX = 0, respawnY = 0;
    int calls = 0;
};

class FakeRacer : public Orvane::Component, public RaceNodeTarget {
public:
    std::string Name() const override { return "CompanionRace"; }
    void SetRaceNode(int node) override { raceNode = node; }
    int raceNode = -1;
};

class RoomFlowTest : public GameplayTest {
public:
    explicit RoomFlowTest(const std::string& folder) : GameplayTest(folder) {}

    // Only these message types are written down.
    std::vector<Heard> Of(Orvane::MessageType type) const {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.type == type) out.push_back(h);
        return out;
    }
    // A probe on the object, subscribed to the broadcast types given.
    void Listen(const std::string& name, std::initializer_list<Orvane::MessageType> broadcasts) {
        Orvane::Object* object = Find(name);
        if (!object) return;
        auto* probe = object->AddComponent(new Probe(heard));
        for (Orvane::MessageType type : broadcasts)
            engine->messageManager.Subscribe(probe, type);
    }
    // A new live object with a Spacial at (x, y) and the component given.
    Orvane::Object* AddObject(const std::string& name, float x, float y,
                              Orvane::Component* component = nullptr) {
        auto* object = new Orvane::Object;
        object->name = name;
        object->id = ++engine->roomManager.objectIdCounter;
        auto* spacial = static_cast<Spacial*>(object->AddComponent(new Spacial));
        spacial->working.x = spacial->committed.x = x;
        spacial->working.y = spacial->committed.y = y;
        if (component) object->AddComponent(component);
        engine->objectManager.AddLive(object);
        return object;
    }
    void Touch(Orvane::Object* who, const std::string& what) {
        Post(Orvane::MessageType::ContactBegin, who ? who->name : "", who, Find(what));
    }
    int Room() const { return engine->roomManager.currentRoom; }

    std::vector<Heard> heard;
};

}  // namespace gameplay_test
