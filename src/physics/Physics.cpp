#include "physics/Physics.h"

#include "engine/EngineState.h"
#include "engine/FrameClock.h"
#include "engine/MessageManager.h"
#include "engine/Object.h"
#include "engine/ObjectManager.h"
#include "engine/Spacial.h"
#include "physics/Physical.h"

namespace Orvane {

Physics* gPhysics = nullptr;

namespace {

Physical* BodyOf(const Object& object) {
    return object.GetComponentAs<Physical>("Physical");
}

void ApplyForces(Physical& body, float h) {
    for (const auto& f : body.forces) {
        if (!f->enabled) continue;
        if (f->ignoresMass) {
            body.velocityX += h * f->x;
            body.velocityY += h * f->y;
        } else if (body.mass != 0) {  // a massless body can't take a force that divides by it
            body.velocityX += h * f->x / body.mass;
            body.velocityY += h * f->y / body.mass;
        }
    }
}

}  // namespace

void Physics::Update() {
    if (!gObjectManager || gObjectManager->live.empty()) return;
    const FrameClock clock = gFrameClock ? *gFrameClock : FrameClock{};
    const float h = clock.timeScale * clock.dt;
    GatherBodies(gEngine ? gEngine->pauseLevel : 0, h);
    MoveBodies(h);
    TestPairs();
}

void Physics::GatherBodies(int pauseLevel, float h) {
    bodies_.clear();
    for (const auto& object : gObjectManager->live) {
        if (object->pauseLevel < pauseLevel) continue;
        Physical* body = BodyOf(*object);
        // A body without a Spacial has nowhere to be; it was reported when it was reset.
        if (!body || !body->spacial) continue;
        ApplyForces(*body, h);
        bodies_.push_back(body);
    }
}

void Physics::MoveBodies(float h) {
    layers_.clear();
    collides_.clear();
    shapes_.clear();
    for (Physical* body : bodies_) {
        Spacial& s = *body->spacial;
        // Velocity was updated first: semi-implicit Euler.
        s.working.x += h * body->velocityX;
        s.working.y += h * body->velocityY;
        s.committed.x = s.working.x;
        s.committed.y = s.working.y;
        layers_.push_back(body->layer);
        collides_.push_back(body->collides);
        shapes_.push_back(ShapeOf(*body));
    }
}

void Physics::TestPairs() {
    const size_t n = bodies_.size();
    const uint32_t* layers = layers_.data();
    const uint32_t* collides = collides_.data();
    for (size_t i = 0; i + 1 < n; ++i) {
        const uint32_t layerA = layers[i], collidesA = collides[i];
        for (size_t j = i + 1; j < n; ++j) {
            if (((collidesA & layers[j]) | (layerA & collides[j])) == 0) continue;
            const BodyShape& a = shapes_[i];
            const BodyShape& b = shapes_[j];
            if (a.shape == kShapePoint && b.shape == kShapePoint) continue;
            const bool touching = ShapesTouch(a, b);
            if (collidesA & layers[j]) ReportContact(*bodies_[i], *bodies_[j], touching);
            if (layerA & collides[j]) ReportContact(*bodies_[j], *bodies_[i], touching);
        }
    }
}

void Physics::ReportContact(Physical& told, Physical& other, bool touching) {
    MessageType type;
    if (touching) {
        type = told.contacts.insert(other.Serial()).second ? MessageType::ContactBegin
                                                           : MessageType::ContactStay;
    } else {
        const auto known = told.contacts.find(other.Serial());
        if (known == told.contacts.end()) return;
        told.contacts.erase(known);
        type = MessageType::ContactEnd;
    }
    if (gMessageManager) gMessageManager->Post(&other, type, other.owner->name, told.owner);
}

void Physics::Clear() {
    bodies_ = {};
    layers_ = {};
    collides_ = {};
    shapes_ = {};
}

void Physics::ForgetBody(uint64_t serial) {
    if (!gObjectManager) return;
    // Main thread, like every writer of the live list, so no lock is needed to read it.
    for (const auto& object : gObjectManager->live) {
        if (Physical* body = BodyOf(*object)) body->contacts.erase(serial);
    }
}

}  // namespace Orvane
