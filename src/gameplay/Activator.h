#pragma once
// Switches its own object on (Activate) when the racing companion passes by, at the moment it
// is closest, or at once when a growing black hole touches it; a death (Respawn) switches the
// object off again (Deactivate) unless `reset` is false. Attractors, images, particles and
// checkpoints on an object with an Activator start switched off and wait for Activate.

#include "core/Component.h"
#include "core/MessageManager.h"

class Spacial;

class Activator : public Orvane::Component {
public:
    bool reset = true;  // a Respawn switches the object off
    bool tracking = false;
    int trackedId = 0;  // the passing companion's object
    Spacial* spacial = nullptr;
    float closest = 0;  // smallest distance to the companion seen so far

    std::string Name() const override { return "Activator"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    void StartTracking(Orvane::Object& companion);
    void Post(Orvane::MessageType type);
};
