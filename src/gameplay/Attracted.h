#pragma once
// Makes an object catchable by attractors that share a bit of its mask, and remembers which
// attractor holds it.

#include <cstdint>

#include "core/Component.h"

class Attracted : public Orvane::Component {
public:
    uint32_t mask = 0;  // `attracted`: bits under which attractors may catch the object
    int holder = 0;     // id of the attractor's object that holds it, 0 for none

    std::string Name() const override { return "Attracted"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    // Releases the hold on the holder at once: a message posted now would never arrive.
    void Shutdown() override;
    // Every Released clears the holder.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // The attractor's object catches the object; a previous holder is told to let go.
    void SetAttractor(Orvane::Object* attractor);
    // The live holder object, or none (a holder that is gone holds nothing).
    Orvane::Object* Holder() const;
};
