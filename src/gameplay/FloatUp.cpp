/*
 * Holds a body near a set rising speed by comparing its vertical velocity with two limits in each
 * active step and pushing, braking or pinning it.
 */
#include "gameplay/FloatUp.h"

#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "physics/Physical.h"

void FloatUp::Reset() {
    active = false;
    speed = 50;
    accel = 50;
    force = nullptr;
}

void FloatUp::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "speed") speed = Orvane::ReadFloat(p);
        if (key == "accel") accel = Orvane::ReadFloat(p);
    });
}

void FloatUp::Start() {
    physical = Orvane::SiblingOf<Orvane::Physical>(*this, "Physical");
    if (!physical) Orvane::ReportMissingSibling(*this, "Physical");
}

void FloatUp::Update() {
    if (!active || !physical) return;
    const float vy = physical->velocityY;
    if (vy < -speed) {
        // Positive y is downward, so this brakes. At speed 50 it applies below -50, the pinned
        // band runs from -50 to -40, and anything above -40 is pushed up.
        Push(accel);
    } else if (vy <= -0.8f * speed) {
        if (force) force->enabled = false;
        physical->velocityX = 0;
        physical->velocityY = -speed;
    } else {
        Push(-accel);
    }
}

void FloatUp::Push(float y) {
    // One force is made and then reused; adding one per call would pile them up on the body.
    if (!force) force = physical->AddForce(0, 0);
    force->x = 0;
    force->y = y;
    force->enabled = true;
}

namespace Orvane {

Component* MakeFloatUp() {
    return new ::FloatUp;
}

}  // namespace Orvane
