#pragma once
// A small live world for physics tests: the managers the step talks to, objects built from XML
// text through the component factory, and a recorder of the messages each object receives.

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "graphics/Graphics.h"
#include "physics/Physical.h"
#include "physics/Physics.h"

namespace physics_test {

struct Received {
    int type;
    int senderId;
    std::string senderComponent;  // Name() of the sending component, empty for none
    std::string text;
};

// Keeps every message its object is sent.
class Recorder : public Orvane::Component {
public:
    std::vector<Received> got;
    std::string Name() const override { return "Recorder"; }
    void HandleMessage(const Orvane::Message& m) override;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    // Builds an object from an object element (XML text) and makes it live with a Recorder.
    Orvane::Object& Add(const std::string& xml);
    // The same from a file under tests/physics/.
    Orvane::Object& AddFile(const std::string& relativePath);
    // A live object with a Spacial at (x, y) and a Physical of the given shape and masks.
    Orvane::Object& AddBody(const std::string& name, const std::string& type, float x, float y,
                            float w, float h, int layerBit, int collidesBit);

    // One fixed step as the loop runs it: object updates, physics, message dispatch, purge.
    void Step();
    // Deletes an object as a component would, then purges.
    void Remove(Orvane::Object& object);

    static Orvane::Physical& Body(Orvane::Object& o);
    static ::Spacial& Place(Orvane::Object& o);
    static std::vector<Received>& Got(Orvane::Object& o);

    Orvane::EngineState engine;
    Orvane::FrameClock clock;
    Orvane::ObjectManager objects;
    Orvane::MessageManager messages;
    Orvane::Graphics graphics;
    Orvane::Physics physics;

private:
    int nextId_ = 1;
};

}  // namespace physics_test
