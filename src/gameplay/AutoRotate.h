#pragma once
// Turns its object by a fixed number of degrees per step, without end or swinging between two
// angles with a short pause at each end. On a Glimmet this sweeps the throw direction. By
// default it turns only while a carrier is attached; half a second after the release it snaps
// back to the starting angle, and a death restores the starting state at once.

#include "core/Component.h"

class Spacial;

class AutoRotate : public Orvane::Component {
public:
    float rotateSpeed = 1;  // degrees per fixed step, not scaled by time
    bool rotating = false;
    Spacial* spacial = nullptr;
    float initialRotation = 0;  // degrees, at Start
    bool waitUntilAttach = true;
    int returnSequence = 0;  // asks for the return to the initial rotation, 0 for none
    bool returnDue = false;
    float angleFrom = 0, angleTo = 0;  // equal: no bounds
    int pauseSequence = 0;             // ends the pause at a bound, 0 for none
    bool reverse = false;              // turning toward angleFrom

    static constexpr float kPauseSeconds = 0.1f;
    static constexpr float kReturnSeconds = 0.5f;

    std::string Name() const override { return "AutoRotate"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    void Turn();
    void PauseAtBound();
    void Released();
    void Restart();
};
