/*
 * Advances one shared phase per update and turns it, for each target, into a shear of the sprite's
 * corners and a matching horizontal scale. Targets are held by id and found again by name, so they
 * may come and go while the room runs. The tween methods let other code retune the wave; their
 * sequences write straight into this component's fields, which the next update then reads.
 */
#include "gameplay/SkewObjects.h"

#include <cmath>

#include "core/Dostep.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "visuals/Visual.h"

void SkewObjects::Reset() {
    phase = 0;
    amplitude = 2;
    rate = 0.5f;
    lean = 0;
    wavelength = 1000;
    amplitudeSequence = rateSequence = leanSequence = 0;
}

namespace {

// Each child element's text, in order.
template <typename Apply>
void ForEachChildText(rapidxml::xml_node<>* list, Apply apply) {
    for (auto* c = Orvane::FirstElement(list); c; c = Orvane::NextElement(c))
        apply(c);
}

}  // namespace

// Targets and adjusts are paired by position, so the order of both lists matters.
void SkewObjects::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "targets")
            ForEachChildText(p, [this](auto* c) { targetNames.push_back(Orvane::ReadText(c)); });
        if (key == "adjusts")
            ForEachChildText(p, [this](auto* c) { adjusts.push_back(Orvane::ReadFloat(c)); });
    });
}

void SkewObjects::Start() {
    targetIds_.assign(targetNames.size(), 0);
    reported_.assign(targetNames.size(), false);
    if (adjusts.size() < targetNames.size())
        Orvane::ReportProblem(*this, std::to_string(targetNames.size()) + " targets but only " +
                                         std::to_string(adjusts.size()) +
                                         " adjusts; the others sway with the factor 1");
}

void SkewObjects::Update() {
    // The phase is accumulated instead of computed as rate times time, so a tween of the rate
    // changes the speed without making the wave jump.
    phase += rate * Orvane::StepTime();
    // Skew indexes both lists without a check, so they must match the names in length before the
    // loop.
    if (targetIds_.size() != targetNames.size()) {  // not started
        targetIds_.assign(targetNames.size(), 0);
        reported_.assign(targetNames.size(), false);
    }
    for (size_t i = 0; i < targetNames.size(); ++i)
        Skew(i);
}

void SkewObjects::Skew(size_t i) {
    Orvane::Object* target = Orvane::FindLive(targetIds_[i]);
    // The name is compared too, so an id that now leads to a differently named object is looked up
    // again. A missing target is searched for on every update and starts to sway once it exists.
    if (!target || target->name != targetNames[i]) {
        targetIds_[i] = Orvane::FindLiveId(targetNames[i]);
        target = Orvane::FindLive(targetIds_[i]);
    }
    if (!target) return;
    auto* place = target->GetComponentAs<Spacial>("Spacial");
    auto* visual = target->GetComponentAs<Visual>("Visual");
    if (!place || !visual) {
        // Without this flag the same problem would be reported on every update.
        if (!reported_[i])
            Orvane::ReportProblem(*this, "the target \"" + targetNames[i] + "\" has no " +
                                             (place ? "Visual" : "Spacial") + "; it does not sway");
        reported_[i] = true;
        return;
    }
    const float x = place->working.x;
    // With the defaults, a target at x 0 and phase 0 has cosine 1 and, with factor 1, k = 2: the
    // corners move by 4 and -4, and a width of 100 gives scaleX 0.96. At x 250 the cosine is 0 and
    // the sprite stands upright.
    const float c = std::cos(static_cast<float>(2 * Orvane::PI) * (x / wavelength + phase));
    const float k = AdjustOf(i) * (lean + amplitude * c);
    DrawCommand& command = visual->sprite.command;
    command.topRightX = 2 * k;
    command.topRightY = 0;
    command.bottomLeftX = -2 * k;
    command.bottomLeftY = 0;
    command.subdivisions = 1;
    // Without a width the scale would be infinite; the shear alone shows the sway then.
    if (place->working.w != 0) place->working.scaleX = 1 - 2 * k / place->working.w;
}

void SkewObjects::Tween(int& sequenceId, float& field, float value, float seconds) {
    // The old sequence has to go first, or two of them would write the same field.
    Orvane::RemoveSequence(sequenceId);
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Transition<float>(&field, value, seconds, Orvane::kLinear));
    sequenceId = Orvane::RegisterSequence(sequence);
}

void SkewObjects::TweenAmplitude(float value, float seconds) {
    Tween(amplitudeSequence, amplitude, value, seconds);
}

void SkewObjects::TweenRate(float value, float seconds) {
    Tween(rateSequence, rate, value, seconds);
}

void SkewObjects::TweenLean(float value, float seconds) {
    Tween(leanSequence, lean, value, seconds);
}

// The sequences hold pointers to this component's fields, so they must not outlive it.
void SkewObjects::Shutdown() {
    Orvane::RemoveSequence(amplitudeSequence);
    Orvane::RemoveSequence(rateSequence);
    Orvane::RemoveSequence(leanSequence);
}

namespace Orvane {

Component* MakeSkewObjects() {
    return new ::SkewObjects;
}

}  // namespace Orvane
