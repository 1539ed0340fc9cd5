/*
 * Watches for two kinds of object touching its owner and posts Activate or Deactivate to that same
 * owner. Contact with a CompanionRace object only starts tracking; Update then compares distances
 * step by step and posts Activate once the companion moves away. Contact with a BHKiller object
 * posts it at once. A Respawn stops tracking and posts Deactivate when `reset` is set.
 */
#include "gameplay/Activator.h"

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"

using Orvane::MessageType;

namespace {

// Measured in the plane from the working transforms; a difference in z is left out.
float Distance(const Spacial& a, const Spacial& b) {
    return Orvane::VectorLength(
        Orvane::Point{a.working.x - b.working.x, a.working.y - b.working.y, 0});
}

}  // namespace

void Activator::Reset() {
    reset = true;
    tracking = false;
}

void Activator::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "reset") reset = Orvane::ReadBool(p);
    });
}

void Activator::Start() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial)
        Orvane::ReportProblem(*this, "no Spacial; a passing companion does not switch it on");
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::Respawn);
}

void Activator::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::ContactBegin && message.sender) {
        if (message.sender->GetComponent("CompanionRace"))
            StartTracking(*message.sender);
        else if (message.sender->GetComponent("BHKiller"))
            Post(MessageType::Activate);
    } else if (message.type == MessageType::Respawn && reset) {
        tracking = false;
        Post(MessageType::Deactivate);
    }
}

void Activator::StartTracking(Orvane::Object& companion) {
    const Spacial* other = Orvane::SpacialOf(&companion);
    if (!spacial || !other) return;
    // The id is kept rather than a pointer, since the companion may be gone by a later step;
    // Update looks it up afresh.
    trackedId = companion.id;
    closest = Distance(*spacial, *other);
    tracking = true;
}

// The companion is closest on the step before its distance starts to grow.
void Activator::Update() {
    if (!tracking) return;
    const Spacial* other = Orvane::SpacialOf(Orvane::FindLive(trackedId));
    if (!spacial || !other) {  // the companion has gone
        tracking = false;
        return;
    }
    const float d = Distance(*spacial, *other);
    // With distances 50, 40, 30, 35 the last one posts Activate, one step after the closest. An
    // equal distance keeps tracking, so a companion standing still triggers nothing.
    if (d > closest) {
        Post(MessageType::Activate);
        tracking = false;
    } else {
        closest = d;
    }
}

void Activator::Post(MessageType type) {
    Orvane::PostFromObjectTo(owner, type, owner);
}

namespace Orvane {

Component* MakeActivator() {
    return new ::Activator;
}

}  // namespace Orvane
