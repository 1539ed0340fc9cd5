/*
 * Keeps two positions, the placed one (home) and an animated one (point), and copies point to the
 * object only while a flight is under way. Start records home and moves the object to the target,
 * Activate registers the sequence that takes point to home, and Respawn cancels it. When Start
 * gives up early, spacial stays null and messages are ignored.
 */
#include "gameplay/Spawn.h"

#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"

using Orvane::MessageType;

namespace {

constexpr float kFlightSeconds = 0.5f;

void Place(Spacial& spacial, const Orvane::Point& p) {
    spacial.working.x = p.x;
    spacial.working.y = p.y;
    spacial.working.z = p.z;
}

}  // namespace

void Spawn::Reset() {
    sequence = 0;
    moving = false;
}

void Spawn::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "target") target = Orvane::ReadText(p);
    });
}

void Spawn::Start() {
    targetId = Orvane::FindLiveId(target);
    if (!Orvane::FindLive(targetId) || (Orvane::gEngine && Orvane::gEngine->editorOpen)) return;
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial) {
        Orvane::ReportMissingSibling(*this, "Spacial");
        return;
    }
    // Must be read before PutOnTarget, which overwrites the working position.
    home = {spacial->working.x, spacial->working.y, spacial->working.z};
    PutOnTarget();
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::Respawn);
}

// Point and object on the target; a target that has gone leaves them where they are.
void Spawn::PutOnTarget() {
    Orvane::Object* from = Orvane::FindLive(targetId);
    const Spacial* place = from ? from->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!place) return;
    // Reads the target's position at the time of the call, so after a respawn the object sits
    // where the target is now, not where it was at Start.
    point = {place->working.x, place->working.y, place->working.z};
    Place(*spacial, point);
}

void Spawn::HandleMessage(const Orvane::Message& message) {
    if (targetId == 0 || !spacial) return;
    if (message.type == MessageType::Activate) {
        // A second Activate during the flight replaces the running sequence, so two never animate
        // point together.
        Orvane::RemoveSequence(sequence);
        moving = true;
        auto* flight = new Orvane::Sequence(owner);
        flight->AddStep(
            new Orvane::Transition<Orvane::Point>(&point, &home, kFlightSeconds, Orvane::kQuadOut));
        // Runs after the transition and ends the copying in Update, which leaves the position free
        // for others.
        flight->AddStep(new Orvane::SetProperty<bool>(&moving, false));
        sequence = Orvane::RegisterSequence(flight);
    } else if (message.type == MessageType::Respawn) {
        // Without the removal the old flight would go on changing point after it was put back on
        // the target.
        Orvane::RemoveSequence(sequence);
        moving = false;
        PutOnTarget();
    }
}

void Spawn::Update() {
    if (moving && spacial) Place(*spacial, point);
}

void Spawn::Shutdown() {
    Orvane::RemoveSequence(sequence);
}

namespace Orvane {

Component* MakeSpawn() {
    return new ::Spawn;
}

}  // namespace Orvane
