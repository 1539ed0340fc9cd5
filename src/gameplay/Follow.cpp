/*
 * Pulls one object after another in the x-y plane. Start turns the target's name into an id once
 * and drops the follower onto the target; Update looks that id up afresh each step and shifts the
 * follower's working position. A targetId of 0 switches Update off, and Start leaves it at 0 when
 * the Spacial is missing, so Update can use spacial_ without a test.
 */
#include "gameplay/Follow.h"

#include <algorithm>

#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"

void Follow::Reset() {
    speed = 1;
    accelRate = 0;
    currentSpeed = 1;
    targetId = 0;
}

void Follow::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "speed") speed = Orvane::ReadFloat(p);
        if (key == "target") target = Orvane::ReadText(p);
        if (key == "accelRate") accelRate = Orvane::ReadFloat(p);
        if (key == "startSpeed") currentSpeed = Orvane::ReadFloat(p);
    });
}

void Follow::Start() {
    spacial_ = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial_) {
        Orvane::ReportMissingSibling(*this, "Spacial");
        targetId = 0;
        return;
    }
    if (target.empty() || !Orvane::gObjectManager) return;
    targetId = Orvane::gObjectManager->FindIdByName(target);
    Orvane::Object* followed = Orvane::FindLive(targetId);
    const Spacial* place = followed ? followed->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!place) return;
    targetPosition = {place->working.x, place->working.y, place->working.z};
    spacial_->working.x = place->working.x;
    spacial_->working.y = place->working.y;
    // z is taken over only here; Update moves x and y alone.
    spacial_->working.z = place->working.z;
}

void Follow::Update() {
    if (targetId == 0) return;
    Orvane::Object* followed = Orvane::FindLive(targetId);
    if (!followed) {  // the target has gone: the follower stays where it is
        // The name is not looked up again, so a later object of the same name is not followed.
        targetId = 0;
        return;
    }
    const Spacial* place = followed->GetComponentAs<Spacial>("Spacial");
    if (!place) return;
    Orvane::Point d{place->working.x - spacial_->working.x, place->working.y - spacial_->working.y,
                    0};
    if (Orvane::VectorLength(d) > 0) {
        // With accelRate 1.5, speed 4 and a start at 1, the steps are 1.5, 2.25, 3.375 and then 4,
        // where min caps 5.06.
        if (currentSpeed < speed) currentSpeed = std::min(accelRate * currentSpeed, speed);
        Orvane::Normalize(d);
        d.x *= currentSpeed;
        d.y *= currentSpeed;
    }
    spacial_->working.x += d.x;
    spacial_->working.y += d.y;
}

namespace Orvane {

Component* MakeFollow() {
    return new ::Follow;
}

}  // namespace Orvane
