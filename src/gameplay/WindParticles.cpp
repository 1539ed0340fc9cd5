/*
 * Switches one particle emitter between two sets of ranges, calm and gust, while its object tracks
 * the camera. Read must run before Start: it fills the gust ranges and notes which were given, and
 * Start copies the emitter's current ranges as the calm ones and fills the gaps. From then on
 * HandleMessage writes one set or the other into the emitter, and Update moves only the position.
 */
#include "gameplay/WindParticles.h"

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "visuals/Particles.h"

using Orvane::MessageType;

namespace {

// A bound without its property keeps the value the caller passed in.
void ReadRange(rapidxml::xml_node<>* node, float& min, float& max) {
    Orvane::ForEachProperty(node, [&](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "min") min = Orvane::ReadFloat(p);
        if (key == "max") max = Orvane::ReadFloat(p);
    });
}

}  // namespace

void WindParticles::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "windVelocity") {
            ReadRange(p, windVelocityMin, windVelocityMax);
            // The flag, not the numbers, marks the range as given, so an explicit 0 to 0 is not
            // replaced in Start.
            hasVelocity_ = true;
        }
        if (key == "windRate") {
            ReadRange(p, windRateMin, windRateMax);
            hasRate_ = true;
        }
    });
}

void WindParticles::Start() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial) Orvane::ReportMissingSibling(*this, "Spacial");
    FollowCamera();
    particles_ = Orvane::SiblingOf<Particles>(*this, "Particles");
    emitter_ = particles_ ? particles_->FindEmittor("wind") : 0;
    const Emittor* e = particles_ ? particles_->GetEmittor(emitter_) : nullptr;
    if (!e) {
        Orvane::ReportMissingSibling(*this, "Particles with a \"wind\" emitter");
        return;
    }
    // Taken before a gust overwrites these same emitter fields; later there would be nothing to go
    // back to.
    calmVelocityMin = e->velocityMin;
    calmVelocityMax = e->velocityMax;
    calmRateMin = e->rateMin;
    calmRateMax = e->rateMax;
    // A gust without its own ranges keeps the calm ones and only turns the particles.
    if (!hasVelocity_) windVelocityMin = calmVelocityMin, windVelocityMax = calmVelocityMax;
    if (!hasRate_) windRateMin = calmRateMin, windRateMax = calmRateMax;
}

// Copies the position only and returns false, leaving it unchanged, when either Spacial is
// missing.
bool WindParticles::FollowCamera() {
    if (!spacial) return false;
    Orvane::Object* camera = Orvane::FindLive(cameraId);
    // The search by name runs only while the kept id gives no live object.
    if (!camera && Orvane::gObjectManager) {
        cameraId = Orvane::gObjectManager->FindIdByName("camera");
        camera = Orvane::FindLive(cameraId);
    }
    const Spacial* view = camera ? camera->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!view) return false;
    spacial->working.x = view->working.x;
    spacial->working.y = view->working.y;
    spacial->working.z = view->working.z;
    return true;
}

void WindParticles::Update() {
    FollowCamera();
}

void WindParticles::HandleMessage(const Orvane::Message& message) {
    if (message.type != MessageType::WindChanged) return;
    // Fetched by index for each message, so no emitter pointer is held between messages.
    Emittor* e = particles_ ? particles_->GetEmittor(emitter_) : nullptr;
    if (!e) return;
    const bool left = message.text == "left", right = message.text == "right";
    if (left || right) {
        // The emitter keeps radians with the sign flipped: -pi blows to the left.
        e->angleMin = e->angleMax = left ? static_cast<float>(-Orvane::PI) : 0.0f;
        // Equal angles leave no spread in direction, while speed and rate still vary within their
        // ranges.
        e->velocityMin = windVelocityMin;
        e->velocityMax = windVelocityMax;
        e->rateMin = windRateMin;
        e->rateMax = windRateMax;
    } else {
        e->velocityMin = calmVelocityMin;
        e->velocityMax = calmVelocityMax;
        e->rateMin = calmRateMin;
        e->rateMax = calmRateMax;
    }
}

namespace Orvane {

Component* MakeWindParticles() {
    return new ::WindParticles;
}

}  // namespace Orvane
