/*
 * Runs a countdown as a sequence that shrinks two animated scales and then raises fireDue; Update
 * copies the scales to the timer image and, once the flag is up, performs the action. Messages
 * start and stop the countdown and keep track of whether a carrier is held. The image only
 * displays the time, so the countdown works the same without it.
 */
#include "gameplay/TimedFire.h"

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Glimmet.h"
#include "visuals/ImageAttachList.h"

using Orvane::MessageType;

void TimedFire::Reset() {
    fireTime = 1;
    baseScaleX = baseScaleY = 1;
    action = "drop";
    fireDue = false;
    running = false;
    animatedScaleX = animatedScaleY = 1;
    armed = false;
    visible = true;
}

void TimedFire::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "fireTime") fireTime = Orvane::ReadFloat(p);
        if (key == "action") action = Orvane::ReadText(p);
        if (key == "visible") visible = Orvane::ReadBool(p);
    });
}

void TimedFire::Start() {
    glimmet_ = Orvane::SiblingOf<Glimmet>(*this, "Glimmet");
    if (!glimmet_) Orvane::ReportMissingSibling(*this, "Glimmet");
    auto* list = Orvane::SiblingOf<ImageAttachList>(*this, "ImageAttachList");
    timerImage = list ? list->Find("timer") : nullptr;
    if (!timerImage) {
        Orvane::ReportProblem(*this,
                              "no ImageAttachList image \"timer\"; the countdown runs unseen");
    } else {
        timerImage->shown = visible;
        // An image that starts out invisible stays so, even when visible is true.
        timerImage->sprite.visible = visible && timerImage->initiallyVisible;
        // The base scale must be read before SetTimerScale enlarges the image, since later
        // countdowns are computed from it.
        baseScaleX = timerImage->sprite.localScaleX;
        baseScaleY = timerImage->sprite.localScaleY;
        SetTimerScale(baseScaleX * (1 + fireTime), baseScaleY * (1 + fireTime));
    }
    if (!Orvane::gMessageManager) return;
    for (MessageType type :
         {MessageType::GlimmetAttached, MessageType::Respawn, MessageType::Released})
        Orvane::gMessageManager->Subscribe(this, type);
}

void TimedFire::HandleMessage(const Orvane::Message& message) {
    // These two actions count only while a carrier is held. A "disappear" countdown goes on after
    // the carrier is released and is stopped by a respawn.
    const bool onCapture = action == "drop" || action == "launch";
    switch (message.type) {
        case MessageType::GlimmetAttached:
            armed = true;
            if (onCapture) StartTimer();
            break;
        case MessageType::Activate:
            if (action == "disappear") StartTimer();
            break;
        case MessageType::Released:
            armed = false;
            if (onCapture) StopTimer();
            break;
        case MessageType::Respawn:
            StopTimer();
            break;
        default:
            break;
    }
}

void TimedFire::StartTimer() {
    running = true;
    // A restart drops the earlier countdown, so that it cannot fire in the middle of the new one.
    Orvane::RemoveSequence(timerSequence);
    // The scale is the base times one plus the seconds left: with fireTime 2 and base 0.5 it
    // starts at 1.5, is 1 after one second and ends at 0.5.
    animatedScaleX = baseScaleX * (1 + fireTime);
    animatedScaleY = baseScaleY * (1 + fireTime);
    // The chord runs both axes side by side as a single step, so the flag in the next step is set
    // after both have finished.
    auto* chord = new Orvane::Chord;
    chord->Add(
        new Orvane::Transition<float>(&animatedScaleX, baseScaleX, fireTime, Orvane::kLinear));
    chord->Add(
        new Orvane::Transition<float>(&animatedScaleY, baseScaleY, fireTime, Orvane::kLinear));
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(chord);
    sequence->AddStep(new Orvane::SetProperty<bool>(&fireDue, true));
    timerSequence = Orvane::RegisterSequence(sequence);
}

void TimedFire::StopTimer() {
    running = false;
    Orvane::RemoveSequence(timerSequence);
    // Back to the full size, ready for the next countdown.
    SetTimerScale(baseScaleX * (1 + fireTime), baseScaleY * (1 + fireTime));
}

void TimedFire::Update() {
    if (!running) return;
    if (!fireDue) {
        SetTimerScale(animatedScaleX, animatedScaleY);
        return;
    }
    Fire();
    fireDue = false;  // still running: the image keeps its final size until a stop
}

void TimedFire::Fire() {
    if (action == "disappear") {
        // Sent whether or not a carrier is held; a held one is also let go with a zero direction.
        Orvane::PostTo(this, MessageType::Deactivate, owner);
        if (armed && glimmet_) glimmet_->Launch(0, 0);
        return;
    }
    if (!armed || !glimmet_) return;
    if (action == "drop") {
        glimmet_->Launch(0, 0);
    } else if (action == "launch") {
        // The direction to the right is the starting value handed to RotationDirection, which
        // takes both variables to set the launch direction from the owner's rotation.
        float x = 1, y = 0;
        Orvane::RotationDirection(*owner, x, y);
        glimmet_->Launch(x, y);
    }
}

// Does nothing without a timer image, so callers need not check.
void TimedFire::SetTimerScale(float x, float y) {
    if (!timerImage) return;
    timerImage->sprite.localScaleX = x;
    timerImage->sprite.localScaleY = y;
}

void TimedFire::Shutdown() {
    // The sequence holds pointers to members of this component and must end with it.
    Orvane::RemoveSequence(timerSequence);
}

namespace Orvane {

Component* MakeTimedFire() {
    return new ::TimedFire;
}

}  // namespace Orvane
