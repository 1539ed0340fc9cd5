#pragma once
// Moves the object straight toward a named target by a distance per fixed step, the distance
// growing from `startSpeed` toward `speed` by the factor `accelRate` each step. It counts in
// steps, not seconds, and never stops at the target: a step longer than the gap passes it and
// the next one comes back.

#include <string>

#include "core/Component.h"
#include "core/VectorMath.h"

class Spacial;

class Follow : public Orvane::Component {
public:
    float speed = 1;  // top distance per step
    std::string target;
    int targetId = 0;
    Orvane::Point targetPosition;  // where the target was at Start
    float accelRate = 0;           // factor on the current speed while below the top speed
    float currentSpeed = 1;        // distance of the next step

    std::string Name() const override { return "Follow"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    // Puts the object on its target.
    void Start() override;

private:
    Spacial* spacial_ = nullptr;
};
