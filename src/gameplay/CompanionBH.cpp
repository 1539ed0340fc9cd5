/*
 * Moves the companion between held, hanging and flying by switching its gravity force, and runs
 * the gate that can leave it behind. Timed changes go through sequences that only set
 * gravityOnDue; the next Update then turns gravity on. Start must find the siblings first, since
 * the movement methods use the body and gravity pointers directly and rely on inert_ to keep calls
 * out. The gate pairs the touches of player and companion and, when its countdown ends, calls
 * Deactivate on the companion it finds by name.
 */
#include "gameplay/CompanionBH.h"

#include "audio/MusicPlayer.h"
#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "gameplay/BHKiller.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Player.h"
#include "physics/Physical.h"
#include "visuals/Particles.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

namespace {

// At this rate a track at volume 1 takes 5 seconds to fall silent.
constexpr float kMusicFadeRate = 0.2f;  // volume per second
constexpr float kGateSeconds = 1;

}  // namespace

void CompanionBH::Reset() {
    respawnSequence = flightSequence = 0;
    respawnDelay = -1;
    gravityOnDue = false;
    placementDue = true;
    respawnOnReset = true;
}

// The flying body is required and its absence makes the component inert; particles are optional,
// and SetBodyEmitter checks for them.
bool CompanionBH::ResolveSiblings() {
    if (!Orvane::ResolveFlyingBody(*this, spacial, physical_, gravity_)) {
        inert_ = true;
        return false;
    }
    // Without particles the companion simply flies unseen by its trail.
    particles_ = Orvane::SiblingOf<Particles>(*this, "Particles");
    bodyEmitter_ = particles_ ? particles_->FindEmittor("body") : 0;
    return true;
}

void CompanionBH::Start() {
    if (!ResolveSiblings()) return;
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::Respawn);
    initialScaleX = spacial->working.scaleX;
    initialScaleY = spacial->working.scaleY;

    Orvane::Object* playerObject =
        Orvane::gObjectManager ? Orvane::gObjectManager->FindByName("player") : nullptr;
    const Player* player = playerObject ? playerObject->GetComponentAs<Player>("Player") : nullptr;
    if (player) {
        // Copied once: a later change of the player's startDelay does not reach the companion.
        respawnDelay = player->startDelay;
    } else {
        Orvane::ReportProblem(*this,
                              "no object \"player\" with a Player; gravity returns at once "
                              "after a respawn");
        respawnDelay = 0;
    }

    SetGravity(false);
    Stop();
    if (Orvane::gRoomManager) {
        const Orvane::RoomProperties& room = Orvane::gRoomManager->CurrentRoomProperties();
        // Room data gives the point relative to the room; adding the origin makes it a world
        // position, so an origin of 2000 and an offset of 150 give 2150.
        respawnX = room.originX + room.companionRespawnX;
        respawnY = room.originY + room.companionRespawnY;
    }
    spacial->working.x = respawnX;
    spacial->working.y = respawnY;
    StartRespawnDelay();
    placementDue = true;
}

void CompanionBH::Update() {
    if (inert_) return;
    // Places it once more after Start, so a respawn point that a checkpoint set in between still
    // counts for the first placement. Later changes of the point wait for the next respawn.
    if (placementDue) {
        spacial->working.x = respawnX;
        spacial->working.y = respawnY;
        placementDue = false;
    }
    if (gravityOnDue) {
        SetGravity(true);
        gravityOnDue = false;
    }
}

void CompanionBH::HandleMessage(const Orvane::Message& message) {
    if (inert_) return;
    switch (message.type) {
        case MessageType::CapturedBy:
            Orvane::RemoveSequence(flightSequence);
            // A catch while it hangs after a (re)spawn ends the hang: held, it gets no gravity.
            Orvane::RemoveSequence(respawnSequence);
            SetGravity(false);
            Stop();
            SetBodyEmitter(false);
            break;
        case MessageType::GlimmetLaunched:
            SetBodyEmitter(true);
            break;
        case MessageType::Trigger:
            if (message.text == "deactivate")
                Deactivate();
            else if (message.text == "activate")
                Activate();
            break;
        case MessageType::Respawn:
            // After Deactivate the flag is false and a death leaves the companion where it is.
            if (respawnOnReset) Respawn();
            break;
        default:
            break;
    }
}

void CompanionBH::Respawn() {
    SetGravity(false);
    // Speed from before the death would otherwise carry it away from the respawn point, even with
    // gravity off.
    Stop();
    spacial->working.x = respawnX;
    spacial->working.y = respawnY;
    spacial->working.scaleX = initialScaleX;  // undoes a black hole's shrink
    spacial->working.scaleY = initialScaleY;
    StartRespawnDelay();
}

// Removing the pending sequence first keeps one countdown at a time: with a delay of 1 second and
// deaths at 0 and 0.5, gravity returns at 1.5, not at 1.
void CompanionBH::StartRespawnDelay() {
    Orvane::RemoveSequence(respawnSequence);
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Delay(respawnDelay));
    sequence->AddStep(new Orvane::SetProperty<bool>(&gravityOnDue, true));
    respawnSequence = Orvane::RegisterSequence(sequence);
}

// Has its own id, so a flight and a respawn hang are cancelled separately; a second throw replaces
// the countdown of the first.
void CompanionBH::StartFlight(float seconds) {
    if (inert_) return;
    Orvane::RemoveSequence(flightSequence);
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Delay(seconds));
    sequence->AddStep(new Orvane::SetProperty<bool>(&gravityOnDue, true));
    flightSequence = Orvane::RegisterSequence(sequence);
}

void CompanionBH::Deactivate() {
    respawnOnReset = false;
    if (Orvane::gMusicPlayer) {
        for (const std::string& alias : Orvane::gMusicPlayer->AudibleAliases())
            Orvane::gMusicPlayer->FadeTo(alias, 0, kMusicFadeRate);
    }
    StartRoomKiller();
}

void CompanionBH::Activate() {
    respawnOnReset = true;
    StartRoomKiller();
}

void CompanionBH::StartRoomKiller() {
    if (!Orvane::gObjectManager || !Orvane::gRoomManager) return;
    // In a room "cave_2" this looks for "bhKiller_cave_2"; without such an object nothing is
    // started.
    const std::string name = "bhKiller_" + Orvane::gRoomManager->CurrentRoomName();
    Orvane::Object* object = Orvane::gObjectManager->FindByName(name);
    if (BHKiller* killer = object ? object->GetComponentAs<BHKiller>("BHKiller") : nullptr)
        killer->Activate();
}

void CompanionBH::SetRespawnPoint(float x, float y) {
    respawnX = x;
    respawnY = y;
}

void CompanionBH::Shutdown() {
    // Both sequences hold the address of gravityOnDue, so they must not outlive this component.
    Orvane::RemoveSequence(respawnSequence);
    Orvane::RemoveSequence(flightSequence);
}

void CompanionBH::SetGravity(bool on) {
    gravity_->enabled = on;
}

void CompanionBH::Stop() {
    physical_->velocityX = physical_->velocityY = 0;
}

void CompanionBH::SetBodyEmitter(bool on) {
    if (Emittor* body = particles_ ? particles_->GetEmittor(bodyEmitter_) : nullptr) body->on = on;
}

// The gate.

void CompGate::Reset() {
    playerPassed = companionPassed = false;
    timer = kGateSeconds;
    timerRunning = false;
}

void CompGate::Start() {
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::Respawn);
}

// Touches may come in either order. The player first starts the countdown; the companion first is
// remembered without a time limit until the player follows or a Respawn clears it. A repeated
// player touch while the companion is missing starts the full second again.
void CompGate::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::Respawn) {
        Reset();
        return;
    }
    if (message.type != MessageType::ContactBegin || !message.sender) return;
    if (message.sender->GetComponent("Player")) {
        timer = kGateSeconds;
        playerPassed = true;
        if (companionPassed) {
            timerRunning = false;
            playerPassed = companionPassed = false;
        } else {
            timerRunning = true;
        }
    } else if (message.sender->GetComponent("CompanionBH")) {
        timer = kGateSeconds;
        companionPassed = true;
        timerRunning = false;
        if (playerPassed) playerPassed = companionPassed = false;
    }
}

void CompGate::Update() {
    if (!timerRunning) return;
    // With steps of 0.4 the timer goes 1, 0.6, 0.2, -0.2 and runs out on the third step.
    timer -= Orvane::StepTime();
    if (timer > 0) return;
    // Cleared before TimeOut so that one countdown calls it only once.
    timerRunning = false;
    TimeOut();
}

void CompGate::TimeOut() {
    Orvane::Object* object =
        Orvane::gObjectManager ? Orvane::gObjectManager->FindByName("companionBH") : nullptr;
    if (CompanionBH* companion =
            object ? object->GetComponentAs<CompanionBH>("CompanionBH") : nullptr) {
        companion->Deactivate();
    } else if (!reported_) {
        Orvane::ReportProblem(*this,
                              "no object \"companionBH\" with a CompanionBH to leave "
                              "behind");
        reported_ = true;
    }
}

namespace Orvane {

Component* MakeCompanionBH() {
    return new ::CompanionBH;
}

Component* MakeCompGate() {
    return new ::CompGate;
}

}  // namespace Orvane
