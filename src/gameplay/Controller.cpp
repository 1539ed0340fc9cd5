/*
 * Lets a body be thrown, steered in flight and stopped again. Reset has to run first, because it
 * makes the gravity force that Read and Throw write to. Update steers only while a throw is under
 * way, then takes the room keys and last the Return key, so a press flips launched after that
 * step's steering. Start prepares the emitter that Throw aims and fires, if there are Particles.
 */
#include "gameplay/Controller.h"

#include <SDL/SDL_keysym.h>

#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/Input.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "graphics/Graphics.h"
#include "physics/Physical.h"
#include "visuals/Particles.h"
#include "world/RoomManager.h"

namespace {

constexpr float kDegreesToEmitter = -0.017453292f;  // as the emitter's "angle" key stores it
// Stick readings from -10000 to 10000 count as centred.
constexpr float kStickThreshold = 10000.0f;

// While this holds, Steer ignores the keys; without focus a connected pad leaves steering to them.
// Throw reads the keys either way.
bool PadSteers() {
    return Orvane::gInput && Orvane::gInput->gamepad.connected && Orvane::gInput->HasFocus();
}

}  // namespace

void Controller::Reset() {
    physical = Orvane::SiblingOf<Orvane::Physical>(*this, "Physical");
    particles = Orvane::SiblingOf<Particles>(*this, "Particles");
    speed = 400;
    airSpeed = 200;
    launched = false;
    gravity = nullptr;
    launchEmitter = 0;
    if (!physical) {
        Orvane::ReportMissingSibling(*this, "Physical listed before it");
        return;
    }
    // Exists whenever physical does, so Throw may use it once Update has tested physical alone. It
    // stays disabled until a throw.
    gravity = physical->AddForce(0, 400);
    gravity->ignoresMass = true;
    gravity->enabled = false;
}

void Controller::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "speed") speed = Orvane::ReadFloat(p);
        if (key == "gravity" && gravity) gravity->y = Orvane::ReadFloat(p);
    });
}

void Controller::Start() {
    if (!particles) return;
    launchEmitter = particles->AddEmittor("launch", 60, 0, 0, 0, 1, 1);
    Emittor* e = particles->GetEmittor(launchEmitter);
    if (!e) return;
    e->angleMin = 170 * kDegreesToEmitter;
    e->angleMax = 190 * kDegreesToEmitter;
    e->scaleout = true;
    e->on = false;
    e->lifeMin = 1.5f;
    e->lifeMax = 2;
    e->velocityMin = 200;
    e->velocityMax = 300;
    e->sizeMin = 10;
    e->sizeMax = 20;
}

void Controller::Update() {
    if (!physical || !Orvane::gInput) return;
    if (launched) Steer();
    RoomKeys();
    if (Orvane::gInput->KeyPressed(SDLK_RETURN)) Throw();
}

void Controller::Steer() {
    // At airSpeed 200 a step of 0.02 seconds changes the velocity by 4.
    const float s = airSpeed * Orvane::StepTime();
    const Orvane::Input& in = *Orvane::gInput;
    if (!PadSteers()) {
        // When a and d are both held, a wins. Neither the keys nor the stick steer upward.
        if (in.Held('a'))
            physical->velocityX -= s;
        else if (in.Held('d'))
            physical->velocityX += s;
        if (in.Held('s')) physical->velocityY += s;
        return;
    }
    float x = 0, y = 0;
    Orvane::gInput->gamepad.LeftStick(x, y);
    if (x < -kStickThreshold)
        physical->velocityX -= s;
    else if (x > kStickThreshold)
        physical->velocityX += s;
    if (y > kStickThreshold) physical->velocityY += s;
}

// A room that holds a Controller is a test room: its room keys work in play as in debug mode.
void Controller::RoomKeys() {
    if (!Orvane::gRoomManager) return;
    const Orvane::Input& in = *Orvane::gInput;
    Orvane::RoomManager& rooms = *Orvane::gRoomManager;
    int n;
    if (in.KeyPressed('q'))
        n = rooms.currentRoom - 1;
    else if (in.KeyPressed('r'))
        n = rooms.currentRoom;
    else if (in.KeyPressed('e'))
        n = rooms.currentRoom + 1;
    else
        return;
    // In room 0 q gives -1, and in the last of 3 rooms e gives 3; both fail this test and no jump
    // is requested.
    if (n >= 0 && n < static_cast<int>(rooms.rooms.size())) rooms.jumpRequest = n;
}

void Controller::Throw() {
    if (launched) {
        gravity->enabled = false;
        physical->velocityX = physical->velocityY = 0;
        launched = false;
        return;
    }
    // With no direction key held, the throw still counts and gravity goes on, but no velocity is
    // added and no particles are emitted.
    gravity->enabled = true;
    const Orvane::Input& in = *Orvane::gInput;
    float angle = 0;
    int keys = 0;
    if (in.Held('a')) {
        physical->velocityX -= speed;
        angle = 180;
        ++keys;
    } else if (in.Held('d')) {
        physical->velocityX += speed;
        angle = 0;
        ++keys;
    }
    if (in.Held('w')) {
        physical->velocityY -= speed;
        ++keys;
        // With a and w held this is (180 + 90) / 2 = 135, up and to the left; with w alone it is
        // 90 / 1.
        angle = (angle + 90) / static_cast<float>(keys);
    } else if (in.Held('s')) {
        physical->velocityY += speed;
        ++keys;
        angle = (angle + 270) / static_cast<float>(keys);
    }
    launched = true;
    Emittor* e = particles ? particles->GetEmittor(launchEmitter) : nullptr;
    if (!e || keys == 0) return;
    // The particles go opposite to the throw: an angle of 135 gives theta 315 and a spread from
    // 305 to 325 degrees.
    const float theta = angle + 180;
    e->angleMin = (theta - 10) * kDegreesToEmitter;
    e->angleMax = (theta + 10) * kDegreesToEmitter;
    e->Emit(30);
}

void Controller::Draw() {
    Orvane::Graphics* g = Orvane::gGraphics;
    if (!g) return;
    // Draws are counted even with debug drawing off. Every 30th moves the segment count on through
    // 1 to 10: 9 becomes 10, and 10 becomes 1.
    if (++drawCalls_ % 30 == 0) g->debugCurveSegments = g->debugCurveSegments % 10 + 1;
    if (!g->debugDraw) return;
    const Spacial* spacial = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    const float x = spacial ? spacial->working.x : 0;
    const float y = spacial ? spacial->working.y : 0;
    g->DrawDebugLine(x, y, 400, 0, 0.5f, 0.5f, 0.5f);
    g->DrawDebugLine(400, 0, 400, 400, 0.5f, 0.5f, 0.5f);
    g->DrawDebugCurve(x, y, 400, 0, 400, 400, 1, 0, 0);
}

namespace Orvane {

Component* MakeController() {
    return new ::Controller;
}

}  // namespace Orvane
