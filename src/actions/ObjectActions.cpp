/*
 * Runs the actions that change other objects, the player and the input. Most look up their target,
 * set a few fields and finish in their first step whether or not the target was there. FadeObject
 * is the exception: it waits for its target, lets a sequence move an opacity value and copies that
 * to the object until the sequence ends.
 */
#include "actions/ObjectActions.h"

#include "actions/ActionList.h"
#include "core/Dostep.h"
#include "core/Input.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/XmlProperties.h"
#include "gameplay/FCompanion.h"
#include "gameplay/FloatUp.h"
#include "gameplay/FlowerOpening.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/Pathing.h"
#include "gameplay/Player.h"
#include "physics/Force.h"
#include "physics/GravityForce.h"
#include "visuals/Animation.h"
#include "visuals/Camera.h"
#include "visuals/ImageAttachList.h"
#include "visuals/Particles.h"
#include "visuals/Visual.h"

// ActivateObject

void ActivateObject::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "target") target = Orvane::ReadText(property);
    if (key == "activate") activate = Orvane::ReadBool(property);
}

void ActivateObject::Update() {
    // Set before the early return, so without a message manager the action still ends instead of
    // trying again each step.
    done = true;
    if (!Orvane::gMessageManager) return;
    const auto type = activate ? Orvane::MessageType::Activate : Orvane::MessageType::Deactivate;
    // No object of that name: everybody who listens for the type hears it.
    Orvane::gMessageManager->Post(list, type, "", Orvane::FindLiveNamed(target));
}

// RemoveThis

void RemoveThis::Update() {
    // Set before the delete, after which the action touches none of its own fields.
    done = true;
    if (Orvane::gObjectManager && ListObject()) Orvane::gObjectManager->DeleteObject(ListObject());
}

// SetAnimation

void SetAnimation::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "startFrame") startFrame = Orvane::ReadInt(property);
    if (key == "animation") animation = Orvane::ReadText(property);
    if (key == "target") target = Orvane::ReadText(property);
    if (key == "multAnimSpeed") multAnimSpeed = Orvane::ReadFloat(property);
    if (key == "baseAnimSpeed") baseAnimSpeed = Orvane::ReadFloat(property);
    if (key == "allSpeedScale") allSpeedScale = Orvane::ReadFloat(property);
    if (key == "forceStart") forceStart = Orvane::ReadBool(property);
}

void SetAnimation::Update() {
    done = true;
    // An empty target means the list's own object; a named one must be live now, as there is no
    // second try.
    Orvane::Object* object = target.empty() ? ListObject() : Orvane::FindLiveNamed(target);
    auto* clips = Orvane::ComponentOf<Animation>(object, "Animation");
    if (!clips) return;
    if (!animation.empty()) clips->Play(animation, forceStart, startFrame);
    // In each of the three speed settings, -1 means leave as it is.
    if (allSpeedScale != -1) clips->speedMultiplier = allSpeedScale;
    if (baseAnimSpeed != -1) clips->secondsPerFrame = baseAnimSpeed;
    // Applied after the base, so a base of 0.1 and a factor of 2 give 0.2 seconds per frame, which
    // is half the speed. Without a base it scales the present value, so running such an action
    // twice applies the factor twice.
    if (multAnimSpeed != -1) clips->secondsPerFrame *= multAnimSpeed;
}

// EnableParticles

void EnableParticles::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "target") target = Orvane::ReadText(property);
}

void EnableParticles::Update() {
    done = true;
    // Switches on every emittor of the component; this action has no way to switch them off.
    if (auto* particles = NamedComponent<Particles>(target, "Particles"))
        for (Emittor& emittor : particles->emittors)
            emittor.on = true;
}

// FadeObject

void FadeObject::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "target") target = Orvane::ReadText(property);
    if (key == "fadeTo") fadeTo = Orvane::ReadFloat(property);
    if (key == "duration") duration = Orvane::ReadFloat(property);
    if (key == "fadeImageAttach") fadeImageAttach = Orvane::ReadBool(property);
}

// Sets targetId only once the object is found, and Update takes a nonzero id as the sign that the
// fade has begun.
bool FadeObject::Begin() {
    Orvane::Object* object = Orvane::FindLiveNamed(target);
    if (!object) return false;  // looked for again next step
    targetId = object->id;
    const Visual* visual = Orvane::ComponentOf<Visual>(object, "Visual");
    // An object without a Visual starts from 1, so its attached images can still be faded from
    // full opacity.
    value = visual ? visual->sprite.command.opacity : 1;
    Orvane::RemoveSequence(sequenceId);
    auto* sequence = new Orvane::Sequence(ListObject());
    // The sequence writes to value and finished inside this action, which is why Shutdown has to
    // remove it.
    sequence->AddStep(new Orvane::Transition<float>(&value, fadeTo, duration, Orvane::kLinear));
    sequence->AddStep(new Orvane::SetProperty<bool>(&finished, true));
    sequenceId = Orvane::RegisterSequence(sequence);
    if (sequenceId == 0) {  // no sequencer: straight to the end
        value = fadeTo;
        finished = true;
    }
    return true;
}

void FadeObject::Update() {
    if (targetId == 0) {
        // The result can be ignored: whether or not the object was found, this step only blocks,
        // and targetId tells the next step what to do.
        Begin();  // nothing is written in the first step
        Block();
        return;
    }
    // If the object goes away during the fade, the writes stop but the sequence runs on and ends
    // the action on time.
    if (Orvane::Object* object = Orvane::FindLive(targetId)) {
        if (auto* visual = Orvane::ComponentOf<Visual>(object, "Visual"))
            visual->sprite.command.opacity = value;
        // The images get the same value as the Visual, not one scaled from their own alpha. When
        // the Visual starts at 0.5, they are set to 0.5 at the first write.
        if (fadeImageAttach)
            if (auto* images = Orvane::ComponentOf<ImageAttachList>(object, "ImageAttachList"))
                images->SetAlpha(value);
    }
    if (finished) {
        done = true;
    } else {
        Block();
    }
}

void FadeObject::Shutdown() {
    Orvane::RemoveSequence(sequenceId);
}

// SetDampingEnabled

void SetDampingEnabled::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "target") target = Orvane::ReadText(property);
    if (key == "enabled") enabled = Orvane::ReadBool(property);
}

void SetDampingEnabled::Update() {
    done = true;
    if (auto* damping = NamedComponent<Orvane::DampingForce>(target, "DampingForce"))
        damping->enabled = enabled;
}

// ChangePlayerMode

void ChangePlayerMode::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "mode") mode = Orvane::ReadText(property);
}

// Each mode touches only the components it finds, and an unknown mode word changes nothing. Modes
// do not reset one another: "default" undoes "static" and "float", but it leaves the flower and
// the finale settings alone.
void ChangePlayerMode::Update() {
    done = true;
    Orvane::Object* player = Orvane::FindLiveNamed("player");
    auto* character = Orvane::ComponentOf<Player>(player, "Player");
    auto* floatUp = Orvane::ComponentOf<FloatUp>(player, "FloatUp");
    if (mode == "default") {
        if (character) character->SetActive(true);
        // Leaving "float" takes both steps, clearing the flag and disabling the force, which may
        // be null.
        if (floatUp) {
            floatUp->active = false;
            if (floatUp->force) floatUp->force->enabled = false;
        }
    } else if (mode == "noFlower") {
        if (auto* flower = NamedComponent<FlowerOpening>("flowerTop", "FlowerOpening"))
            flower->enabled = false;
    } else if (mode == "static") {
        if (character) character->SetActive(false);
    } else if (mode == "float") {
        // The player's own control is switched off so that FloatUp can take over; "default"
        // reverses both.
        if (character) character->SetActive(false);
        if (floatUp) floatUp->active = true;
    } else if (mode == "finale") {
        // Hands the scene from the player to the returning hero: its path stops waiting, the
        // camera follows its visual and its component becomes active. A missing piece does not
        // hold up the others.
        if (character) character->SetActive(false);
        if (auto* path = NamedComponent<Pathing>("heroReturnPath", "Pathing"))
            path->waiting = false;
        if (Camera* camera = Orvane::FindCamera()) camera->SetTarget("heroReturnVisual");
        if (auto* hero = NamedComponent<FinalePlayer>("heroReturn", "FinalePlayer"))
            hero->active = true;
    }
}

// FreePlayer

void FreePlayer::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "free") free = Orvane::ReadBool(property);
}

void FreePlayer::Update() {
    done = true;
    if (auto* character = NamedComponent<Player>("player", "Player")) character->isFree = free;
}

// DisableInput

void DisableInput::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "disable") disable = Orvane::ReadBool(property);
}

void DisableInput::Update() {
    done = true;
    // The flag is inverted, so disable = true sets inputEnabled to false. It sits on the global
    // input object and outlasts this action, so a script needs a second DisableInput with false to
    // restore it.
    if (Orvane::gInput) Orvane::gInput->inputEnabled = !disable;
}
