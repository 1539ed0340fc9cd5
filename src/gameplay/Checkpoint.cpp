/*
 * Moves the respawn points when the player attaches to this object's Glimmet, and shows by its
 * glow which checkpoint was reached last. Start saves the emitter's normal ranges and works out
 * the bright ones. Reached sets the points for player and companion, brightens its own glow and
 * broadcasts CheckpointReached, on which the other active checkpoints return to their saved glow.
 * An inactive checkpoint skips its setup and ignores messages. Missing partners are reported once
 * and the remaining steps still run.
 */
#include "gameplay/Checkpoint.h"

#include <sstream>

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/CompanionLinks.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Player.h"
#include "visuals/Particles.h"

using Orvane::MessageType;

namespace {

// Each value is its own bit, so reported_ can remember several at once: 1 and 16 together are
// stored as 17.
enum Problem : unsigned {
    kNoPlayer = 1,
    kNoGlow = 2,
    kNoCompanion = 4,
    kNoCompCheckpoint = 8,
    kNoRace = 16,
};

// Records which ends the level gives, because the emitter's own values that fill the gaps are not
// known until Start.
void ReadGivenRange(rapidxml::xml_node<>* node, Checkpoint::GivenRange& given) {
    Orvane::ForEachProperty(node, [&given](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "min") {
            given.range.min = Orvane::ReadFloat(p);
            given.hasMin = true;
        } else if (key == "max") {
            given.range.max = Orvane::ReadFloat(p);
            given.hasMax = true;
        }
    });
}

// If only max 200 is given and the emitter has 20 to 60, the result is 20 to 200.
Checkpoint::Range Filled(const Checkpoint::GivenRange& given, const Checkpoint::Range& own) {
    return {given.hasMin ? given.range.min : own.min, given.hasMax ? given.range.max : own.max};
}

}  // namespace

void Checkpoint::Reset() {
    playerId = 0;
    distAbovePoint = 100;
    compDistAbovePoint = 100;
    emitter = 0;
    active = false;
    first = false;
    compRaceNode = 0;
    timePassed = 0;
}

void Checkpoint::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "active") active = Orvane::ReadBool(p);
        if (key == "first") first = Orvane::ReadBool(p);
        if (key == "distAbovePoint") distAbovePoint = Orvane::ReadFloat(p);
        if (key == "compCheckpoint") compCheckpoint = Orvane::ReadText(p);
        if (key == "compDistAbovePoint") compDistAbovePoint = Orvane::ReadFloat(p);
        if (key == "compRaceNode") compRaceNode = Orvane::ReadInt(p);
        if (key == "onAlpha") ReadGivenRange(p, onAlpha);
        if (key == "onRate") ReadGivenRange(p, onRate);
        if (key == "timePassed") timePassed = Orvane::ReadFloat(p);
    });
}

void Checkpoint::Start() {
    if (!active) return;
    spacial_ = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial_) {
        Orvane::ReportMissingSibling(*this, "Spacial");
        // Switching it off keeps HandleMessage from reaching Reached, which uses spacial_ without
        // a check.
        active = false;
        return;
    }
    playerId = Orvane::FindLiveId("player");
    if (first) SeedRespawnPoints();
    particles = Orvane::SiblingOf<Particles>(*this, "Particles");
    emitter = particles ? particles->FindEmittor("checkpoint") : 0;
    if (Emittor* glow = Glow()) {
        // With an Activator present the glow is not switched on here; the Activate message does
        // that.
        if (!owner->GetComponent("Activator")) glow->on = true;
        // Has to be read before any Show, which overwrites these emitter fields; the saved values
        // are what the glow returns to.
        savedAlpha = {glow->alphaMin, glow->alphaMax};
        savedRate = {glow->rateMin, glow->rateMax};
    } else {
        ReportOnce(kNoGlow, "no Particles emitter \"checkpoint\"; it does not glow");
    }
    brightAlpha_ = Filled(onAlpha, savedAlpha);
    brightRate_ = Filled(onRate, savedRate);
    if (Orvane::gMessageManager)
        Orvane::gMessageManager->Subscribe(this, MessageType::CheckpointReached);
}

// The first respawn points of the room; of several first checkpoints only the first to start
// counts.
void Checkpoint::SeedRespawnPoints() {
    Player* player = FindPlayer();
    // The flag lives on the Player, so all checkpoints share it and a later first one changes
    // neither the player's point nor the companion's.
    if (!player || player->respawnPointSet) return;
    // The distance is subtracted from y: a checkpoint at y 500 with the default 100 puts the
    // respawn point at y 400.
    player->SetRespawnPoint(spacial_->working.x, spacial_->working.y - distAbovePoint);
    player->respawnPointSet = true;
    SetCompanionRespawn();
}

Player* Checkpoint::FindPlayer() {
    // The stored id is tried first and the search by name runs only when it finds no live object,
    // so a player created after Start is still found.
    Orvane::Object* object = Orvane::FindLive(playerId);
    if (!object && Orvane::gObjectManager) {  // the id may have gone stale
        playerId = Orvane::gObjectManager->FindIdByName("player");
        object = Orvane::FindLive(playerId);
    }
    Player* player = object ? object->GetComponentAs<Player>("Player") : nullptr;
    if (!player) ReportOnce(kNoPlayer, "no object \"player\" with a Player; no respawn point set");
    return player;
}

void Checkpoint::SetCompanionRespawn() {
    // A checkpoint without compCheckpoint leaves the companion's point as it is and reports
    // nothing.
    if (compCheckpoint.empty() || !Orvane::gObjectManager) return;
    Orvane::Object* companion = Orvane::gObjectManager->FindByName("companionBH");
    // The cast of a null component gives null, so a companion object lacking the component ends in
    // the same report as a missing companion.
    auto* target =
        companion ? dynamic_cast<CompanionRespawnTarget*>(companion->GetComponent("CompanionBH"))
                  : nullptr;
    if (!target) {
        ReportOnce(kNoCompanion,
                   "no object \"companionBH\" with a CompanionBH; its respawn "
                   "point is not moved");
        return;
    }
    Orvane::Object* above = Orvane::gObjectManager->FindByName(compCheckpoint);
    const Spacial* place = above ? above->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!place) {
        ReportOnce(kNoCompCheckpoint, "compCheckpoint \"" + compCheckpoint +
                                          "\" names no object with a Spacial; the companion's "
                                          "respawn point is not moved");
        return;
    }
    // The companion's point is measured from the object named by compCheckpoint, not from this
    // checkpoint, and with its own distance.
    target->SetRespawnPoint(place->working.x, place->working.y - compDistAbovePoint);
}

void Checkpoint::SetRaceNode() {
    Orvane::Object* zibbet =
        Orvane::gObjectManager ? Orvane::gObjectManager->FindByName("zibbet") : nullptr;
    if (!zibbet) return;  // a room without the racing companion
    // Only a racing companion that is present but lacks the component is reported; a missing one
    // is normal.
    auto* race = dynamic_cast<RaceNodeTarget*>(zibbet->GetComponent("CompanionRace"));
    if (race)
        race->SetRaceNode(compRaceNode);
    else
        ReportOnce(kNoRace, "object \"zibbet\" has no CompanionRace; no race node set");
}

void Checkpoint::HandleMessage(const Orvane::Message& message) {
    if (!active) return;
    switch (message.type) {
        case MessageType::GlimmetAttached:
            // The text tells which carrier attached; others do not trigger the checkpoint.
            if (message.text == "player") Reached();
            break;
        case MessageType::Activate:
            if (Emittor* glow = Glow()) glow->on = true;
            break;
        case MessageType::CheckpointReached:
            // The broadcast also comes back to its sender, which must stay bright; every other
            // checkpoint drops to its saved ranges.
            if (message.senderComponent != this) Show(savedAlpha, savedRate);
            break;
        default:
            break;
    }
}

// Runs again on each attach of the player, so returning to an earlier checkpoint makes it the
// current one again.
void Checkpoint::Reached() {
    // A missing player skips only this step; the companion, the race node, the glow and the
    // broadcasts still follow.
    if (Player* player = FindPlayer())
        player->SetRespawnPoint(spacial_->working.x, spacial_->working.y - distAbovePoint);
    SetCompanionRespawn();
    SetRaceNode();
    Show(brightAlpha_, brightRate_);
    Orvane::Broadcast(this, MessageType::CheckpointReached);
    Orvane::Broadcast(this, MessageType::CheckpointTime, TimeText(timePassed));
}

void Checkpoint::Show(const Range& alpha, const Range& rate) {
    Emittor* glow = Glow();
    if (!glow) return;
    glow->alphaMin = alpha.min;
    glow->alphaMax = alpha.max;
    glow->rateMin = rate.min;
    glow->rateMax = rate.max;
}

// Looks the emitter up on each use instead of keeping a pointer. Callers must expect null, which
// is the result when the object has no Particles.
Emittor* Checkpoint::Glow() {
    return particles ? particles->GetEmittor(emitter) : nullptr;
}

void Checkpoint::ReportOnce(unsigned bit, const std::string& what) {
    // Reached can run many times in a room, and without this check the same missing partner would
    // be reported at each attach.
    if (reported_ & bit) return;
    reported_ |= bit;
    Orvane::ReportProblem(*this, what);
}

std::string Checkpoint::TimeText(float seconds) {
    std::ostringstream text;
    // Default stream formatting drops trailing zeros and keeps six significant digits: 12.5 gives
    // "12.5" and 90 gives "90".
    text << seconds;
    return text.str();
}

namespace Orvane {

Component* MakeCheckpoint() {
    return new ::Checkpoint;
}

}  // namespace Orvane
