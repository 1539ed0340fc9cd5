#pragma once

#include <string>

#include "core/Component.h"

namespace Orvane {

class Physical;
struct Force;

// A constant downward acceleration on the sibling body, the same for every mass.
class GravityForce : public Component {
public:
    Physical* physical = nullptr;
    Force* force = nullptr;  // owned by the body

    std::string Name() const override { return "GravityForce"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* node) override;
};

// Multiplies the sibling body's velocity by strength every fixed step.
class DampingForce : public Component {
public:
    float strength = 1;
    Physical* physical = nullptr;
    bool enabled = true;

    std::string Name() const override { return "DampingForce"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* node) override;
    void Update() override;
};

}  // namespace Orvane
