/*
 * Adds a death to the catch made by the Attractor on the same object. CaptureMade names the caught
 * object as sender; if it is of the target kind, Swallow logs the death and starts a sequence that
 * shrinks it. The sequence ends by setting finished, and the next Update broadcasts Respawn. A
 * Released or Respawn that comes earlier removes the sequence, so finished is not set and no
 * respawn follows from it.
 */
#include "gameplay/BlackHole.h"

#include "audio/SfxManager.h"
#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "logging/Logger.h"
#include "visuals/Camera.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

void BlackHole::Reset() {
    finished = false;
}

void BlackHole::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "target") target = Orvane::ReadText(p);
    });
}

void BlackHole::Start() {
    deathSequence = 0;
    sfx_ = Orvane::SiblingOf<Orvane::SfxManager>(*this, "SfxManager");
    if (!Orvane::gMessageManager) return;
    for (MessageType type : {MessageType::CaptureMade, MessageType::Released, MessageType::Respawn})
        Orvane::gMessageManager->Subscribe(this, type);
}

bool BlackHole::IsVictim(const Orvane::Object& object) const {
    // Any other target text, including an empty one, matches nothing, and the object then catches
    // without killing.
    return (target == "player" && object.GetComponent("Player")) ||
           (target == "companionBH" && object.GetComponent("CompanionBH"));
}

void BlackHole::HandleMessage(const Orvane::Message& message) {
    switch (message.type) {
        case MessageType::CaptureMade:
            if (message.sender && IsVictim(*message.sender)) Swallow(*message.sender);
            break;
        case MessageType::Released:  // the victim got away: no death
        case MessageType::Respawn:
            Orvane::RemoveSequence(deathSequence);
            break;
        default:
            break;
    }
}

void BlackHole::Swallow(Orvane::Object& victim) {
    Spacial* spacial = victim.GetComponentAs<Spacial>("Spacial");
    // Without a Spacial there is nothing to shrink, so no death is logged and no respawn follows.
    if (!spacial) return;
    // Keeps a single shrink under way, so an earlier one cannot set finished ahead of the new one.
    Orvane::RemoveSequence(deathSequence);
    auto* chord = new Orvane::Chord;
    chord->Add(new Orvane::Transition<float>(&spacial->working.scaleX, 0.0f, kShrinkSeconds,
                                             Orvane::kCubicOut));
    chord->Add(new Orvane::Transition<float>(&spacial->working.scaleY, 0.0f, kShrinkSeconds,
                                             Orvane::kCubicOut));
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(chord);
    // Must be the last step: setting it earlier would respawn everything before the victim has
    // shrunk away.
    sequence->AddStep(new Orvane::SetProperty<bool>(&finished, true));
    deathSequence = Orvane::RegisterSequence(sequence);

    Orvane::DesignEvent event;
    event.SetArea(Orvane::gRoomManager ? Orvane::gRoomManager->CurrentRoomName() : "");
    // The companion's death turns the camera to it and plays no sound here, while the player's
    // plays a sound and leaves the camera alone.
    if (target == "companionBH") {
        FollowVictim(victim);
        event.SetEventId("Death:CompBlackHole");
    } else {
        if (sfx_) sfx_->Play("black_hole");
        event.SetEventId("Death:BlackHole");
    }
    // The event is queued when the shrink begins, so it carries the place of the catch, and it
    // stays queued even if the victim gets away afterwards.
    event.SetPosition(spacial->working.x, spacial->working.y, spacial->working.z);
    if (Orvane::gLogger) Orvane::gLogger->QueueEvent(event);
}

void BlackHole::FollowVictim(const Orvane::Object& victim) {
    // The camera is given the victim's name, not a pointer; without a camera nothing happens.
    if (Camera* camera = Orvane::FindCamera()) camera->SetTarget(victim.name);
}

void BlackHole::Update() {
    if (!finished) return;
    // Cleared before the broadcast so that one death causes one Respawn.
    finished = false;
    Orvane::Broadcast(this, MessageType::Respawn);
}

void BlackHole::Shutdown() {
    // The sequence writes to finished in this component and must not run on without it.
    Orvane::RemoveSequence(deathSequence);
}

namespace Orvane {

Component* MakeBlackHole() {
    return new ::BlackHole;
}

}  // namespace Orvane
