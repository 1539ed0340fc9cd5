/*
 * Runs a catch from first touch to release. A ContactBegin goes through Contact and MayCapture to
 * Capture, which tells both sides and registers a pull sequence that writes straight into the
 * captive's Spacial. The last step of that sequence sets settled, and from then on Update pins the
 * captive to the centre. captive is the shared state: zero means free, and captiveSpacial may be
 * used only while that id still finds a live object. Released, Respawn, a refused touch and
 * Shutdown all stop the sequence.
 */
#include "gameplay/Attractor.h"

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/Attracted.h"
#include "gameplay/BlackHole.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Glimmet.h"
#include "logging/Logger.h"
#include "physics/Physical.h"

using Orvane::MessageType;

namespace {

// The carrier kind the capture rules compare: "companionBH", "player" or none.
std::string CarrierKind(const Orvane::Object& object) {
    // CompanionBH is tested first, so an object with both components counts as "companionBH". The
    // strings must match the target texts of BlackHole and Glimmet, since MayCapture compares them
    // directly.
    if (object.GetComponent("CompanionBH")) return "companionBH";
    if (object.GetComponent("Player")) return "player";
    return std::string();
}

// The transitions keep the addresses of the captive's coordinates and of the target, so the target
// must outlive the pull. Pass a member such as waypoint1, not a local. z is left alone.
Orvane::Dostep* PullChord(Spacial& captive, const Orvane::Point& to, float seconds, int easing) {
    auto* chord = new Orvane::Chord;
    chord->Add(new Orvane::Transition<float>(&captive.working.x, &to.x, seconds, easing));
    chord->Add(new Orvane::Transition<float>(&captive.working.y, &to.y, seconds, easing));
    return chord;
}

}  // namespace

void Attractor::Reset() {
    attracts = 0;
    captive = 0;
    attractTime = 1;
    springStrength = 1;
    capturePoint = {};
    settled = false;
    pullSequence = 0;
    spring = true;
    enabled = true;
}

void Attractor::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "attracts") Orvane::ReadMask(p, attracts);
        if (key == "attractTime") attractTime = Orvane::ReadFloat(p);
        if (key == "spring") spring = Orvane::ReadBool(p);
        if (key == "springStrength") springStrength = Orvane::ReadFloat(p);
    });
}

void Attractor::Start() {
    ownSpacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!ownSpacial) Orvane::ReportMissingSibling(*this, "Spacial");
    if (Orvane::gMessageManager) {
        // With an Activator beside it the attractor starts switched off and ignores touches until
        // Activate arrives.
        if (owner->GetComponent("Activator")) {
            enabled = false;
            Orvane::gMessageManager->Subscribe(this, MessageType::Activate);
            Orvane::gMessageManager->Subscribe(this, MessageType::Deactivate);
        }
        Orvane::gMessageManager->Subscribe(this, MessageType::Released);
        Orvane::gMessageManager->Subscribe(this, MessageType::Respawn);
    }
    // The counter belongs to the logger's room record, so each Start drops the old pointer and the
    // next capture asks for a counter again.
    attachCount = nullptr;
}

bool Attractor::MayCapture(Orvane::Object& touching) const {
    const auto* attracted = touching.GetComponentAs<Attracted>("Attracted");
    // One shared bit is enough: mask 6 with attracts 2 gives 2 and passes, while mask 4 with
    // attracts 2 gives 0 and is refused.
    if (!attracted || (attracted->mask & attracts) == 0) return false;
    Orvane::Object* holder = attracted->Holder();  // one that is gone holds nothing
    if (!holder) return true;
    const std::string kind = CarrierKind(touching);
    // Something that is not a carrier can be taken from its holder freely; the rules below protect
    // carriers only.
    if (kind.empty()) return true;
    // A black hole's catch is never taken, the racing companion's always can be, and a
    // Glimmet does not take a carrier of its own kind from another holder.
    const auto* blackHole = holder->GetComponentAs<BlackHole>("BlackHole");
    // This must come before the CompanionRace test, so that a holder with both components still
    // keeps its victim.
    if (blackHole && blackHole->GetTarget() == kind) return false;
    if (holder->GetComponent("CompanionRace")) return true;
    const auto* glimmet = owner->GetComponentAs<Glimmet>("Glimmet");
    return !(glimmet && glimmet->target == kind);
}

void Attractor::HandleMessage(const Orvane::Message& message) {
    switch (message.type) {
        case MessageType::ContactBegin:
            // While something is held, further touches are ignored, so a second object cannot
            // replace the captive.
            if (captive == 0 && enabled && message.sender) Contact(*message.sender);
            break;
        case MessageType::Released:
            Orvane::RemoveSequence(pullSequence);
            captive = 0;
            break;
        case MessageType::Respawn:
            Orvane::RemoveSequence(pullSequence);
            if (captive != 0) {
                // The first message frees the captive, the second reaches components on the
                // attractor's own object that react to Released, such as a BlackHole that must
                // drop its death sequence.
                Orvane::PostFromObjectTo(owner, MessageType::Released, Orvane::FindLive(captive));
                Orvane::PostFromObjectTo(owner, MessageType::Released, owner);
            }
            // Cleared after the posts, because the id is still needed there to find the captive.
            captive = 0;
            break;
        case MessageType::Activate:
            enabled = true;
            break;
        case MessageType::Deactivate:
            enabled = false;
            captive = 0;  // a pull under way runs out by itself
            break;
        default:
            break;
    }
}

void Attractor::Contact(Orvane::Object& touching) {
    Spacial* touchingSpacial = touching.GetComponentAs<Spacial>("Spacial");
    if (ownSpacial && touchingSpacial && MayCapture(touching)) {
        // Capture and the pull builders read captiveSpacial without a check, so it is set before
        // they run.
        captiveSpacial = touchingSpacial;
        Capture(touching);
        return;
    }
    // A refused touch also ends a pull that Deactivate left running.
    Orvane::RemoveSequence(pullSequence);
    captive = 0;
}

// Relies on Contact having passed MayCapture: the Attracted component is used here without a null
// check. SetAttractor also tells a previous holder to let go, so that two attractors do not go on
// pulling one object.
void Attractor::Capture(Orvane::Object& touching) {
    captive = touching.id;
    // Must be false before the pull starts, or Update would pin the captive to the centre at once
    // and hide the motion.
    settled = false;
    capturePoint = {captiveSpacial->working.x, captiveSpacial->working.y,
                    captiveSpacial->working.z};
    touching.GetComponentAs<Attracted>("Attracted")->SetAttractor(owner);
    Orvane::PostFromObjectTo(owner, MessageType::CapturedBy, &touching);
    Orvane::PostFromObjectTo(&touching, MessageType::CaptureMade, owner);

    Orvane::RemoveSequence(pullSequence);
    auto* sequence = new Orvane::Sequence(owner);
    if (spring)
        BuildSpringPull(*sequence, touching);
    else
        BuildPlainPull(*sequence);
    // Runs after the last move and hands the captive over from the sequence to the pinning in
    // Update.
    sequence->AddStep(new Orvane::SetProperty<bool>(&settled, true));
    pullSequence = Orvane::RegisterSequence(sequence);
    LogCapture();
}

// Four quarter-length moves: past the centre along the direction of travel, back, a little
// past again, and home. The targets are read at every step, so they follow a moving centre.
void Attractor::BuildSpringPull(Orvane::Sequence& sequence, Orvane::Object& touching) {
    Orvane::Point u;
    if (const auto* body = touching.GetComponentAs<Orvane::Physical>("Physical")) {
        u = {body->velocityX, body->velocityY, 0};
        Orvane::Normalize(u);
    }
    // The swing scales with the distance at capture. At distance 100, strength 1 and travel to the
    // right, the x offsets are 100, -50 and 25, then the centre. Strength enters twice in the
    // later two: at 0.5 they are 50, -12.5 and 6.25.
    const float length = Orvane::VectorLength(ownSpacial->working.x - capturePoint.x,
                                              ownSpacial->working.y - capturePoint.y);
    const float reach = length * springStrength;
    offset1 = {u.x * reach, u.y * reach, 0};
    offset2 = {offset1.x * -0.5f * springStrength, offset1.y * -0.5f * springStrength, 0};
    offset3 = {offset1.x * 0.25f * springStrength, offset1.y * 0.25f * springStrength, 0};
    // Fills the points before the chords are built, so the pull does not start from targets left
    // by an earlier capture.
    PlaceSpringPoints();
    const float quarter = attractTime * 0.25f;
    sequence.AddStep(PullChord(*captiveSpacial, waypoint1, quarter, Orvane::kSineOut));
    sequence.AddStep(PullChord(*captiveSpacial, waypoint2, quarter, Orvane::kSineInOut));
    sequence.AddStep(PullChord(*captiveSpacial, waypoint3, quarter, Orvane::kSineInOut));
    sequence.AddStep(PullChord(*captiveSpacial, endPoint, quarter, Orvane::kSineInOut));
}

// Targets the attractor's own coordinates by address, so this pull follows a moving centre without
// the waypoints.
void Attractor::BuildPlainPull(Orvane::Sequence& sequence) {
    auto* chord = new Orvane::Chord;
    chord->Add(new Orvane::Transition<float>(&captiveSpacial->working.x, &ownSpacial->working.x,
                                             attractTime, Orvane::kQuadOut));
    chord->Add(new Orvane::Transition<float>(&captiveSpacial->working.y, &ownSpacial->working.y,
                                             attractTime, Orvane::kQuadOut));
    sequence.AddStep(chord);
}

// The offsets stay fixed after the capture while the centre may move, so Update calls this again
// during the pull to carry the whole swing along.
void Attractor::PlaceSpringPoints() {
    const SpacialTransform& own = ownSpacial->working;
    waypoint1 = {own.x + offset1.x, own.y + offset1.y, own.z};
    waypoint2 = {own.x + offset2.x, own.y + offset2.y, own.z};
    waypoint3 = {own.x + offset3.x, own.y + offset3.y, own.z};
    endPoint = {own.x, own.y, own.z};
}

void Attractor::LogCapture() {
    Orvane::RoomLog* room = Orvane::gLogger ? Orvane::gLogger->CurrentRoom() : nullptr;
    if (!room) return;
    Orvane::gLogger->AddLogEvent(room, std::make_unique<Orvane::AttachEvent>(owner->name));
    // Every capture adds an event, but the counter is requested once and then raised: three
    // captures in a room give three events and one counter raised by three.
    if (!attachCount) {
        attachCount = static_cast<Orvane::AttachedCount*>(Orvane::gLogger->AddLogStat(
            room, std::make_unique<Orvane::AttachedCount>(owner->name)));
    }
    if (attachCount) ++attachCount->count;
}

void Attractor::Update() {
    if (!enabled || captive == 0) return;
    // This check must precede any use of captiveSpacial, which points into the captive and is dead
    // once the captive is.
    if (!Orvane::FindLive(captive)) {  // deleted while held: nothing left to pull
        LetGo();
        return;
    }
    if (settled) {
        // Repeated each update, so the captive rides along with a moving attractor and other
        // movement in x and y is overridden. Its z is kept.
        captiveSpacial->working.x = ownSpacial->working.x;
        captiveSpacial->working.y = ownSpacial->working.y;
    } else {
        PlaceSpringPoints();
    }
}

void Attractor::LetGo() {
    Orvane::RemoveSequence(pullSequence);
    captive = 0;
}

void Attractor::Shutdown() {
    // The sequence holds pointers to settled and the waypoints in this component, so it must not
    // outlive it.
    Orvane::RemoveSequence(pullSequence);
}

namespace Orvane {

Component* MakeAttractor() {
    return new ::Attractor;
}

}  // namespace Orvane
