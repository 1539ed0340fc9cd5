/*
 * Holds a lane of an action list until a condition is met. Each Update tests its condition once
 * per step and either sets done or calls Block, so the wait is spread over steps and never loops
 * inside one. Some conditions are polled from components, input or the clock; contacts and
 * launches arrive as messages between steps, so HandleMessage latches them in a flag that the next
 * Update reads.
 */
#include "actions/WaitActions.h"

#include <SDL/SDL_keysym.h>

#include <cstdio>

#include "actions/ActionList.h"
#include "core/Dostep.h"
#include "core/Input.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/XmlProperties.h"
#include "gameplay/FlowerOpening.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/Pathing.h"

// Wait

void Wait::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "duration") duration = Orvane::ReadFloat(property);
}

// The comparison is strict: with a duration of 0.5, an elapsed time of exactly 0.5 still blocks
// and the next step that adds time ends the wait. A duration of 0 ends in the first step whose
// time is above 0.
void Wait::Update() {
    elapsed += Orvane::StepTime();
    // While time stands still, no wait ends (not even one of no length).
    if (elapsed > duration && elapsed > 0) {
        done = true;
    } else {
        Block();
    }
}

// WaitForFlower

void WaitForFlower::Update() {
    const auto* flower = NamedComponent<FlowerOpening>("flowerTop", "FlowerOpening");
    if (flower && flower->opened) {
        done = true;
    } else {
        Block();
    }
}

// DetectCollision

void DetectCollision::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "target") target = Orvane::ReadText(property);
}

void DetectCollision::Update() {
    if (targetId == 0 && Orvane::gObjectManager && !target.empty())
        targetId = Orvane::gObjectManager->FindIdByName(target);
    // Cleared before every check, so HandleMessage accepts contacts only with a target that was
    // alive in the latest step. Contacts that arrive before the first Update, or while the name
    // finds nothing, are ignored because the id is still 0.
    seenTargetId = 0;
    if (targetId != 0) {
        if (Orvane::FindLive(targetId)) {
            seenTargetId = targetId;
        } else {
            targetId = 0;  // gone: the name is looked up again next step
        }
    }
    // Once set, hit stays set, so the wait also ends when the target has vanished since the
    // contact.
    if (hit) {
        done = true;
    } else {
        Block();
    }
}

void DetectCollision::HandleMessage(const Orvane::Message& message) {
    if (message.type == Orvane::MessageType::ContactBegin && seenTargetId != 0 &&
        message.senderId == seenTargetId)
        hit = true;
}

// DetectKey

void DetectKey::ReadProperty(const std::string& name, rapidxml::xml_node<>* property) {
    if (name == "key") key = Orvane::ReadInt(property);
}

bool DetectKey::Usable() const {
    if (key >= 0 && key < Orvane::kKeyCount) return true;
    std::fprintf(stderr,
                 "ActionList: %s: DetectKey with key code %d, outside 0 to %d; the action is "
                 "left out\n",
                 Where().c_str(), key, Orvane::kKeyCount - 1);
    return false;
}

void DetectKey::Update() {
    bool pressed = false;
    if (key == SDLK_RETURN) {
        pressed = Orvane::FirePressed();
    } else if (Orvane::gInput) {
        pressed = Orvane::gInput->KeyPressed(key);
    }
    if (pressed) {
        done = true;
    } else {
        Block();
    }
}

// DetectPlayerLaunch

void DetectPlayerLaunch::Update() {
    // The list is asked for this message type once, not in every blocked step. The flag is tested
    // after that, so a launch already delivered ends the wait in this same step.
    if (!subscribed) {
        subscribed = true;
        if (list) list->SubscribeTo(Orvane::MessageType::GlimmetLaunched);
    }
    if (launched) {
        done = true;
    } else {
        Block();
    }
}

void DetectPlayerLaunch::HandleMessage(const Orvane::Message& message) {
    if (message.type == Orvane::MessageType::GlimmetLaunched) launched = true;
}

// DetectPathFinish

void DetectPathFinish::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "target") target = Orvane::ReadText(property);
}

void DetectPathFinish::Update() {
    const auto* path = NamedComponent<Pathing>(target, "Pathing");
    if (path && path->finished) {
        done = true;
    } else {
        Block();
    }
}
