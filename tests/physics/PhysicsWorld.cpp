/*
 * Sets up a small engine for physics tests, with its subsystems as members that components reach
 * through the global pointers. The constructor sets those pointers and the destructor clears them,
 * so only one world may exist at a time. Objects written as XML go through Add, which gives each a
 * Recorder; Step runs one frame, and Got returns the contacts delivered so far.
 */
#include "PhysicsWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/XmlFile.h"

namespace physics_test {

using namespace Orvane;

void Recorder::HandleMessage(const Message& m) {
    // Only contacts: the Spacial talks about room bounds too.
    if (static_cast<int>(m.type) > static_cast<int>(MessageType::ContactEnd)) return;
    // The component's name is copied, so an entry stays readable after its sender is deleted; no
    // component gives an empty name.
    got.push_back({static_cast<int>(m.type), m.senderId,
                   m.senderComponent ? m.senderComponent->Name() : std::string(), m.text});
}

PhysicsWorld::PhysicsWorld() {
    gEngine = &engine;
    gFrameClock = &clock;
    gObjectManager = &objects;
    gMessageManager = &messages;
    gGraphics = &graphics;
    gPhysics = &physics;
}

PhysicsWorld::~PhysicsWorld() {
    // Objects go first, while the globals still point at live subsystems that their teardown may
    // use.
    objects.DestroyAll();
    gPhysics = nullptr;
    gGraphics = nullptr;
    gMessageManager = nullptr;
    gObjectManager = nullptr;
    gFrameClock = nullptr;
    gEngine = nullptr;
}

// Bad XML fails the test but does not stop it: the caller still gets a live object, holding just a
// Recorder.
Object& PhysicsWorld::Add(const std::string& xml) {
    XmlFile file;
    const bool parsed = file.Parse(xml, "test object");
    EXPECT_TRUE(parsed) << file.error();
    auto object = std::make_unique<Object>();
    object->id = nextId_++;
    if (parsed) objects.LoadObject(*object, file.root());
    object->AddComponent(std::make_unique<Recorder>());
    // Taken before the move, which leaves the unique_ptr null.
    Object& added = *object;
    objects.AddLive(std::move(object));
    return added;
}

Object& PhysicsWorld::AddFile(const std::string& relativePath) {
    const std::string path = std::string(ORVANE_TEST_DIR) + "/physics/" + relativePath;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream text;
    text << in.rdbuf();
    return Add(text.str());
}

// Layer and collides are bit numbers, not masks: collidesBit 2 gives the mask 4.
Object& PhysicsWorld::AddBody(const std::string& name, const std::string& type, float x, float y,
                              float w, float h, int layerBit, int collidesBit) {
    std::ostringstream xml;
    xml << "<o name=\"" << name << "\"><c type=\"Spacial\"><p k=\"position\"><p k=\"x\">" << x
        << "</p><p k=\"y\">" << y << "</p></p></c><c type=\"Physical\"><p k=\"type\">" << type
        << "</p><p k=\"layer\">" << layerBit << "</p><p k=\"collides\"><n>" << collidesBit
        << "</n></p><p k=\"size\"><p k=\"x\">" << w << "</p><p k=\"y\">" << h << "</p></p></c></o>";
    return Add(xml.str());
}

// Physics runs before Dispatch, so contacts found in this step are already recorded when it
// returns. Deleted objects are purged last.
void PhysicsWorld::Step() {
    objects.Update();
    physics.Update();
    messages.Dispatch();
    objects.Purge();
}

// Purges at once, without a step, so the reference must not be used afterwards.
void PhysicsWorld::Remove(Object& object) {
    objects.DeleteObject(&object);
    objects.Purge();
}

Physical& PhysicsWorld::Body(Object& o) {
    auto* body = o.GetComponentAs<Physical>("Physical");
    if (!body) throw std::runtime_error("object '" + o.name + "' has no Physical");
    return *body;
}

Spacial& PhysicsWorld::Place(Object& o) {
    auto* place = o.GetComponentAs<Spacial>("Spacial");
    if (!place) throw std::runtime_error("object '" + o.name + "' has no Spacial");
    return *place;
}

// Returns the recorder's own list, so a test can clear it between steps.
std::vector<Received>& PhysicsWorld::Got(Object& o) {
    auto* recorder = o.GetComponentAs<Recorder>("Recorder");
    if (!recorder) throw std::runtime_error("object '" + o.name + "' has no Recorder");
    return recorder->got;
}

}  // namespace physics_test
