/*
 * Flies a companion to the start of a named path, and turns the finale hero's exits from the room
 * into room advances. Start and the RoomAdvance message only set flightDue; the next Update clears
 * it and starts the flight. From then on a sequence animates flightPoint, while Fly copies that
 * point to the Spacial and counts timeLeft down to the arrival broadcast.
 */
#include "gameplay/FCompanion.h"

#include <algorithm>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Pathing.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

void FCompanion::Reset() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    linearSpeed = 1;
    flightDue = false;
    pathObjectId = 0;
}

void FCompanion::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "pathName") pathName = Orvane::ReadText(p);
        if (key == "linearSpeed") linearSpeed = Orvane::ReadFloat(p);
    });
}

void FCompanion::Start() {
    // Looks again for a Spacial that Reset did not find, and reports it only if it is still
    // missing.
    if (!spacial) spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial) Orvane::ReportMissingSibling(*this, "Spacial");
    flightDue = true;
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::RoomAdvance);
}

void FCompanion::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::RoomAdvance) flightDue = true;
}

void FCompanion::Update() {
    if (!spacial) return;
    if (flightDue) {
        // Cleared before the attempt, so a flight that cannot start is not tried again until the
        // next RoomAdvance.
        flightDue = false;
        StartFlight();
    } else if (timeLeft != 0) {
        Fly();
    }
}

void FCompanion::StartFlight() {
    pathObjectId = Orvane::FindLiveId(pathName);
    const Orvane::Object* object = Orvane::FindLive(pathObjectId);
    const Pathing* path = object ? object->GetComponentAs<Pathing>("Pathing") : nullptr;
    if (!path || path->points.empty()) {
        // Both failure cases share this flag, so a component reports at most one of them. A flight
        // already under way keeps its timeLeft.
        if (reported_) return;
        reported_ = true;
        Orvane::ReportProblem(*this, "pathName \"" + pathName +
                                         "\" names no object with a Pathing that has points; "
                                         "no flight");
        return;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative speeds,
    // before the division below.
    if (!(linearSpeed > 0)) {
        if (reported_) return;
        reported_ = true;
        Orvane::ReportProblem(*this, "linearSpeed must be above 0; no flight");
        return;
    }
    const Orvane::Point p = path->FirstPoint();
    // Only x and y count toward the distance. A target 300 across and 400 down is 500 away, which
    // at linearSpeed 100 takes 5 seconds.
    const float d = Orvane::VectorLength(p.x - spacial->working.x, p.y - spacial->working.y);
    timeLeft = d / linearSpeed;

    // Flights that have run out no longer need removing.
    flights_.erase(
        std::remove_if(
            flights_.begin(), flights_.end(),
            [](int id) { return !Orvane::gSequencer || !Orvane::gSequencer->Contains(id); }),
        flights_.end());
    // Starts from the flight point as it is, not from where the companion stands.
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Transition<Orvane::Point>(&flightPoint, p.x, p.y, p.z, timeLeft,
                                                            Orvane::kLinear));
    if (const int id = Orvane::RegisterSequence(sequence)) flights_.push_back(id);
}

void FCompanion::Fly() {
    timeLeft -= Orvane::StepTime();
    spacial->working.x = flightPoint.x;
    spacial->working.y = flightPoint.y;
    spacial->working.z = flightPoint.z;
    if (timeLeft > 0) return;
    // Set to exactly 0 because Update tests for not equal to 0; a negative remainder would call
    // Fly, and broadcast the arrival, in every later step.
    timeLeft = 0;
    Orvane::Broadcast(this, MessageType::CompanionArrived);
}

void FCompanion::Shutdown() {
    for (int& id : flights_)
        Orvane::RemoveSequence(id);
    flights_.clear();
}

// The hero of the finale.

void FinalePlayer::Reset() {
    active = false;
}

void FinalePlayer::Start() {}

void FinalePlayer::HandleMessage(const Orvane::Message& message) {
    // Bounds messages are ignored until the finale mode has set active.
    if (message.type != MessageType::LeftRoomBounds || !active) return;
    if (Orvane::gRoomManager) ++Orvane::gRoomManager->pendingAdvances;
    // This is the message type that also makes an FCompanion's next flight due.
    Orvane::Broadcast(this, MessageType::RoomAdvance);
}

namespace Orvane {

Component* MakeFCompanion() {
    return new ::FCompanion;
}

Component* MakeFinalePlayer() {
    return new ::FinalePlayer;
}

}  // namespace Orvane
