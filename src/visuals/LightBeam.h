#pragma once
// The patch of light a source casts through an opening onto the ground. The opening runs from
// the object's own position to the slit point; the rays from the source through its two ends
// are cut with the ground line, and the object's Visual is skewed so that its corners are the
// two ends of the opening and the two points where the rays meet the ground.
//
// The source is a fixed point relative to the object or, with "sourceObject", that object's
// position (added to the own position, so such a beam's object sits at the world origin); the
// beam then follows the source whenever it reports a new transform.

#include <string>

#include "core/Component.h"
#include "core/VectorMath.h"

class Spacial;
class Visual;

class LightBeam : public Orvane::Component {
public:
    Spacial* spacial = nullptr;
    Visual* visual = nullptr;
    std::string sourceObject;          // name of the object the light comes from; empty for a point
    int sourceId = 0;                  // 0 = not resolved
    float sourceX = 0, sourceY = 0;    // the source, relative to the own position
    float slitX = 100, slitY = 10;     // the far end of the opening, relative to the own position
    float groundX = 0, groundY = 500;  // a point of the ground line, in the world
    float groundDirX = 100, groundDirY = 10;  // the ground line's direction

    std::string Name() const override { return "LightBeam"; }
    // Takes the Spacial and Visual listed before it.
    void Reset() override;
    // "sourceObject", "sourcePoint" {x, y}, "slit" {x, y}, "ground" {"position" {x, y},
    // "direction" {x, y}}.
    void Read(rapidxml::xml_node<>* element) override;
    // Without a live source object the shape is made again every step from the stored point.
    void Update() override;
    // TransformChanged from the source object: its position becomes the source.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Skews the Visual from the own committed position, the source, the slit and the ground.
    void UpdateShape();

private:
    bool subscribed_ = false;
};
