/*
 * Turns the vector to a target object into the light direction, lit share and darkening of a
 * sprite. Reset saves the Visual's opacity as the full strength, because Update then overwrites
 * that opacity as the light changes. The target is held by id and searched by name again whenever
 * the id is 0. Distances are taken between the working positions of the two Spacials.
 */
#include "visuals/LitObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "visuals/Visual.h"
#include "visuals/VisualsComponents.h"

using Orvane::NameOf;

void LitObject::Reset() {
    target.clear();
    targetId = 0;
    spacial = Orvane::SpacialOf(owner);
    visual = owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
    distScale = 1;
    lightDist = 1000;
    baseStrength = 1;
    if (visual) {
        DrawCommand& c = visual->sprite.command;
        c.red = c.green = c.blue = 0;
        baseStrength = c.opacity;
    }
}

void LitObject::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "target") {
            target = Orvane::ReadText(p);
        } else if (key == "distScale") {
            distScale = Orvane::ReadFloat(p);
        } else if (key == "lightDist") {
            lightDist = Orvane::ReadFloat(p);
        }
    });
}

void LitObject::Start() {
    if (!spacial || !visual) {
        Orvane::ReportMissing("litobject", owner,
                              std::string(spacial ? "Visual" : "Spacial") + " before its LitObject",
                              "it is not lit");
        return;
    }
    if (visual->sprite.bumpTextureId == 0) {
        std::fprintf(stderr,
                     "litobject: the Visual of object \"%s\" has no \"bump\" normal map; it "
                     "only darkens with the distance\n",
                     NameOf(owner));
    }
    // Neither value stops the component: Update tests for both before it divides.
    if (distScale == 0 || lightDist <= 0) {
        std::fprintf(
            stderr, "litobject: object \"%s\" has %s; %s\n", NameOf(owner),
            distScale == 0 ? "distScale 0" : "a lightDist of 0 or less",
            distScale == 0 ? "the light comes from the front" : "it is dark away from its target");
    }
    Update();
}

void LitObject::Update() {
    if (!spacial || !visual) return;
    if (targetId == 0) targetId = Orvane::FindLiveId(target);
    Orvane::Object* object = Orvane::FindLive(targetId);
    if (!object) {
        targetId = 0;  // keeps its last lighting; the name is tried again next step
        return;
    }
    const Spacial* light = Orvane::SpacialOf(object);
    // A live target without a Spacial keeps its id and leaves the lighting as it was.
    if (!light) return;
    const float dx = light->working.x - spacial->working.x;
    const float dy = light->working.y - spacial->working.y;
    DrawCommand& c = visual->sprite.command;
    if (distScale != 0) {
        c.lightX = dx / distScale;
        c.lightY = dy / distScale;
    } else {
        c.lightX = c.lightY = 0;
    }
    // Example: dx 300, dy 400, distScale 100, lightDist 1000 and baseStrength 0.8 give light (3,
    // 4), distance 500 and t 0.5, so opacity and tint are 0.4 each.
    const float distance = std::sqrt(dx * dx + dy * dy);
    // t is capped at 1, so a target beyond lightDist darkens no further. With a lightDist of 0 or
    // less nothing is divided: t is 0 right on the target and 1 elsewhere.
    const float t = lightDist > 0 ? std::min(distance / lightDist, 1.0f) : (distance > 0 ? 1 : 0);
    // The normal-map program takes the opacity as the amount of lighting.
    c.opacity = baseStrength * (1 - t);
    c.tint = baseStrength * t;
}

namespace Orvane {

Component* MakeLitObject() {
    return new LitObject;
}

}  // namespace Orvane
