/*
 * Shapes a Visual's quad into the patch of light between an opening and the ground. Start and each
 * Update resolve the named source, if there is one, and reshape from the stored source point while
 * no live source with a Spacial exists. Once there is one, HandleMessage copies its position into
 * that same point and reshapes. Both routes end in UpdateShape, which writes the object's
 * committed size and the sprite's corner offsets.
 */
#include "visuals/LightBeam.h"

#include <cstdio>

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "visuals/Visual.h"
#include "visuals/VisualsComponents.h"

using Orvane::Point;

namespace {

// Where the ray from the source through `through` meets the ground; a ray along the ground
// (or one that has no direction) falls back to the source.
Point GroundPoint(const Point& source, const Point& through, const Point& ground,
                  const Point& groundDirection) {
    Point hit = source;
    Orvane::IntersectLines(source, {through.x - source.x, through.y - source.y, 0}, ground,
                           groundDirection, hit);
    return hit;
}

}  // namespace

void LightBeam::Reset() {
    spacial = Orvane::SpacialOf(owner);
    visual = owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
    sourceObject.clear();
    sourceId = 0;
    sourceX = sourceY = 0;
    slitX = 100;
    slitY = 10;
    groundX = 0;
    groundY = 500;
    groundDirX = 100;
    groundDirY = 10;
    subscribed_ = false;
}

void LightBeam::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "sourceObject") {
            sourceObject = Orvane::ReadText(p);
        } else if (key == "sourcePoint") {
            Orvane::ReadPoint(p, sourceX, sourceY);
        } else if (key == "slit") {
            Orvane::ReadPoint(p, slitX, slitY);
        } else if (key == "ground") {
            Orvane::ForEachProperty(p, [this](const std::string& part, rapidxml::xml_node<>* q) {
                if (part == "position") {
                    Orvane::ReadPoint(q, groundX, groundY);
                } else if (part == "direction") {
                    Orvane::ReadPoint(q, groundDirX, groundDirY);
                }
            });
        }
    });
}

void LightBeam::Start() {
    if (!spacial || !visual) {
        Orvane::ReportMissing("lightbeam", owner,
                              std::string(spacial ? "Visual" : "Spacial") + " before its LightBeam",
                              "no beam is shaped");
        return;
    }
    Update();
}

void LightBeam::Update() {
    if (!spacial || !visual) return;
    // The name is looked up while the id is 0, so a source created later is still found.
    // subscribed_ stays set when a source is lost, so finding the next one does not subscribe a
    // second time.
    if (!sourceObject.empty() && sourceId == 0) {
        sourceId = Orvane::FindLiveId(sourceObject);
        if (sourceId && !subscribed_ && Orvane::gMessageManager) {
            Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::TransformChanged);
            subscribed_ = true;
        }
    }
    const Orvane::Object* source = Orvane::FindLive(sourceId);
    // A source that is gone clears the id, and the next step searches by name again; meanwhile the
    // beam keeps the last position it stored.
    if (!source) sourceId = 0;
    if (!Orvane::SpacialOf(source)) UpdateShape();
}

void LightBeam::HandleMessage(const Orvane::Message& message) {
    // The subscription names a message type and no sender, so moves of other objects are dropped
    // here by id.
    if (message.type != Orvane::MessageType::TransformChanged || !spacial || !visual ||
        sourceId == 0 || message.senderId != sourceId) {
        return;
    }
    const Spacial* source = Orvane::SpacialOf(message.sender);
    if (!source) return;
    sourceX = source->committed.x;
    sourceY = source->committed.y;
    UpdateShape();
}

// Example: own position (0, 0), source (0, -100), slit (100, 0), ground through (0, 100) along x.
// The near ray hits (0, 100) and the far ray (200, 100), so the size is 200 by 100. The top right
// corner moves by 100 - 200 = -100 onto the slit; the bottom left stays put, as 0 - 0 and 100 -
// 100 are both 0.
void LightBeam::UpdateShape() {
    if (!spacial || !visual) return;
    SpacialTransform& own = spacial->committed;
    const Point o{own.x, own.y, 0};
    const Point source{o.x + sourceX, o.y + sourceY, 0};
    const Point slit{o.x + slitX, o.y + slitY, 0};
    const Point ground{groundX, groundY, 0};
    const Point direction{groundDirX, groundDirY, 0};
    const Point nearHit = GroundPoint(source, o, ground, direction);
    const Point farHit = GroundPoint(source, slit, ground, direction);

    // With the quad's top-left corner on the own position, its corners become the opening's
    // ends (top left, top right), the slit ray's ground point and the near ray's.
    own.w = farHit.x - o.x;
    own.h = farHit.y - o.y;
    DrawCommand& c = visual->sprite.command;
    c.subdivisions = 4;
    // The corner values are offsets from the plain w by h quad, so they need the size set just
    // above.
    c.topRightX = slitX - own.w;
    c.topRightY = slitY;
    c.bottomLeftX = nearHit.x - o.x;
    c.bottomLeftY = nearHit.y - farHit.y;
}

namespace Orvane {

Component* MakeLightBeam() {
    return new LightBeam;
}

}  // namespace Orvane
