/*
 * Runs the player's body through its states: hanging at the respawn point, flying under gravity,
 * steering and wind, being held, and dying. Messages and StartFlight change the state, partly
 * through timed sequences that just set flags; Update turns the request flags into moves and
 * gravity changes, then steers while inFlight is set. Captured and Respawn end a flight and must
 * switch the forces off themselves, since Update no longer manages them once inFlight is false. If
 * the body's required siblings cannot be resolved at Start, the component stays inert.
 */
#include "gameplay/Player.h"

#include <algorithm>
#include <cmath>

#include "audio/SfxManager.h"
#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/Input.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/TempInput.h"
#include "logging/Logger.h"
#include "physics/Physical.h"
#include "visuals/Camera.h"
#include "visuals/Particles.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

namespace {

constexpr float kCos45 = 0.70710678f;
constexpr float kDegreesToEmitter = -0.017453292f;  // as the emitter's "angle" key stores it
constexpr float kFreeFlySpeed = 500;

// The camera takes the player's respawn point on a respawn, so that the jump back is not
// followed as movement.
const bool kCameraKnowsRespawnPoints = [] {
    // This runs with the other static initialisers, so the hook is installed without a Player
    // having to do it. The false return leaves x and y untouched.
    Camera::SetRespawnPointHook([](int objectId, float& x, float& y) {
        const Orvane::Object* object = Orvane::FindLive(objectId);
        const Player* player = object ? object->GetComponentAs<Player>("Player") : nullptr;
        if (!player || !player->hasRespawnPoint) return false;
        x = player->respawnX;
        y = player->respawnY;
        return true;
    });
    return true;
}();

}  // namespace

void Player::Reset() {
    airControl = 0;
    startDelay = 0;
    windPower = 0;
    airForce = nullptr;
    windForce = nullptr;
    windDirection = 0;
    inFlight = false;
    gravityOnRequest = gravityOffRequest = false;
    respawnMoveRequest = true;
    roomTransition = atGoal = false;
    flightSequence = respawnSequence = 0;
    respawnPointSet = false;
    freeFly = false;
    isFree = false;
    active = true;
}

void Player::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "airControl") airControl = Orvane::ReadFloat(p);
        if (key == "startDelay") startDelay = Orvane::ReadFloat(p);
        if (key == "vertAirControl") vertAirControl = Orvane::ReadBool(p);
        if (key == "windPower") windPower = Orvane::ReadFloat(p);
    });
}

bool Player::ResolveSiblings() {
    // The body pointers are used unchecked further on; inert_ is what keeps Update, HandleMessage
    // and StartFlight from reaching them.
    if (!Orvane::ResolveFlyingBody(*this, spacial, physical_, gravity_)) {
        inert_ = true;
        return false;
    }
    particles_ = Orvane::SiblingOf<Particles>(*this, "Particles");
    steers_ = owner->GetComponent("TempInput") != nullptr;
    sfx = Orvane::SiblingOf<Orvane::SfxManager>(*this, "SfxManager");
    return true;
}

void Player::Start() {
    if (!ResolveSiblings()) return;
    if (Orvane::gMessageManager) {
        for (MessageType type : {MessageType::CapturedBy, MessageType::GlimmetLaunched,
                                 MessageType::RoomAdvance, MessageType::Respawn})
            Orvane::gMessageManager->Subscribe(this, type);
    }
    startScaleX = spacial->working.scaleX;
    startScaleY = spacial->working.scaleY;
    gravity_->enabled = false;
    StopBody();
    StartRespawnDelay();
    respawnMoveRequest = true;
    if (particles_) {
        bodyEmitter_ = particles_->FindEmittor("body");
        airControlEmitter_ = particles_->FindEmittor("airControl");
        // AimAirControlEmitter overwrites the emitter's speeds while steering, so the configured
        // ones are kept here. Computing from the emitter's current values would add the body's
        // motion again on each step.
        if (const Emittor* e = particles_->GetEmittor(airControlEmitter_)) {
            emitterSpeedMin = e->velocityMin;
            emitterSpeedMax = e->velocityMax;
        }
    }
    // Until a checkpoint says otherwise, the room's own respawn point serves.
    const Orvane::RoomProperties* room =
        Orvane::gRoomManager ? &Orvane::gRoomManager->CurrentRoomProperties() : nullptr;
    // The room gives its respawn point relative to its origin, while respawnX and respawnY are
    // compared with no room and go straight into the working position.
    if (!respawnPointSet && room && room->hasPlayerRespawn)
        SetRespawnPoint(room->originX + room->playerRespawnX, room->originY + room->playerRespawnY);
}

void Player::SetRespawnPoint(float x, float y) {
    respawnX = x;
    respawnY = y;
    hasRespawnPoint = true;
}

void Player::StartRespawnDelay() {
    // A second respawn during the hang has to restart the wait; the older delay would otherwise
    // switch gravity on too early.
    Orvane::RemoveSequence(respawnSequence);
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Delay(startDelay));
    sequence->AddStep(new Orvane::SetProperty<bool>(&gravityOnRequest, true));
    respawnSequence = Orvane::RegisterSequence(sequence);
}

void Player::Update() {
    if (inert_ || !active) return;
    if (Orvane::gEngine && Orvane::gEngine->debug && Orvane::gInput &&
        Orvane::gInput->KeyPressed('g')) {
        freeFly = !freeFly;
        (freeFly ? gravityOffRequest : gravityOnRequest) = true;
    }
    if (respawnMoveRequest) {
        if (hasRespawnPoint) {
            spacial->working.x = respawnX;
            spacial->working.y = respawnY;
        }
        respawnMoveRequest = false;
    }
    // When both requests are pending, gravity goes on in this step and off in the next.
    if (gravityOnRequest) {
        gravity_->enabled = true;
        gravityOnRequest = false;
    } else if (gravityOffRequest) {
        gravity_->enabled = false;
        StopBody();
        gravityOffRequest = false;
    }
    if (freeFly) {
        const Orvane::Point v = Orvane::GetMovementInput();
        const bool moving = Orvane::VectorLength(v) > 0;
        physical_->velocityX = moving ? kFreeFlySpeed * v.x : 0;
        physical_->velocityY = moving ? kFreeFlySpeed * v.y : 0;
        return;
    }
    if (!inFlight) return;
    Steer();
    ApplyWind();
}

void Player::Steer() {
    Orvane::Point input = steers_ ? Orvane::GetMovementInput() : Orvane::Point{};
    if (!vertAirControl) {
        input.y = 0;
        // A diagonal's 0.707 becomes 1, and a plain 1 becomes 1.41 and is clamped back to 1.
        // Smaller tilts are raised too: 0.5 gives about 0.71.
        input.x = std::clamp(input.x / kCos45, -1.0f, 1.0f);  // a diagonal counts in full
    }
    if (Orvane::VectorLength(input) > 0) {
        // One force is added at first use and from then on only changed and switched; adding one
        // per step would pile them up.
        if (!airForce) airForce = physical_->AddForce(0, 0);
        airForce->x = airControl * input.x;
        airForce->y = airControl * input.y;
        airForce->enabled = true;
        SetEmitter(airControlEmitter_, true);
        AimAirControlEmitter(input.x, input.y);
        SetEmitter(bodyEmitter_, false);
        PlaySound("air_control");
    } else {
        if (airForce) airForce->enabled = false;
        SetEmitter(airControlEmitter_, false);
        SetEmitter(bodyEmitter_, true);
        StopSound("air_control");
    }
}

// The particles leave backwards from the steering and keep the body's own motion.
void Player::AimAirControlEmitter(float inputX, float inputY) {
    Emittor* e = particles_ ? particles_->GetEmittor(airControlEmitter_) : nullptr;
    if (!e) return;
    // y changes sign between body and emitter, so the reversed steering (-x, -y) appears as (-x,
    // y). Flying left at 200 while steering right, with emitter speeds of 50 and 100, gives x
    // values of -250 and -300: the speeds become 250 and 300, and the angle of 180 degrees is
    // stored as about -3.14. Both angle limits come from a alone, so they leave no spread.
    const Orvane::Point v{physical_->velocityX, -physical_->velocityY, 0};
    Orvane::Point d{-inputX, inputY, 0};
    Orvane::Normalize(d);
    const Orvane::Point a{v.x + d.x * emitterSpeedMin, v.y + d.y * emitterSpeedMin, 0};
    const Orvane::Point b{v.x + d.x * emitterSpeedMax, v.y + d.y * emitterSpeedMax, 0};
    e->velocityMin = Orvane::VectorLength(a);
    e->velocityMax = Orvane::VectorLength(b);
    const float theta = Orvane::RadiansToDegrees(std::atan2(a.y, a.x));
    e->angleMin = e->angleMax = theta * kDegreesToEmitter;
}

void Player::ApplyWind() {
    // Neither a catch nor a respawn clears the direction, so a wind that was blowing acts again in
    // the next flight.
    if (windDirection == 0) {
        if (windForce) windForce->enabled = false;
        return;
    }
    if (!windForce) windForce = physical_->AddForce(0, 0);
    windForce->x = windDirection == 1 ? -windPower : windPower;
    windForce->y = 0;
    windForce->enabled = true;
}

void Player::HandleMessage(const Orvane::Message& message) {
    if (inert_ || !active) return;
    switch (message.type) {
        case MessageType::CapturedBy:
            Captured(message);
            break;
        case MessageType::LeftRoomBounds:
            // While a goal holds the player, or after a RoomAdvance, crossing the bounds belongs
            // to the change of rooms and is no death.
            if (!isFree && !roomTransition && !atGoal) LeftRoom();
            break;
        case MessageType::EnteredRoomBounds:
            if (!isFree) roomTransition = false;
            break;
        case MessageType::RoomAdvance:
            if (isFree) break;
            // A warp does not wait for EnteredRoomBounds to clear roomTransition; the broadcast
            // puts the player at its respawn point instead.
            if (message.text == "warp")
                Orvane::Broadcast(this, MessageType::Respawn);
            else
                roomTransition = true;
            break;
        case MessageType::Respawn:
            Respawn();
            break;
        case MessageType::GlimmetLaunched:
            atGoal = false;
            SetEmitter(bodyEmitter_, true);
            break;
        case MessageType::WindChanged:
            // 1 stands for left and 2 for right; a message with other text stops the wind.
            windDirection = message.text == "left" ? 1 : message.text == "right" ? 2 : 0;
            break;
        default:
            break;
    }
}

void Player::Captured(const Orvane::Message& message) {
    // A flight still in its air delay would otherwise set inFlight and request gravity for a body
    // already held.
    Orvane::RemoveSequence(flightSequence);
    // A catch during the hang after a respawn ends it: a held body gets no gravity.
    Orvane::RemoveSequence(respawnSequence);
    if (airForce) airForce->enabled = false;
    if (windForce) windForce->enabled = false;
    inFlight = false;
    gravity_->enabled = false;
    StopBody();
    SetEmitter(bodyEmitter_, false);
    SetEmitter(airControlEmitter_, false);
    StopSound("air_control");
    if (message.sender && message.sender->GetComponent("Goal")) atGoal = true;
}

void Player::LeftRoom() {
    // Respawn() is not called directly: the player subscribed to this message in Start, so it
    // resets through the same event as the other listeners.
    Orvane::Broadcast(this, MessageType::Respawn);
    if (!Orvane::gLogger) return;
    Orvane::DesignEvent event("Death:OutOfBounds");
    event.SetArea(Orvane::gRoomManager ? Orvane::gRoomManager->CurrentRoomName() : "");
    event.SetPosition(spacial->working.x, spacial->working.y, spacial->working.z);
    Orvane::gLogger->QueueEvent(event);
}

void Player::Respawn() {
    Orvane::RemoveSequence(flightSequence);
    if (airForce) airForce->enabled = false;
    if (windForce) windForce->enabled = false;
    gravity_->enabled = false;
    StopBody();
    inFlight = false;
    SetEmitter(airControlEmitter_, false);
    // Without a respawn point the body keeps its place, but it still stops and hangs for the start
    // delay.
    if (hasRespawnPoint) {
        spacial->working.x = respawnX;
        spacial->working.y = respawnY;
    }
    spacial->working.scaleX = startScaleX;
    spacial->working.scaleY = startScaleY;
    StartRespawnDelay();
    if (Orvane::gLogger) {
        if (Orvane::RoomLog* room = Orvane::gLogger->CurrentRoom())
            Orvane::gLogger->AddLogEvent(
                room, std::make_unique<Orvane::SimpleMessage>("Player died and respawned"));
    }
    PlaySound("room_reset");
    StopSound("air_control");
}

void Player::StartFlight(float airDelay, bool allowAirControl) {
    if (inert_) return;
    Orvane::RemoveSequence(flightSequence);
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Delay(airDelay));
    // Until the delay is over, this sequence brings neither gravity nor control. If air control is
    // not allowed, inFlight is not set here, which leaves out the wind as well as the steering,
    // because Update handles both behind that flag; gravity is requested either way.
    if (allowAirControl) sequence->AddStep(new Orvane::SetProperty<bool>(&inFlight, true));
    sequence->AddStep(new Orvane::SetProperty<bool>(&gravityOnRequest, true));
    flightSequence = Orvane::RegisterSequence(sequence);
}

void Player::SetActive(bool on) {
    active = on;
    if (on) {
        // Sequences are not removed on deactivation and may have raised requests that Update did
        // not consume. Dropping them keeps an old respawn move or gravity change from hitting the
        // body on its return.
        freeFly = false;
        gravityOnRequest = gravityOffRequest = false;
        respawnMoveRequest = false;
        SetEmitter(bodyEmitter_, true);
    } else {
        SetEmitter(airControlEmitter_, false);
        SetEmitter(bodyEmitter_, false);
    }
}

void Player::Shutdown() {
    // Both sequences write to flags inside this object, so they have to go before it does.
    Orvane::RemoveSequence(flightSequence);
    Orvane::RemoveSequence(respawnSequence);
}

void Player::StopBody() {
    physical_->velocityX = physical_->velocityY = 0;
}

void Player::SetEmitter(int id, bool on) {
    // A player without Particles, or without that emitter, goes on with no visible effect.
    if (Emittor* e = particles_ ? particles_->GetEmittor(id) : nullptr) e->on = on;
}

void Player::PlaySound(const char* name) {
    if (sfx) sfx->Play(name);
}

void Player::StopSound(const char* name) {
    if (sfx) sfx->Stop(name);
}

namespace Orvane {

Component* MakePlayer() {
    return new ::Player;
}

}  // namespace Orvane
