/*
 * Holds two components that meet through contact: a killer whose physical body grows until it has
 * covered the room, and victims that switch between shown and hidden when that body touches them.
 * The killer waits for Activate, then grows in Update and deletes its object once it is large
 * enough or the room advances. A killer without a Spacial or Physical becomes inert, and every
 * entry point checks that before using the pointers.
 */
#include "gameplay/BHKiller.h"

#include <cmath>

#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "physics/Physical.h"
#include "visuals/ImageAttachList.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

void BHKiller::Reset() {
    running = false;
    speed = 2;
}

void BHKiller::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "startAt") startAt = Orvane::ReadText(p);
        if (key == "speed") speed = Orvane::ReadFloat(p);
    });
}

void BHKiller::Start() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    physical = Orvane::SiblingOf<Orvane::Physical>(*this, "Physical");
    if (!spacial || !physical) {
        Orvane::ReportMissingSibling(*this, !spacial ? "Spacial" : "Physical");
        inert_ = true;
        return;
    }
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::RoomAdvance);
}

void BHKiller::Activate() {
    if (inert_) return;
    // An empty or unknown startAt, or a start object without a Spacial, is no error: the killer
    // grows from where it stands.
    Orvane::Object* start = Orvane::gObjectManager && !startAt.empty()
                                ? Orvane::gObjectManager->FindByName(startAt)
                                : nullptr;
    if (const Spacial* at = start ? start->GetComponentAs<Spacial>("Spacial") : nullptr) {
        spacial->working.x = at->working.x;
        spacial->working.y = at->working.y;
        spacial->working.z = at->working.z;
    }
    running = true;
}

void BHKiller::Update() {
    if (inert_ || !running) return;
    // Growth compounds: at speed 2 the factor is 1.02, so a width of 100 becomes 102, then 104.04.
    // In a room with bounds 300 by 400 the diagonal is 500, which that body passes after 82 steps.
    const float k = speed / 100 + 1;
    physical->width *= k;
    physical->height *= k;
    const Orvane::RoomProperties* room =
        Orvane::gRoomManager ? &Orvane::gRoomManager->CurrentRoomProperties() : nullptr;
    // Without a room there is no size to compare with, so the body keeps growing.
    if (!room) return;
    const float diagonal =
        std::sqrt(room->boundRight * room->boundRight + room->boundBottom * room->boundBottom);
    if (diagonal < physical->width) Remove();
}

void BHKiller::Remove() {
    // Stops the growth even if the object is updated again before it is gone.
    running = false;
    if (Orvane::gObjectManager) Orvane::gObjectManager->DeleteObject(owner);
}

void BHKiller::HandleMessage(const Orvane::Message& message) {
    if (inert_) return;
    if (message.type == MessageType::Activate)
        Activate();
    else if (message.type == MessageType::RoomAdvance)
        Remove();
}

// Victims.

void BHVictim::Reset() {
    visible = true;
}

void BHVictim::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "initVisible") visible = Orvane::ReadBool(p);
    });
}

void BHVictim::Start() {
    // Sets the initial state directly, without the fade that a touch causes.
    if (auto* images = Orvane::SiblingOf<ImageAttachList>(*this, "ImageAttachList"))
        images->SetShown(visible);
}

void BHVictim::HandleMessage(const Orvane::Message& message) {
    if (message.type != MessageType::ContactBegin || !message.sender) return;
    if (!message.sender->GetComponent("BHKiller")) return;
    auto* images = Orvane::SiblingOf<ImageAttachList>(*this, "ImageAttachList");
    // Leaves before the flag flips, so visible changes only together with the images.
    if (!images) return;
    // Each touch reverses the state: a shown object fades out at the first touch and back in at
    // the second.
    visible = !visible;
    images->FadeAll(visible);
}

namespace Orvane {

Component* MakeBHKiller() {
    return new ::BHKiller;
}

Component* MakeBHVictim() {
    return new ::BHVictim;
}

}  // namespace Orvane
