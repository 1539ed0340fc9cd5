/*
 * Turns one ContactBegin message into a Trigger message for each target. Start resolves the
 * comma-separated names into ids, HandleMessage filters each contact by state and by the kind of
 * object that touched, and Fire posts to the ids in list order. The list holds ids, not pointers,
 * so a target deleted between Start and a touch is noticed when its id is looked up.
 */
#include "gameplay/CollisionTrigger.h"

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"

using Orvane::MessageType;

void CollisionTrigger::Reset() {
    message.clear();
    active = true;
    collidesWith = "player";
    deactivateAfterUse = false;
}

void CollisionTrigger::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "target") target = Orvane::ReadText(p);
        if (key == "message") message = Orvane::ReadText(p);
        if (key == "active") active = Orvane::ReadBool(p);
        if (key == "deactivateAfterUse") deactivateAfterUse = Orvane::ReadBool(p);
        if (key == "collidesWith") collidesWith = Orvane::ReadText(p);
    });
}

// Names are taken as written between the commas: a space belongs to the name.
void CollisionTrigger::Start() {
    targetIds.clear();
    if (target.empty()) {
        // Without an owner the 0 makes Fire broadcast.
        targetIds.push_back(owner ? owner->id : 0);
        return;
    }
    size_t from = 0;
    while (true) {
        const size_t comma = target.find(',', from);
        // For "door, fan" the first pass takes "door" (from 0, comma 4) and the second " fan" with
        // its leading space. In the last pass comma is npos, and substr cuts the huge count at the
        // end of the text.
        const std::string name = target.substr(from, comma - from);
        const int id = Orvane::FindLiveId(name);
        if (id == 0)
            Orvane::ReportProblem(*this, "target \"" + name +
                                             "\" is not in the room; its message goes to "
                                             "every subscriber");
        targetIds.push_back(id);
        // Has to leave before the next line: npos + 1 wraps to 0 and the scan would start over
        // without end.
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
}

// Any other collidesWith text matches nothing, so the trigger then stays silent.
bool CollisionTrigger::Wanted(const Orvane::Object& object) const {
    return (collidesWith == "player" && object.GetComponent("Player")) ||
           (collidesWith == "comp" && object.GetComponent("CompanionBH")) ||
           (collidesWith == "heroReturn" && object.GetComponent("FinalePlayer"));
}

void CollisionTrigger::HandleMessage(const Orvane::Message& m) {
    // The sender is tested for null before Wanted gets a reference to it.
    if (m.type != MessageType::ContactBegin || !active || !m.sender || !Wanted(*m.sender)) return;
    Fire();
    if (deactivateAfterUse) active = false;
}

// A name that was not found sends a broadcast; an object found but gone since is skipped.
void CollisionTrigger::Fire() {
    if (!Orvane::gMessageManager) return;
    for (int id : targetIds) {
        if (id == 0) {
            Orvane::gMessageManager->PostFromObject(owner, MessageType::Trigger, message, nullptr);
        } else if (Orvane::Object* to = Orvane::FindLive(id)) {
            Orvane::gMessageManager->PostFromObject(owner, MessageType::Trigger, message, to);
        }
    }
}

namespace Orvane {

Component* MakeCollisionTrigger() {
    return new ::CollisionTrigger;
}

}  // namespace Orvane
