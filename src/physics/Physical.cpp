/*
 * Holds the state the physics step works on for one body, reads it from XML and draws it when
 * debug drawing is on. Reset takes defaults from the sibling Spacial, Read then overrides them,
 * and Shutdown takes the body out of the contact sets of the live bodies. Nothing here moves or
 * tests the body: Physics turns the forces into velocity and keeps the contact set, which names
 * other bodies by serial and not by pointer.
 */
#include "physics/Physical.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>

#include "core/Object.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "physics/Physics.h"
#include "physics/PhysicsComponents.h"

namespace Orvane {

namespace {

// Bodies are made on the loader thread as well as the main thread.
std::atomic<uint64_t> gNextSerial{1};

uint32_t LayerBit(int n) {
    // The mask keeps the shift within 0 to 31, where it is defined: 3 gives 8, 33 wraps to bit 1
    // and -1 to bit 31.
    return 1u << (static_cast<unsigned>(n) & 31u);
}

struct Colour {
    float red, green, blue;
};
constexpr Colour kForceColour{1, 0, 0};
constexpr Colour kShapeColour{0, 1, 0};

void Line(float x1, float y1, float x2, float y2, Colour c) {
    gGraphics->DrawDebugLine(x1, y1, x2, y2, c.red, c.green, c.blue);
}

const char* ObjectName(const Component& c) {
    return c.owner ? c.owner->name.c_str() : "";
}

}  // namespace

Component* MakePhysical() {
    return new Physical;
}

// The serial is drawn once per construction, so Reset leaves the body's identity as it was.
Physical::Physical() : serial_(gNextSerial++) {}

void Physical::Reset() {
    spacial = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!spacial)
        std::cerr << "Physical: object '" << ObjectName(*this)
                  << "' has no Spacial listed before its Physical; the body stays out of the "
                     "physics step\n";
    layer = 0;
    collides = 0;
    velocityX = velocityY = 0;
    shape = kShapePoint;
    // The Spacial's current size is the default, so a body without a size property covers the
    // whole object.
    width = spacial ? spacial->working.w : 0;
    height = spacial ? spacial->working.h : 0;
    offsetX = offsetY = 0;
    mass = 1;
    contacts.clear();
}

void Physical::Read(rapidxml::xml_node<>* node) {
    ForEachProperty(
        node, [this](const std::string& key, rapidxml::xml_node<>* p) { ReadProperty(key, p); });
}

void Physical::ReadProperty(const std::string& key, rapidxml::xml_node<>* p) {
    if (key == "layer") {
        layer = LayerBit(ReadInt(p));
    } else if (key == "type") {
        // The order must match PhysicalShape, because the index becomes the shape. An unknown word
        // leaves the shape as it was.
        static const char* const kWords[] = {"point", "box", "circle", "tilemap"};
        const std::string word = ReadText(p);
        for (int i = 0; i < 4; ++i)
            if (word == kWords[i]) shape = i;
    } else if (key == "collides") {
        // Starts from nothing, so a repeated property replaces the earlier mask. Children 1 and 3
        // give 2 | 8 = 10.
        collides = 0;
        // Element children only: stray text inside the property is not a layer.
        for (auto* c = FirstElement(p); c; c = NextElement(c))
            collides |= LayerBit(ReadInt(c));
    } else if (key == "mass") {
        mass = ReadFloat(p);
        if (mass == 0)
            std::cerr << "Physical: object '" << ObjectName(*this)
                      << "' has mass 0; forces that depend on mass will not move it\n";
    } else if (key == "size") {
        ReadPoint(p, width, height);
    } else if (key == "offset") {
        ReadPoint(p, offsetX, offsetY);
    }
}

void Physical::Shutdown() {
    forces.clear();
    // Done by serial, so that no live body goes on listing this one as a contact.
    Physics::ForgetBody(serial_);
    contacts.clear();
}

Force* Physical::AddForce(float x, float y) {
    // Each Force is allocated on its own, so the returned pointer stays valid when the vector
    // grows. It ends with RemoveForce, Shutdown or the body.
    forces.push_back(std::make_unique<Force>(Force{x, y, true, false}));
    return forces.back().get();
}

void Physical::RemoveForce(Force* force) {
    auto it = std::find_if(forces.begin(), forces.end(),
                           [force](const std::unique_ptr<Force>& f) { return f.get() == force; });
    // A pointer that is not in the list, null included, changes nothing.
    if (it != forces.end()) forces.erase(it);
}

void Physical::Draw() {
    if (!gGraphics || !gGraphics->debugDraw || !spacial) return;
    const float x = spacial->working.x;
    const float y = spacial->working.y;
    for (const auto& f : forces)
        Line(x, y, x + f->x / 5, y + f->y / 5, kForceColour);
    DrawShape(x, y, spacial->working.offsetX, spacial->working.offsetY);
}

void Physical::DrawShape(float x, float y, float sx, float sy) const {
    switch (shape) {
        case kShapePoint: {
            const float cx = x + offsetX, cy = y + offsetY;
            Line(cx - 4, cy - 4, cx + 4, cy + 4, kShapeColour);
            Line(cx - 4, cy + 4, cx + 4, cy - 4, kShapeColour);
            break;
        }
        case kShapeBox:
        case kShapeTilemap: {
            // Centred on the point the step takes as the box's top-left corner.
            const float cx = x - sx + offsetX, cy = y - sy + offsetY;
            const float l = cx - width / 2, r = cx + width / 2;
            const float t = cy - height / 2, b = cy + height / 2;
            Line(l, t, r, t, kShapeColour);
            Line(r, t, r, b, kShapeColour);
            Line(r, b, l, b, kShapeColour);
            Line(l, b, l, t, kShapeColour);
            break;
        }
        case kShapeCircle: {
            const float cx = x + offsetX, cy = y + offsetY, radius = width / 2;
            // The circle is drawn as chords of 30 degrees, with half the width as radius, just as
            // ShapeOf has it.
            const double step = 30 * PI / 180;
            for (int i = 0; i <= 12; ++i) {
                const double a = i * step;
                Line(cx + radius * std::cos(a), cy + radius * std::sin(a),
                     cx + radius * std::cos(a + step), cy + radius * std::sin(a + step),
                     kShapeColour);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Orvane
