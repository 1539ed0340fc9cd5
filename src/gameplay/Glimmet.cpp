/*
 * Catches, carries and throws one object at a time. A CaptureMade message leads through Caught to
 * a holder id; Launch looks that id up, gives the carried object its velocity and place, starts
 * its flight, announces the throw and clears the id. Update meanwhile lights the sprite from the
 * target's side. A throw's particle burst is ended by a sequence that only raises burstEndDue,
 * which Update then acts on. Start has to run first, since it finds the siblings the other methods
 * use.
 */
#include "gameplay/Glimmet.h"

#include <cmath>

#include "audio/SfxManager.h"
#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"
#include "gameplay/CompanionBH.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Moving.h"
#include "gameplay/Player.h"
#include "logging/Logger.h"
#include "physics/Physical.h"
#include "visuals/Particles.h"
#include "visuals/Visual.h"

using Orvane::MessageType;

namespace {

constexpr double kDegreesPerRadian = 57.2957795131;

int WholeDegrees(float radians) {
    // The cast cuts toward zero, so adding 0.5 rounds a non-negative angle to the nearest degree:
    // 1 radian is 57.296, becomes 57.796 and gives 57.
    return static_cast<int>(radians * kDegreesPerRadian + 0.5);
}

}  // namespace

void Glimmet::Reset() {
    launchSpeed = 0;
    airDelay = 0;
    holder = 0;
    addMoveVelocity = false;
    airControl = true;
    launchSequence = 0;
    burstEndDue = false;
    launchPartDelay = 0.3f;
}

void Glimmet::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "launchSpeed") launchSpeed = Orvane::ReadFloat(p);
        if (key == "airDelay") airDelay = Orvane::ReadFloat(p);
        if (key == "addMoveVelocity") addMoveVelocity = Orvane::ReadBool(p);
        if (key == "target") target = Orvane::ReadText(p);
        if (key == "airControl") airControl = Orvane::ReadBool(p);
        if (key == "launchPartDelay") launchPartDelay = Orvane::ReadFloat(p);
    });
}

void Glimmet::Start() {
    if (Orvane::gMessageManager) {
        Orvane::gMessageManager->Subscribe(this, MessageType::CaptureMade);
        Orvane::gMessageManager->Subscribe(this, MessageType::Released);
    }
    sfx = Orvane::SiblingOf<Orvane::SfxManager>(*this, "SfxManager");
    spacial_ = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    visual_ = Orvane::SiblingOf<Visual>(*this, "Visual");
    particles_ = Orvane::SiblingOf<Particles>(*this, "Particles");
    launchEmitter_ = particles_ ? particles_->FindEmittor("launch") : 0;
    // Only the Spacial is reported when absent; sound, image and particles are optional and tested
    // where they are used.
    if (!spacial_) Orvane::ReportMissingSibling(*this, "Spacial");
}

void Glimmet::Update() {
    TurnLight();
    if (burstEndDue) {
        if (Emittor* e = particles_ ? particles_->GetEmittor(launchEmitter_) : nullptr)
            e->on = false;
        burstEndDue = false;
    }
}

// The light comes from the carrier's side. The target's id is kept between steps and its
// name looked up again only when that object has gone.
void Glimmet::TurnLight() {
    if (!visual_ || !spacial_ || target.empty() || !Orvane::gObjectManager) return;
    Orvane::Object* lit = Orvane::FindLive(lightTarget_);
    if (!lit || lit->name != target) {
        lightTarget_ = Orvane::gObjectManager->FindIdByName(target);
        lit = Orvane::FindLive(lightTarget_);
    }
    const Spacial* litSpacial = lit ? lit->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!litSpacial) return;
    // Offsets are divided by 100: a target 200 units further along +x gives lightX 2, one 50 units
    // back gives -0.5.
    visual_->sprite.command.lightX = (litSpacial->committed.x - spacial_->committed.x) / 100;
    visual_->sprite.command.lightY = (litSpacial->committed.y - spacial_->committed.y) / 100;
}

void Glimmet::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::CaptureMade && message.sender)
        Caught(message);
    else if (message.type == MessageType::Released)
        holder = 0;
}

void Glimmet::Caught(const Orvane::Message& message) {
    // The id is set before the kind is checked, so a target that is neither known name keeps
    // whatever was caught. For the two known names, a sender without the matching component is let
    // go again.
    holder = message.sender->id;
    const char* kind = target == "player"        ? "Player"
                       : target == "companionBH" ? "CompanionBH"
                                                 : nullptr;
    if (!kind) return;  // any other target holds without a word
    if (!message.sender->GetComponent(kind)) {
        holder = 0;  // not the kind it carries
        return;
    }
    if (sfx) sfx->Play("glimmet_attach");
    Orvane::PostTo(this, MessageType::GlimmetAttached, owner, target);
}

void Glimmet::Launch(float directionX, float directionY) {
    if (holder == 0 || !spacial_) return;
    Orvane::Object* carried = Orvane::FindLive(holder);
    if (!carried) {  // deleted since the capture
        holder = 0;
        return;
    }
    if (auto* body = carried->GetComponentAs<Orvane::Physical>("Physical")) {
        // The old velocity is replaced, not added to: launchSpeed 300 along (0.6, 0.8) gives (180,
        // 240), and a platform moving at (20, 0) makes that (200, 240). A drop keeps only the
        // platform's share.
        body->velocityX = launchSpeed * directionX;
        body->velocityY = launchSpeed * directionY;
        const Moving* platform =
            addMoveVelocity ? owner->GetComponentAs<Moving>("Moving") : nullptr;
        if (platform) {
            body->velocityX += platform->velocityX;
            body->velocityY += platform->velocityY;
        }
    }
    if (auto* carriedSpacial = carried->GetComponentAs<Spacial>("Spacial")) {
        // The flight begins at the launcher's own place, wherever the carried object was while
        // held.
        carriedSpacial->working.x = spacial_->working.x;
        carriedSpacial->working.y = spacial_->working.y;
    }
    if (target == "player") {
        if (auto* player = carried->GetComponentAs<Player>("Player"))
            player->StartFlight(airDelay, airControl);
    } else if (target == "companionBH") {
        if (auto* companion = carried->GetComponentAs<CompanionBH>("CompanionBH"))
            companion->StartFlight(airDelay);
    }
    StartBurst();
    Orvane::PostTo(this, MessageType::GlimmetLaunched, carried);
    Orvane::PostTo(this, MessageType::GlimmetLaunched, owner);
    Orvane::PostTo(this, MessageType::Released, carried);
    Orvane::PostTo(this, MessageType::Released, owner);
    // Cleared directly as well as on Released, so another Launch called right after this one finds
    // nothing to throw.
    holder = 0;
    if (target == "player") {
        if (sfx) sfx->Play("glimmet_launch");
        LogLaunch(directionX, directionY);
    } else if (target == "companionBH") {
        if (sfx) sfx->Play("comp_launch");
    }
}

void Glimmet::StartBurst() {
    if (Emittor* e = particles_ ? particles_->GetEmittor(launchEmitter_) : nullptr) e->on = true;
    // With a delay of 0.3 and a second throw 0.2 seconds after the first, the old sequence would
    // otherwise cut the new burst off after 0.1 seconds.
    Orvane::RemoveSequence(launchSequence);  // an earlier burst still running ends with this one
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Delay(launchPartDelay));
    sequence->AddStep(new Orvane::SetProperty<bool>(&burstEndDue, true));
    launchSequence = Orvane::RegisterSequence(sequence);
}

int Glimmet::LaunchAngle(float directionX, float directionY) {
    const Orvane::Point d{directionX, directionY, 0};
    // A drop falls straight down; a direction of no finite length has no angle either (a cast
    // of its NaN to int would be undefined), so it is logged the same way.
    const float length = Orvane::VectorLength(d);
    if (!(length > 0) || !std::isfinite(length)) return 270;
    // a is the unsigned angle to +x and b the one to +y, which points down, so b of 90 or more
    // means a level or upward throw and a stands as it is. Downward, a is mirrored: (0, -1) has a
    // 90 and b 180 and gives 90, while (0.6, 0.8) has a 53 and b 37 and gives 307.
    const int a = WholeDegrees(Orvane::AngleBetween({1, 0, 0}, d));
    const int b = WholeDegrees(Orvane::AngleBetween({0, 1, 0}, d));
    return b >= 90 ? a : 360 - a;
}

// Launch calls this for the player's throws only; without a logger or a current room the throw
// goes unlogged.
void Glimmet::LogLaunch(float directionX, float directionY) {
    Orvane::RoomLog* room = Orvane::gLogger ? Orvane::gLogger->CurrentRoom() : nullptr;
    if (!room) return;
    Orvane::gLogger->AddLogEvent(
        room, std::make_unique<Orvane::LaunchEvent>(LaunchAngle(directionX, directionY)));
}

void Glimmet::Shutdown() {
    // The sequence holds the address of burstEndDue, a member of this component, so it must not
    // outlast it.
    Orvane::RemoveSequence(launchSequence);
}

namespace Orvane {

Component* MakeGlimmet() {
    return new ::Glimmet;
}

}  // namespace Orvane
