/*
 * Two components that slow or accelerate the Physical in the same object. One adds a single force
 * to the body's list and leaves it to the physics step to apply, while the other scales the
 * velocity itself in Update. Reset has to run before Read, since it finds the body and creates the
 * force that Read writes into.
 */
#include "physics/GravityForce.h"

#include <iostream>

#include "core/Object.h"
#include "core/XmlProperties.h"
#include "physics/Physical.h"
#include "physics/PhysicsComponents.h"

namespace Orvane {

Component* MakeGravityForce() {
    return new GravityForce;
}
Component* MakeDampingForce() {
    return new DampingForce;
}

namespace {

Physical* SiblingBody(Component& c) {
    Physical* body = c.owner ? c.owner->GetComponentAs<Physical>("Physical") : nullptr;
    if (!body)
        std::cerr << c.Name() << ": object '" << (c.owner ? c.owner->name : std::string())
                  << "' has no Physical listed before its " << c.Name() << "; it does nothing\n";
    return body;
}

}  // namespace

void GravityForce::Reset() {
    physical = SiblingBody(*this);
    force = nullptr;
    if (!physical) return;
    force = physical->AddForce(0, 0);
    // The step then leaves out the division by mass: a strength of 600 adds 600 * h to velocityY
    // for mass 1 and mass 50 alike.
    force->ignoresMass = true;
}

void GravityForce::Read(rapidxml::xml_node<>* node) {
    if (!force) return;
    ForEachProperty(node, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "strength") force->y = ReadFloat(p);
        if (key == "enabled") force->enabled = ReadBool(p);
    });
}

void DampingForce::Reset() {
    physical = SiblingBody(*this);
    strength = 1;
    enabled = true;
}

void DampingForce::Read(rapidxml::xml_node<>* node) {
    ForEachProperty(node, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "strength") strength = ReadFloat(p);
        if (key == "enabled") enabled = ReadBool(p);
    });
}

void DampingForce::Update() {
    // Per fixed step, not per second.
    if (!enabled || !physical) return;
    // With strength 0.9 a velocity of 100 becomes 90, then 81; 1 changes nothing.
    physical->velocityX *= strength;
    physical->velocityY *= strength;
}

}  // namespace Orvane
