/*
 * Update turns the object one step at a time while rotating is set, and messages decide when that
 * flag changes. Timed work goes through two sequences that only set flags: one ends the pause at a
 * bound, the other asks Update for the return to initialRotation. Whatever stops or restarts the
 * turning must remove the pause sequence first, or it would switch rotating on again later.
 */
#include "gameplay/AutoRotate.h"

#include <cmath>

#include "core/Dostep.h"
#include "core/FiniteProperty.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"

using Orvane::MessageType;

namespace {

// The first of to + 360 k (k whole) that is not below from. Computed at once: adding
// 360 until then never ends once from is so far out that a float no longer changes by 360.
float SweepEnd(float from, float to) {
    if (!(to < from)) return to;
    // For 90 to -90 the remainder of -180 is negative, so 360 is added and the gap of 180 gives
    // 270. A range from 360 to 0 leaves no gap and ends equal to its start, which Turn takes as
    // unbounded.
    double gap = std::fmod(static_cast<double>(to) - from, 360.0);
    if (gap < 0) gap += 360;
    return static_cast<float>(from + gap);
}

}  // namespace

void AutoRotate::Reset() {
    rotateSpeed = 1;
    rotating = false;
    waitUntilAttach = true;
    returnSequence = 0;
    returnDue = false;
    angleFrom = angleTo = 0;
    reverse = false;
}

void AutoRotate::Read(rapidxml::xml_node<>* element) {
    const std::string who = "AutoRotate on object \"" + std::string(Orvane::NameOf(owner)) + "\"";
    Orvane::ForEachProperty(element, [&](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "rotateSpeed") Orvane::ReadFiniteFloat(p, who, rotateSpeed);
        if (key == "waitUntilAttach") waitUntilAttach = Orvane::ReadBool(p);
        if (key == "angleFrom") Orvane::ReadFiniteFloat(p, who, angleFrom);
        if (key == "angleTo") Orvane::ReadFiniteFloat(p, who, angleTo);
    });
}

void AutoRotate::Start() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial) {
        Orvane::ReportMissingSibling(*this, "Spacial");
        return;
    }
    // Read before any turning, as this is the angle that both a release and a respawn restore.
    initialRotation = spacial->working.rotation;
    if (!waitUntilAttach) rotating = true;
    // A range written downward (90 to -90) sweeps through the far side: 90 to 270.
    angleTo = SweepEnd(angleFrom, angleTo);
    if (!Orvane::gMessageManager) return;
    for (MessageType type :
         {MessageType::GlimmetAttached, MessageType::Released, MessageType::Respawn})
        Orvane::gMessageManager->Subscribe(this, type);
}

void AutoRotate::Update() {
    if (!spacial) return;
    if (rotating) Turn();
    // Comes after Turn so that the starting angle is what remains at the end of this update.
    if (returnDue) {
        spacial->working.rotation = initialRotation;
        returnDue = false;
    }
}

void AutoRotate::Turn() {
    float r = spacial->working.rotation + (reverse ? -rotateSpeed : rotateSpeed);
    // With bounds 0 and 90 and a speed of 4, a step from 88 reaches 92: the direction flips,
    // turning pauses and the angle is set to exactly 90. Equal bounds skip the test, so the angle
    // runs on without limit.
    if (angleFrom != angleTo && (r < angleFrom || r > angleTo)) {
        reverse = !reverse;
        rotating = false;
        PauseAtBound();
        r = r < angleFrom ? angleFrom : angleTo;
    }
    spacial->working.rotation = r;
}

void AutoRotate::PauseAtBound() {
    Orvane::RemoveSequence(pauseSequence);
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Delay(kPauseSeconds));
    sequence->AddStep(new Orvane::SetProperty<bool>(&rotating, true));
    pauseSequence = Orvane::RegisterSequence(sequence);
}

void AutoRotate::HandleMessage(const Orvane::Message& message) {
    if (!spacial) return;
    switch (message.type) {
        case MessageType::GlimmetAttached:
            // An object that turns from the start ignores attaching and releasing; only Respawn
            // affects it.
            if (waitUntilAttach) {
                rotating = true;
                returnDue = false;
            }
            break;
        case MessageType::Released:
            if (waitUntilAttach) Released();
            break;
        case MessageType::Respawn:
            Restart();
            break;
        default:
            break;
    }
}

void AutoRotate::Released() {
    // A pause still pending would set rotating again after the release.
    Orvane::RemoveSequence(pauseSequence);
    Orvane::RemoveSequence(returnSequence);
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Delay(kReturnSeconds));
    sequence->AddStep(new Orvane::SetProperty<bool>(&returnDue, true));
    returnSequence = Orvane::RegisterSequence(sequence);
    rotating = false;
    reverse = false;
}

void AutoRotate::Restart() {
    Orvane::RemoveSequence(pauseSequence);
    Orvane::RemoveSequence(returnSequence);
    spacial->working.rotation = initialRotation;
    reverse = false;
    // Same choice as in Start: free turners go on at once, the others wait for the next attach.
    rotating = !waitUntilAttach;
    returnDue = false;
}

void AutoRotate::Shutdown() {
    // Both sequences write to flags inside this component, so they have to end with it.
    Orvane::RemoveSequence(pauseSequence);
    Orvane::RemoveSequence(returnSequence);
}

namespace Orvane {

Component* MakeAutoRotate() {
    return new ::AutoRotate;
}

}  // namespace Orvane
