/*
 * Keeps the owner's committed transform in step with a parent object found by name. Update
 * refreshes the parent pointers, by cached id or by name. A TransformChanged from that parent
 * makes Follow rebuild the transform from the parent's committed one and the own working one, and
 * a further TransformChanged tells the objects attached below. A missing Spacial, a parent that is
 * the object itself or a loop of parents sets refused_, after which Update and HandleMessage do
 * nothing.
 */
#include "gameplay/Attach.h"

#include <cmath>

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

namespace {

constexpr double kRadiansPerDegree = 0.01745329251;
// Longer chains of attached objects than this are taken for a loop.
constexpr int kLongestChain = 64;

}  // namespace

void Attach::Reset() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    parentId = 0;
}

void Attach::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "parent") parent = Orvane::ReadText(p);
    });
}

void Attach::Start() {
    if (!spacial) {
        Orvane::ReportMissingSibling(*this, "Spacial listed before it");
        refused_ = true;
        return;
    }
    if (owner && parent == owner->name) {
        Orvane::ReportProblem(*this,
                              "the parent \"" + parent + "\" is the object itself; not attached");
        refused_ = true;
        return;
    }
    if (Orvane::gMessageManager)
        Orvane::gMessageManager->Subscribe(this, MessageType::TransformChanged);
    if (Orvane::gRoomManager) {
        const Orvane::RoomProperties& room = Orvane::gRoomManager->CurrentRoomProperties();
        roomOriginX = room.originX;
        roomOriginY = room.originY;
    }
    Update();
}

void Attach::Update() {
    if (refused_) return;
    // Dropped on each call so that no pointer to a removed object is left over; only the id is
    // kept.
    parentObject = nullptr;
    parentSpacial = nullptr;
    if (parentId == 0 && Orvane::gObjectManager) {
        parentId = Orvane::gObjectManager->FindIdByName(parent);
        // Each child posts TransformChanged for its own children, so a loop of parents
        // would pass the message round for ever.
        if (parentId != 0 && LeadsBackHere(parentId)) {
            Orvane::ReportProblem(*this, "the parents from \"" + parent +
                                             "\" lead back to the object itself; not attached");
            refused_ = true;
            parentId = 0;
            return;
        }
    }
    if (parentId == 0) return;
    parentObject = Orvane::FindLive(parentId);
    if (!parentObject) {
        parentId = 0;  // looked up by name again next step
        return;
    }
    parentSpacial = parentObject->GetComponentAs<Spacial>("Spacial");
}

// Walks up by name through each parent's Attach. If A names B and B names A, A's walk meets A and
// is refused; B's later walk ends at A's refused link, so B stays attached to A.
bool Attach::LeadsBackHere(int firstParentId) const {
    int id = firstParentId;
    for (int i = 0; i < kLongestChain && id != 0; ++i) {
        if (owner && id == owner->id) return true;
        const Orvane::Object* up = Orvane::FindLive(id);
        const Attach* link = up ? up->GetComponentAs<Attach>("Attach") : nullptr;
        if (!link || link->refused_) return false;
        id = Orvane::gObjectManager->FindIdByName(link->parent);
    }
    // Still on a parent after 64 links, which is treated as a loop, such as one higher up that
    // does not include this object.
    return id != 0;
}

void Attach::HandleMessage(const Orvane::Message& message) {
    if (refused_ || message.type != MessageType::TransformChanged) return;
    if (!parentSpacial || !parentObject || message.sender != parentObject) return;
    Follow(*parentSpacial);
    // Sent after Follow, since children build on the committed transform it has just written.
    Orvane::Broadcast(this, MessageType::TransformChanged);
}

// Rotates the offset first, then scales it along x and y, then adds the parent's position. With
// the room origin at 0, 0, a parent at 100, 50 turned 90 degrees with scale 2 puts an offset of
// 10, 0 at 100, 70. `working` is only read, so repeated calls do not add up.
void Attach::Follow(const Spacial& parentTransform) {
    const SpacialTransform& p = parentTransform.committed;
    const SpacialTransform& w = spacial->working;
    SpacialTransform& out = spacial->committed;
    const float dx = w.x - roomOriginX;
    const float dy = w.y - roomOriginY;
    const double a = p.rotation * kRadiansPerDegree;
    const float c = static_cast<float>(std::cos(a));
    const float s = static_cast<float>(std::sin(a));
    out.x = p.x + p.scaleX * (c * dx - s * dy);
    out.y = p.y + p.scaleY * (c * dy + s * dx);
    out.z = p.z + w.z;
    out.rotation = w.rotation + p.rotation;
    out.scaleX = w.scaleX * p.scaleX;
    out.scaleY = w.scaleY * p.scaleY;
    out.w = w.w;
    out.h = w.h;
    out.offsetX = w.offsetX;
    out.offsetY = w.offsetY;
}

namespace Orvane {

Component* MakeAttach() {
    return new ::Attach;
}

}  // namespace Orvane
