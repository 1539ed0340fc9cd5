#pragma once
// Keeps a body rising at about `speed` while it is switched on (the float mode of the
// ChangePlayerMode action): a vertical force lifts it when it rises too slowly or falls, brakes
// it when it rises too fast, and in the band between 0.8 and 1 times the speed its velocity is
// pinned to straight up at the speed. Rising is a negative y velocity.

#include "core/Component.h"

namespace Orvane {
class Physical;
struct Force;
}  // namespace Orvane

class FloatUp : public Orvane::Component {
public:
    bool active = false;  // written by ChangePlayerMode
    float speed = 50;
    Orvane::Physical* physical = nullptr;
    Orvane::Force* force = nullptr;  // owned by the Physical, made on first need
    float accel = 50;

    std::string Name() const override { return "FloatUp"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Start() override;

private:
    void Push(float y);
};
