#include "physics/GravityForce.h"

#include <iostream>

#include "engine/Object.h"
#include "engine/XmlProperties.h"
#include "physics/Physical.h"

namespace Orvane {

namespace {

Physical* SiblingBody(Component& c) {
    Physical* body = c.owner ? static_cast<Physical*>(c.owner->GetComponent("Physical")) : nullptr;
    if (!body)
        std::cerr << c.Name() << ": object '" << (c.owner ? c.owner->name : std::string())
                  << "' has no Physical listed before its " << c.Name() << "; it does nothing\n";
    return body;
}

// Calls `apply(key, property)` for every property of the element that is not skipped.
template <typename Apply>
void ForEachProperty(rapidxml::xml_node<>* node, Apply apply) {
    if (!node) return;
    for (auto* p = node->first_node(); p; p = p->next_sibling())
        if (!IsSkippable(p)) apply(PropertyKey(p), p);
}

}  // namespace

void GravityForce::Reset() {
    physical = SiblingBody(*this);
    force = nullptr;
    if (!physical) return;
    force = physical->AddForce(0, 0);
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
    physical->velocityX *= strength;
    physical->velocityY *= strength;
}

}  // namespace Orvane
