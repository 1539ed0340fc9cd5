/*
 * Drives a wandering motion by pairing tweens with due flags. Each leg animates one coordinate of
 * point and, as its last step, raises that axis's flag; the next enabled Update sees the flag,
 * starts a new leg and copies point into the Spacial's working position. x and y have separate
 * flags, so each turns in its own time, while z stays as Recenter left it.
 */
#include "gameplay/Hover.h"

#include <cstdlib>

#include "core/Dostep.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"

void Hover::Reset() {
    strength = 1;
    speed = 10;
    enabled = true;
    xLegDue = yLegDue = true;
    xSequence = ySequence = 0;
}

void Hover::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "strength") strength = Orvane::ReadFloat(p);
        if (key == "speed") speed = Orvane::ReadFloat(p);
        if (key == "enabled") enabled = Orvane::ReadBool(p);
    });
}

// Only the first miss is reported, so an enabled Hover without a Spacial can look again on each
// Update without repeating the message.
bool Hover::FindSpacial() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial && !reported_) {
        Orvane::ReportMissingSibling(*this, "Spacial");
        reported_ = true;
    }
    return spacial != nullptr;
}

void Hover::Start() {
    if (enabled) Recenter();
}

void Hover::Recenter() {
    if (!FindSpacial()) return;
    centre = point = {spacial->working.x, spacial->working.y, spacial->working.z};
}

void Hover::Update() {
    if (!enabled) return;
    if (!spacial && !FindSpacial()) return;  // switched on later by another component
    if (xLegDue) xSequence = StartLeg(point.x, spacial->working.x, centre.x, xLegDue);
    if (yLegDue) ySequence = StartLeg(point.y, spacial->working.y, centre.y, yLegDue);
    spacial->working.x = point.x;
    spacial->working.y = point.y;
    spacial->working.z = point.z;
}

// One leg of one axis, to a random offset in [-strength, strength] over speed +- 1 seconds.
int Hover::StartLeg(float& coordinate, float spacialValue, float centreValue, bool& due) {
    due = false;
    coordinate = spacialValue;
    // Half the largest random value, so that r lies in [-1, 1] whatever RAND_MAX is here.
    const float r = static_cast<float>(std::rand() / (RAND_MAX / 2.0) - 1);
    auto* sequence = new Orvane::Sequence(owner);
    // The same r sets both target and duration: with centre 100, strength 4, speed 10 and r 0.5,
    // the leg ends at 102 after 10.5 seconds.
    sequence->AddStep(new Orvane::Transition<float>(&coordinate, centreValue + r * strength,
                                                    speed + r, Orvane::kSineInOut));
    sequence->AddStep(new Orvane::SetProperty<bool>(&due, true));
    return Orvane::RegisterSequence(sequence);
}

// The queued steps point into this object, so none may outlive it.
void Hover::Shutdown() {
    Orvane::RemoveSequence(xSequence);
    Orvane::RemoveSequence(ySequence);
}

namespace Orvane {

Component* MakeHover() {
    return new ::Hover;
}

}  // namespace Orvane
