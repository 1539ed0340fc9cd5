#pragma once
// A movement test: Return throws the object along the held keys and switches its own gravity
// on, Return again stops it; while thrown the keys or the stick steer it; q, r and e ask for
// the previous, the same or the next room, in play as in debug mode.

#include "core/Component.h"

namespace Orvane {
class Physical;
struct Force;
}  // namespace Orvane
class Particles;

class Controller : public Orvane::Component {
public:
    float speed = 400;     // velocity a throw adds per key direction, units per second
    float airSpeed = 200;  // velocity change per second of steering while thrown
    bool launched = false;
    Orvane::Physical* physical = nullptr;
    Orvane::Force* gravity = nullptr;  // owned by the Physical
    Particles* particles = nullptr;
    int launchEmitter = 0;

    std::string Name() const override { return "Controller"; }
    // Finds the Physical and Particles listed before it and adds the disabled gravity force.
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Draw() override;
    void Start() override;

private:
    void Steer();
    void RoomKeys();
    void Throw();
    int drawCalls_ = 0;
};
