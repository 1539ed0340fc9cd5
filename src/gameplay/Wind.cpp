/*
 * Turns a trigger's text into one of three wind settings and passes it on: to the grass as tweens,
 * to the sound manager as loops to play and stop, and to the listed targets as a WindChanged
 * message. A respawn brings back the calm setting by the same path.
 */
#include "gameplay/Wind.h"

#include <cstdio>

#include "audio/SfxManager.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/SkewObjects.h"

using Orvane::MessageType;

namespace {

struct WindSetting {
    const char* text;
    float rate, rateSeconds;
    float amplitude, amplitudeSeconds;
    float lean, leanSeconds;
    const char* play;  // null: none
    const char* stop[2];
};

// Indexed by direction, so the rows must stay in the order none, left, right. With factor 1,
// "left" makes the grass's k swing between -133 and -123, "right" between 123 and 133, and "none"
// between -5 and 5.
const WindSetting kSettings[] = {
    {"none", 0.3f, 2, 5, 0.5f, 0, 2, nullptr, {"wind_right", "wind_left"}},
    {"left", 4, 1, -5, 3, -128, 1, "wind_left", {"wind_right", nullptr}},
    {"right", 4, 1, 5, 3, 128, 1, "wind_right", {"wind_left", nullptr}},
};

}  // namespace

void Wind::Reset() {
    direction = 0;
}

void Wind::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key != "targets") return;
        for (auto* c = Orvane::FirstElement(p); c; c = Orvane::NextElement(c))
            targetNames.push_back(Orvane::ReadText(c));
    });
}

void Wind::Start() {
    targetIds.clear();
    // Targets are resolved once, here; the grass is looked up on each change of wind.
    for (const std::string& name : targetNames)
        targetIds.push_back(Orvane::FindLiveId(name));
    sfx_ = Orvane::SiblingOf<Orvane::SfxManager>(*this, "SfxManager");
    if (!sfx_) Orvane::ReportProblem(*this, "no SfxManager; the wind blows without a sound");
    if (Orvane::gMessageManager) Orvane::gMessageManager->Subscribe(this, MessageType::Respawn);
}

void Wind::HandleMessage(const Orvane::Message& message) {
    // A text other than "left" or "right" calms the wind.
    if (message.type == MessageType::Trigger)
        SetDirection(message.text == "left" ? 1 : message.text == "right" ? 2 : 0);
    else if (message.type == MessageType::Respawn)
        SetDirection(0);
}

void Wind::SetDirection(int newDirection) {
    // Out-of-range values become 0, which keeps the table index valid. Setting the current
    // direction again is not filtered out: tweens, sound and messages are all repeated.
    direction = newDirection >= 0 && newDirection <= 2 ? newDirection : 0;
    const WindSetting& s = kSettings[direction];
    Orvane::Object* grass =
        Orvane::gObjectManager ? Orvane::gObjectManager->FindByName("GrassSkewer") : nullptr;
    if (auto* skew = grass ? grass->GetComponentAs<SkewObjects>("SkewObjects") : nullptr) {
        skew->TweenRate(s.rate, s.rateSeconds);
        skew->TweenAmplitude(s.amplitude, s.amplitudeSeconds);
        skew->TweenLean(s.lean, s.leanSeconds);
    }
    if (sfx_) {
        if (s.play) sfx_->Play(s.play);
        for (const char* name : s.stop)
            if (name) sfx_->Stop(name);
    }
    for (int id : targetIds)
        Orvane::PostTo(this, MessageType::WindChanged, Orvane::FindLive(id), s.text);
    std::printf("%s\n", s.text);
    // Flushed so that the line appears at once even when the output is buffered.
    std::fflush(stdout);
}

namespace Orvane {

Component* MakeWind() {
    return new ::Wind;
}

}  // namespace Orvane
