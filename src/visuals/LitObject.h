#pragma once
// Lights an object's Visual from a target object, for sprites drawn with a normal map: the
// light comes from the target's direction, and the lighting fades (toward black) with the
// distance to the target, reaching none at lightDist.

#include <string>

#include "core/Component.h"

class Spacial;
class Visual;

class LitObject : public Orvane::Component {
public:
    std::string target;      // name of the object the light comes from
    float distScale = 1;     // world units per unit of the light vector
    float baseStrength = 1;  // the Visual's opacity at Reset: the lighting right at the target
    float lightDist = 1000;  // distance at which the light is gone
    int targetId = 0;        // 0 = not resolved; looked up by name again while 0
    Spacial* spacial = nullptr;
    Visual* visual = nullptr;

    std::string Name() const override { return "LitObject"; }
    // Takes the Spacial and Visual listed before it; the Visual's colour becomes black.
    void Reset() override;
    // "target", "distScale", "lightDist".
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Start() override;
};
