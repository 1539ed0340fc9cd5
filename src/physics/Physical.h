#pragma once
// A body for the physics step: velocity, forces, a collision shape and the layer masks that
// decide which contacts it hears about.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Component.h"
#include "physics/Force.h"

class Spacial;

namespace Orvane {

enum PhysicalShape { kShapePoint = 0, kShapeBox = 1, kShapeCircle = 2, kShapeTilemap = 3 };

class Physical : public Component {
public:
    uint32_t layer = 0;     // the body's own layer bit
    uint32_t collides = 0;  // layers of the bodies whose contacts this body is told about
    std::vector<std::unique_ptr<Force>> forces;
    float velocityX = 0;  // world units per second
    float velocityY = 0;
    Spacial* spacial = nullptr;  // sibling; none when the object has no Spacial before us
    int shape = kShapePoint;
    float width = 0;  // for a circle the diameter
    float height = 0;
    float offsetX = 0;
    float offsetY = 0;
    float mass = 1;
    // Serials of the bodies in contact with this one. Serials are never reused, so a body
    // created later can't inherit a contact that belonged to a destroyed one.
    std::set<uint64_t> contacts;

    Physical();

    std::string Name() const override { return "Physical"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* node) override;
    void Shutdown() override;
    void Draw() override;

    // The caller may keep the pointer to change the force later; the body owns it.
    Force* AddForce(float x, float y);
    void RemoveForce(Force* force);

    uint64_t Serial() const { return serial_; }

private:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property);
    void DrawShape(float x, float y, float sx, float sy) const;

    uint64_t serial_;
};

}  // namespace Orvane
