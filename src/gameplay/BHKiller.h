#pragma once
// BHKiller: a black hole that swallows the room. Once activated it jumps to its start object
// and grows its body by `speed` percent every fixed step until the body is wider than the
// room's diagonal, then removes its object. A room advance removes it too. Each room that has
// one names it "bhKiller_" + the room's name.
// BHVictim: each touch of a killer's body fades the object's images in or out.

#include <string>

#include "core/Component.h"

class Spacial;
namespace Orvane {
class Physical;
}

class BHKiller : public Orvane::Component {
public:
    Spacial* spacial = nullptr;
    bool running = false;  // growing
    Orvane::Physical* physical = nullptr;
    std::string startAt;  // object whose position it jumps to when activated
    float speed = 2;      // growth in percent per fixed step

    std::string Name() const override { return "BHKiller"; }
    void Reset() override;
    // "startAt", "speed".
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Jumps to the start object (when there is one) and starts growing.
    void Activate();

private:
    void Remove();

    bool inert_ = false;
};

class BHVictim : public Orvane::Component {
public:
    bool visible = true;  // `initVisible`

    std::string Name() const override { return "BHVictim"; }
    void Reset() override;
    // "initVisible": "true" or anything else.
    void Read(rapidxml::xml_node<>* element) override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;
};
