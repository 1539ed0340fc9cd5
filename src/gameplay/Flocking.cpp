/*
 * Steers flock members around their parent by summing several pulls into one force on the
 * Physical. The same class serves both sides: the parent's Start marks the members and its
 * MemberPlaces hands them a shared snapshot of positions, while a member's Update looks up the
 * parent, gathers the terms and writes the force. The pointers to the parent and the snapshot hold
 * for one Update only.
 */
#include "gameplay/Flocking.h"

#include <algorithm>
#include <cmath>

#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "physics/Physical.h"
#include "visuals/Particles.h"

using Orvane::Point;

namespace {

const char* const kNoParent = "INVALID";

Point Scaled(Point v, float length) {
    Orvane::Normalize(v);
    return {v.x * length, v.y * length, 0};
}

}  // namespace

void Flocking::Read(rapidxml::xml_node<>* element) {
    flockDist = 100;
    parentName = kNoParent;
    parentId = 0;
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "childObj") memberNames.push_back(Orvane::ReadText(p));
        if (key == "flockDist") flockDist = Orvane::ReadFloat(p);
        if (key == "maxSpeed") {
            maxSpeed = Orvane::ReadFloat(p);
            // Records that a value was given, since a maxSpeed of 0 could not be told from a
            // missing one. Resolve insists on both limits.
            hasMaxSpeed_ = true;
        }
        if (key == "leashDist") {
            leashDist = Orvane::ReadFloat(p);
            hasLeash_ = true;
        }
        if (key == "parentObj") parentName = Orvane::ReadText(p);
    });
}

void Flocking::Start() {
    if (!Orvane::gObjectManager) return;
    if (parentName != kNoParent) parentId = Orvane::gObjectManager->FindIdByName(parentName);
    memberIds.clear();
    lastAskingId_ = std::numeric_limits<int>::max();
    for (const std::string& name : memberNames) {
        const int id = Orvane::gObjectManager->FindIdByName(name);
        Orvane::Object* member = Orvane::FindLive(id);
        if (auto* flock = member ? member->GetComponentAs<Flocking>("Flocking") : nullptr)
            flock->isMember = true;
        memberIds.push_back(id);
    }
    if (auto* particles = Orvane::SiblingOf<Particles>(*this, "Particles")) {
        if (Emittor* e = particles->GetEmittor(particles->FindEmittor("flock"))) e->on = true;
    }
    // Only a component with a parent steers, so only that one needs its siblings and limits.
    // Update uses spacial_ and physical_ untested and relies on inert_ to keep it out when Resolve
    // fails.
    if (parentId != 0 && !Resolve()) inert_ = true;
}

// A member needs its own Spacial and Physical and both limits.
bool Flocking::Resolve() {
    spacial_ = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    physical_ = Orvane::SiblingOf<Orvane::Physical>(*this, "Physical");
    if (!spacial_ || !physical_) {
        Orvane::ReportMissingSibling(*this, !spacial_ ? "Spacial" : "Physical");
        return false;
    }
    if (!hasMaxSpeed_ || !hasLeash_) {
        Orvane::ReportProblem(*this, std::string("no ") +
                                         (!hasMaxSpeed_ ? "maxSpeed" : "leashDist") +
                                         " given; it does not steer");
        return false;
    }
    return true;
}

void Flocking::Update() {
    if (parentId == 0 || inert_) return;
    // Looked up by id in each step, because the parent may have gone since the last one.
    Orvane::Object* parent = Orvane::FindLive(parentId);
    parentSpacial_ = parent ? parent->GetComponentAs<Spacial>("Spacial") : nullptr;
    parentFlock_ = parent ? parent->GetComponentAs<Flocking>("Flocking") : nullptr;
    if (!parentSpacial_) {  // the parent has gone: nothing left to flock around
        // The force stays on the body between steps, so it has to be switched off or it would go
        // on pushing.
        if (steeringForce) steeringForce->enabled = false;
        return;
    }
    // Stays null when the parent has no Flocking; the spread and both drift terms are then zero.
    flock_ = parentFlock_ && owner ? &parentFlock_->MemberPlaces(owner->id) : nullptr;
    const float dx = spacial_->working.x - parentSpacial_->working.x;
    const float dy = spacial_->working.y - parentSpacial_->working.y;
    Point total = SeparateSteer();
    // Past the leash on either axis, both velocities are set: offsets of 400 and 100 give -400 and
    // -100, a straight line to the parent. Only the spread term then goes into the force.
    if (std::fabs(dx) > leashDist || std::fabs(dy) > leashDist) {
        physical_->velocityX = -dx;  // back to the parent in about a second
        physical_->velocityY = -dy;
    } else {
        const Point align = AlignSteer(), pull = ParentSteer(), cohere = CohereSteer();
        total.x += align.x + pull.x + cohere.x;
        total.y += align.y + pull.y + cohere.y;
    }
    ClampSpeed(total);
    // The force of the last step is replaced; reusing its slot is the same as a new one.
    if (!steeringForce) steeringForce = physical_->AddForce(0, 0);
    steeringForce->x = total.x;
    steeringForce->y = total.y;
    steeringForce->enabled = true;
    flock_ = nullptr;
    parentSpacial_ = nullptr;
    parentFlock_ = nullptr;
}

const std::vector<Flocking::Place>& Flocking::MemberPlaces(int askingId) {
    // With members 4, 7 and 9, the call from 4 takes the places and 7 and 9 reuse them; the next
    // call from 4 is not above 9, so they are taken afresh. A lone member refreshes them on each
    // call.
    const bool sameStep = askingId > lastAskingId_;
    lastAskingId_ = askingId;
    if (sameStep) return places_;
    places_.clear();
    for (int id : memberIds) {
        const Orvane::Object* member = Orvane::FindLive(id);
        const Spacial* s = member ? member->GetComponentAs<Spacial>("Spacial") : nullptr;
        // Members that are gone or have no Spacial are left out, so the list can be shorter than
        // memberIds, or empty.
        if (s) places_.push_back({id, s->working.x, s->working.y, s->committed.x, s->committed.y});
    }
    return places_;
}

Point Flocking::SeparateSteer() const {
    if (!flock_) return {};
    Point v;
    for (const Place& m : *flock_) {
        if (m.id == owner->id) continue;
        v.x += m.x - spacial_->working.x < flockDist ? -5 : 5;
        v.y += m.y - spacial_->working.y < flockDist ? -5 : 5;
    }
    // Only the direction of the sum matters: one other member giving (-5, -5) ends as about
    // (-70.7, -70.7).
    return Scaled(v, 100);
}

// Toward the others' mean committed position, seen from the world origin.
Point Flocking::AlignSteer() const {
    if (!flock_) return {};
    Point sum;
    int others = 0;
    for (const Place& m : *flock_) {
        if (m.id == owner->id) continue;
        sum.x += m.committedX;
        sum.y += m.committedY;
        ++others;
    }
    if (others == 0) return {};  // a flock of one has nobody to align with
    return Scaled({sum.x / others, sum.y / others, 0}, 10);
}

Point Flocking::CohereSteer() const {
    // The test for an empty list also guards the division by its size. Unlike the align term, this
    // mean includes the asking member itself.
    if (!flock_ || flock_->empty()) return {};
    Point sum;
    for (const Place& m : *flock_) {
        sum.x += m.x;
        sum.y += m.y;
    }
    const float n = static_cast<float>(flock_->size());
    return Scaled({sum.x / n, sum.y / n, 0}, 0.5f);
}

Point Flocking::ParentSteer() const {
    if (!parentSpacial_ || !isMember) return {};
    const float dx = spacial_->working.x - parentSpacial_->working.x;
    const float dy = spacial_->working.y - parentSpacial_->working.y;
    const float fd = flockDist;
    Point u;
    // Both axes must be beyond flockDist, otherwise u stays zero and there is no pull.
    if (std::fabs(dx) > fd && std::fabs(dy) > fd) {
        u = {-dx, -dy, 0};
        Orvane::Normalize(u);
    }
    // With flockDist 100 and offsets 300 and 400, u is (-0.6, -0.8) and the pull is (-48000,
    // -120000). Values of this size leave the final strength to ClampSpeed.
    return {std::fabs(dx * dx - fd * fd) * u.x, std::fabs(dy * dy - fd * fd) * u.y, 0};
}

void Flocking::ClampSpeed(Point& v) const {
    // The absolute value keeps the lower bound from exceeding the upper one, which std::clamp
    // requires. A limit of 0 leaves no force at all.
    const float limit = std::fabs(maxSpeed);
    v.x = std::clamp(v.x, -limit, limit);
    v.y = std::clamp(v.y, -limit, limit);
}

namespace Orvane {

Component* MakeFlocking() {
    return new ::Flocking;
}

}  // namespace Orvane
