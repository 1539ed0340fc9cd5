/*
 * Drives the racing companion through flags that messages change and Update acts on. PathFinished
 * leads either to hovering with the attractor on or, after a "catch", straight to a carry;
 * CaptureMade starts a carry while ready is true. Released begins the way back: a backward force
 * until the horizontal speed is gone, a timed glide to the path's first point, then a restart of
 * the path. The path is another object that a carry deletes, so it is kept by id and looked up
 * again at each use.
 */
#include "gameplay/CompanionRace.h"

#include <algorithm>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/Attractor.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Hover.h"
#include "gameplay/Pathing.h"
#include "physics/Physical.h"
#include "visuals/Particles.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

namespace {

constexpr float kDefaultSpeed = 300;  // units per second when the data gives no speed
constexpr float kGlideSeconds = 0.5f;
const char* const kPathName = "zibbetPath";
const char* const kWaitingRoom = "forest_trans3";  // the path there waits for its activation

}  // namespace

void CompanionRace::Reset() {
    carryForce = nullptr;
    carrySpeed = firstCarrySpeed = currentSpeed = kDefaultSpeed;
    returning = false;
    returnSequence = 0;
    pathId = 0;
    restartDue = false;
    gliding = false;
    raceNode = 0;
    dodged = leftOnce = false;
    roomCheckDue = true;
    ready = true;
}

void CompanionRace::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "carrySpeed") carrySpeed = Orvane::ReadFloat(p);
        if (key == "firstCarrySpeed") firstCarrySpeed = Orvane::ReadFloat(p);
    });
}

bool CompanionRace::ResolveSiblings() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    physical = Orvane::SiblingOf<Orvane::Physical>(*this, "Physical");
    attractor = Orvane::SiblingOf<Attractor>(*this, "Attractor");
    // Names the first one missing; all three are required because later code uses their pointers
    // directly.
    const char* missing = !spacial     ? "Spacial"
                          : !physical  ? "Physical"
                          : !attractor ? "Attractor"
                                       : nullptr;
    if (missing) {
        Orvane::ReportMissingSibling(*this, missing);
        inert_ = true;
        return false;
    }
    if (!FindHover()) Orvane::ReportProblem(*this, "no Hover; the companion does not hover");
    return true;
}

void CompanionRace::Start() {
    if (!ResolveSiblings()) return;
    SetAttractor(false);
    FindPath();
    if (pathId == 0)
        Orvane::ReportProblem(*this,
                              "no object \"zibbetPath\" with a Pathing; the companion "
                              "has no path");
    currentSpeed = carrySpeed;
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::Respawn);
}

void CompanionRace::FindPath() {
    pathId = Orvane::gObjectManager ? Orvane::gObjectManager->FindIdByName(kPathName) : 0;
    // An object of that name without a Pathing counts as no path, so a nonzero id here means a
    // usable one was found.
    if (!Path()) pathId = 0;
}

Pathing* CompanionRace::Path() const {
    Orvane::Object* object = Orvane::LiveObject(pathId);
    return object ? object->GetComponentAs<Pathing>("Pathing") : nullptr;
}

Hover* CompanionRace::FindHover() const {
    return Orvane::SiblingOf<Hover>(*this, "Hover");
}

void CompanionRace::SetAttractor(bool on) {
    attractor->enabled = on;
}

// For "forest_trans3" this gives "goal-forest-trans3".
std::string CompanionRace::GoalName(const std::string& roomName) {
    std::string name = roomName;
    std::replace(name.begin(), name.end(), '_', '-');
    return "goal-" + name;
}

void CompanionRace::Update() {
    if (inert_) return;
    // Done once, on the first Update after a Reset: the path is let go here, except in the waiting
    // room, where its waiting flag is left as it is.
    if (roomCheckDue) {
        const bool waitsForActivation =
            Orvane::gRoomManager && Orvane::gRoomManager->CurrentRoomName() == kWaitingRoom;
        if (Pathing* path = Path(); path && !waitsForActivation) path->waiting = false;
        roomCheckDue = false;
    }
    // A carry pushes to the right, so a speed of 0 or less means the push-back has used it up.
    if (returning && physical->velocityX <= 0) StartGlideBack();
    if (restartDue) {
        // The glide has brought it to the path's first point: the path runs again from there.
        if (Pathing* path = Path()) path->Restart(0);
        gliding = false;
        restartDue = false;
    }
    // The sequence animates glidePoint, not the Spacial; this copy is what moves the object, and
    // it ends as soon as gliding is cleared.
    if (gliding) {
        spacial->working.x = glidePoint.x;
        spacial->working.y = glidePoint.y;
        spacial->working.z = glidePoint.z;
    }
}

void CompanionRace::StartGlideBack() {
    // The push-back has to end here, or it would go on driving the companion to the left during
    // the glide.
    if (carryForce) carryForce->enabled = false;
    physical->velocityX = physical->velocityY = 0;
    returning = false;
    Orvane::RemoveSequence(returnSequence);
    // Searches by name again because a carry sets pathId to 0.
    FindPath();
    Pathing* path = Path();
    if (!path || path->points.empty()) return;  // no path left: it stays where it stopped
    path->waiting = true;                       // held while the glide brings it back
    glidePoint = {spacial->working.x, spacial->working.y, spacial->working.z};
    gliding = true;
    const Orvane::Point first = path->FirstPoint();
    // The steps run in order: half a second of movement, then gliding off, then restartDue on, so
    // the path takes over only after the glide point has let go.
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Transition<Orvane::Point>(&glidePoint, first.x, first.y, first.z,
                                                            kGlideSeconds, Orvane::kQuadInOut));
    sequence->AddStep(new Orvane::SetProperty<bool>(&gliding, false));
    sequence->AddStep(new Orvane::SetProperty<bool>(&restartDue, true));
    returnSequence = Orvane::RegisterSequence(sequence);
}

void CompanionRace::CarryToGoal(float speed) {
    // One force is made and then reused. Its values are written again each time because a release
    // leaves x at -2 times the speed and the glide leaves it disabled.
    if (!carryForce) carryForce = physical->AddForce(speed, 0);
    carryForce->x = speed;
    carryForce->y = 0;
    carryForce->enabled = true;

    if (Orvane::Object* path = Orvane::LiveObject(pathId); path && Orvane::gObjectManager)
        Orvane::gObjectManager->DeleteObject(path);
    // With the id cleared Path() returns none, so a Respawn after the carry has no path to
    // restart.
    pathId = 0;

    if (!Orvane::gMessageManager || !Orvane::gRoomManager || !Orvane::gObjectManager) return;
    const std::string goal = GoalName(Orvane::gRoomManager->CurrentRoomName());
    // No goal object: the trigger goes out to everybody.
    Orvane::gMessageManager->PostFromObject(owner, MessageType::Trigger, "",
                                            Orvane::gObjectManager->FindByName(goal));
}

void CompanionRace::HandleMessage(const Orvane::Message& message) {
    if (inert_) return;
    Hover* hover = FindHover();
    switch (message.type) {
        case MessageType::CaptureMade:
            // After a "catch" ready is false and the capture only holds; the carry then comes from
            // PathFinished.
            if (!ready) break;
            if (hover) hover->enabled = false;
            currentSpeed = carrySpeed;
            CarryToGoal(carrySpeed);
            break;
        case MessageType::Released:
            // Before any carry there is no motion to push back against: the glide follows at
            // once.
            if (carryForce) {
                // Twice the speed of the last carry, to the left: 300 gives -600.
                carryForce->x = -2 * currentSpeed;
                carryForce->y = 0;
                carryForce->enabled = true;
            }
            returning = true;
            SetAttractor(false);
            break;
        case MessageType::Trigger:
            if (message.text == "dodge") {
                if (hover) hover->enabled = false;
                SetAttractor(false);
                if (auto* particles = Orvane::SiblingOf<Particles>(*this, "Particles")) {
                    for (const char* name : {"tail", "tail2"})
                        if (Emittor* e = particles->GetEmittor(particles->FindEmittor(name)))
                            e->on = false;
                }
                dodged = true;
            } else if (message.text == "catch") {
                SetAttractor(true);
                ready = false;
            }
            break;
        case MessageType::Respawn:
            if (hover) hover->enabled = false;
            SetAttractor(false);
            // A push-back or glide under way ends here; the path takes over.
            Orvane::RemoveSequence(returnSequence);
            // Carry and push-back share one force, and returning tells them apart: only a
            // push-back is switched off here.
            if (returning && carryForce) carryForce->enabled = false;
            returning = gliding = restartDue = false;
            if (Pathing* path = Path()) path->Restart(raceNode);
            break;
        case MessageType::PathFinished:
            if (ready) {
                if (hover) {
                    hover->enabled = true;
                    hover->Recenter();
                }
                SetAttractor(true);
            } else {
                // The run after a "catch" ends in the carry itself, at the first speed; ready then
                // goes back to true, so later captures carry at carrySpeed.
                currentSpeed = firstCarrySpeed;
                CarryToGoal(firstCarrySpeed);
                ready = true;
            }
            break;
        case MessageType::LeftRoomBounds:
            // Leaving the room before a dodge does not count towards the two exits.
            if (!dodged) break;
            if (!leftOnce)
                leftOnce = true;
            else if (Orvane::gObjectManager)
                Orvane::gObjectManager->DeleteObject(owner);
            break;
        default:
            break;
    }
}

void CompanionRace::Shutdown() {
    // The sequence holds the addresses of glidePoint, gliding and restartDue, so it must not
    // outlive the component.
    Orvane::RemoveSequence(returnSequence);
}

namespace Orvane {

Component* MakeCompanionRace() {
    return new ::CompanionRace;
}

}  // namespace Orvane
