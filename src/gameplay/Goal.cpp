/*
 * Ends a room when the player touches an armed goal. A Trigger message arms it and makes its
 * "body" emitter opaque; the next contact with a Player plays the sound, requests the next room
 * and disarms it. A sequence then raises fadeDue and stopDue, and Update answers them by hiding
 * the emitter and switching it off.
 */
#include "gameplay/Goal.h"

#include "audio/SfxManager.h"
#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "visuals/Particles.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

void Goal::Reset() {
    armed = false;
    touchSequence = 0;
    fadeDue = stopDue = false;
    extendNextRoom = false;
}

void Goal::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "extendNextRoom") extendNextRoom = Orvane::ReadBool(p);
    });
}

void Goal::Start() {
    particles_ = Orvane::SiblingOf<Particles>(*this, "Particles");
    bodyEmitter_ = particles_ ? particles_->FindEmittor("body") : 0;
    if (!Body())
        Orvane::ReportProblem(*this, "no Particles emitter \"body\"; the goal shows no glow");
    // Progress is saved as the goal starts, not when it is touched.
    if (Orvane::gEngine) Orvane::gEngine->SaveProgress();
}

// The emitter is fetched by id at each use and may be none, so callers test the result.
Emittor* Goal::Body() {
    return particles_ ? particles_->GetEmittor(bodyEmitter_) : nullptr;
}

void Goal::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::Trigger) {
        armed = true;
        if (Emittor* body = Body()) body->alphaMin = body->alphaMax = 1;
    } else if (message.type == MessageType::ContactBegin && armed && message.sender &&
               message.sender->GetComponent("Player")) {
        Touched();
    }
}

void Goal::Touched() {
    if (auto* sfx = Orvane::SiblingOf<Orvane::SfxManager>(*this, "SfxManager")) sfx->Play("goal");
    if (Emittor* body = Body()) body->additive = true;
    Orvane::RemoveSequence(touchSequence);
    auto* sequence = new Orvane::Sequence(owner);
    // The delays run one after the other: fadeDue rises 1 second after the touch, stopDue after 2.
    sequence->AddStep(new Orvane::Delay(1));
    sequence->AddStep(new Orvane::SetProperty<bool>(&fadeDue, true));
    sequence->AddStep(new Orvane::Delay(1));
    sequence->AddStep(new Orvane::SetProperty<bool>(&stopDue, true));
    touchSequence = Orvane::RegisterSequence(sequence);
    Advance();
    armed = false;
}

// On to the next room, or from the last one back to the first.
void Goal::Advance() {
    Orvane::RoomManager* rooms = Orvane::gRoomManager;
    if (!rooms) return;
    const int count = static_cast<int>(rooms->rooms.size());
    // With 3 rooms, room 1 gives 2 < 3 and asks for an advance; room 2 gives 3 < 3, which fails,
    // and jumps to room 0. An empty list requests nothing.
    if (rooms->currentRoom + 1 < count) {
        ++rooms->pendingAdvances;
        Orvane::Broadcast(this, MessageType::RoomAdvance, extendNextRoom ? "extend" : "");
    } else if (count != 0) {
        rooms->jumpRequest = 0;
    }
}

void Goal::Update() {
    if (fadeDue) {
        if (Emittor* body = Body()) body->alphaMin = body->alphaMax = 0;
        fadeDue = false;
    }
    if (stopDue) {
        // This also cancels a Trigger that came in between the touch and the end of the sequence.
        armed = false;
        if (Emittor* body = Body()) body->on = false;
        stopDue = false;
    }
}

void Goal::Shutdown() {
    // The sequence writes to fadeDue and stopDue by address, so it has to go before the component
    // does.
    Orvane::RemoveSequence(touchSequence);
}

namespace Orvane {

Component* MakeGoal() {
    return new ::Goal;
}

}  // namespace Orvane
