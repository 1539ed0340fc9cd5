#pragma once
// Makes the object come out of another one: at room start it sits on the target object; on
// Activate it flies out to where the level designer placed it in half a second; after a death
// it is back on the target. With the editor open at room start it stays where it was placed.

#include <string>

#include "core/Component.h"
#include "core/VectorMath.h"

class Spacial;

class Spawn : public Orvane::Component {
public:
    std::string target;
    int sequence = 0;    // the flight out
    Orvane::Point home;  // as placed in the room
    Spacial* spacial = nullptr;
    Orvane::Point point;  // what the flight animates
    bool moving = false;
    int targetId = 0;  // 0 when missing

    std::string Name() const override { return "Spawn"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    void PutOnTarget();
};
