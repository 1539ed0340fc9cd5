/*
 * Decides when an object's Glimmet lets go of what it holds. Each component finds its Glimmet in
 * Start and launches through LaunchAlongRotation; they differ in the condition. AutoFire polls the
 * holder, SingleFire combines an armed flag with the fire button, and TriggerFire combines one
 * with a message.
 */
#include "gameplay/FireComponents.h"

#include "core/MessageManager.h"
#include "core/Object.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Glimmet.h"

using Orvane::MessageType;

namespace {

// Reports a missing Glimmet here but still returns null, so the callers test the pointer before
// each launch.
Glimmet* FindGlimmet(Orvane::Component& fire) {
    auto* glimmet = Orvane::SiblingOf<Glimmet>(fire, "Glimmet");
    if (!glimmet) Orvane::ReportMissingSibling(fire, "Glimmet");
    return glimmet;
}

void LaunchAlongRotation(Glimmet& glimmet) {
    // Without an owner there is no rotation to read, and the launch goes along positive x.
    float x = 1, y = 0;
    if (glimmet.owner) Orvane::RotationDirection(*glimmet.owner, x, y);
    glimmet.Launch(x, y);
}

void Subscribe(Orvane::Component* c, std::initializer_list<MessageType> types) {
    if (!Orvane::gMessageManager) return;
    for (MessageType type : types)
        Orvane::gMessageManager->Subscribe(c, type);
}

}  // namespace

void AutoFire::Reset() {
    glimmet = nullptr;
}

void AutoFire::Start() {
    Subscribe(this, {MessageType::CapturedBy});
    glimmet = FindGlimmet(*this);
}

void AutoFire::Update() {
    // Polled, not driven by a message: any step that finds a nonzero holder launches.
    if (glimmet && glimmet->holder != 0) LaunchAlongRotation(*glimmet);
}

void SingleFire::Reset() {
    armed = false;
}

void SingleFire::Start() {
    Subscribe(this, {MessageType::GlimmetAttached, MessageType::Released});
    glimmet_ = FindGlimmet(*this);
}

void SingleFire::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::GlimmetAttached) armed = true;
    if (message.type == MessageType::Released) armed = false;
}

void SingleFire::Update() {
    // A press while unarmed is not remembered.
    if (!armed || !glimmet_ || !Orvane::FirePressed()) return;
    LaunchAlongRotation(*glimmet_);
    // One launch per arming; the next needs another GlimmetAttached.
    armed = false;
}

void TriggerFire::Reset() {
    armed = false;
}

void TriggerFire::Start() {
    glimmet_ = FindGlimmet(*this);
}

void TriggerFire::HandleMessage(const Orvane::Message& message) {
    switch (message.type) {
        case MessageType::Trigger:
            // Firing leaves armed set, so further Triggers launch too until Released clears it.
            if (armed && glimmet_) LaunchAlongRotation(*glimmet_);
            break;
        case MessageType::CaptureMade:
            // Captures from a sender without a CompanionBH leave armed as it was.
            if (message.sender && message.sender->GetComponent("CompanionBH")) armed = true;
            break;
        case MessageType::Released:
            armed = false;
            break;
        default:
            break;
    }
}

namespace Orvane {

Component* MakeAutoFire() {
    return new ::AutoFire;
}
Component* MakeSingleFire() {
    return new ::SingleFire;
}
Component* MakeTriggerFire() {
    return new ::TriggerFire;
}

}  // namespace Orvane
