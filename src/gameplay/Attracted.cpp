#include "gameplay/Attracted.h"

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"

using Orvane::MessageType;

void Attracted::Reset() {
    mask = 0;
    holder = 0;
}

void Attracted::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "attracted") Orvane::ReadMask(p, mask);
    });
}

void Attracted::Start() {
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::Released);
}

void Attracted::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::Released) holder = 0;
}

Orvane::Object* Attracted::Holder() const {
    return Orvane::FindLive(holder);
}

void Attracted::SetAttractor(Orvane::Object* attractor) {
    // A holder that is gone has nothing to let go of; posting to it must not become a
    // broadcast that would release every other captive.
    Orvane::PostFromObjectTo(owner, MessageType::Released, Holder());
    holder = attractor ? attractor->id : 0;
}

void Attracted::Shutdown() {
    Orvane::Object* h = Holder();
    holder = 0;
    if (!h || !owner) return;
    // The holder's pull and pin, its Glimmet and its black hole all point at this object.
    Orvane::Message released;
    released.type = MessageType::Released;
    released.senderId = owner->id;
    released.targetId = h->id;
    released.sender = owner;
    released.target = h;
    h->HandleMessage(released);
}

namespace Orvane {

Component* MakeAttracted() {
    return new ::Attracted;
}

}  // namespace Orvane
