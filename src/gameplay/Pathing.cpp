/*
 * Steps an object found by name along straight segments between points. Read collects the points,
 * Start resolves names to ids and mends speeds, and once Activate or Restart clears waiting,
 * Update calls Advance, which asks SegmentFraction how far along the segment the object now is and
 * writes the mix of the two end points into its Spacial. A fraction of 1 leads on to the next
 * segment, and after the last one the path rests until Restart. A follower reads its leader's
 * fraction but counts its own segments.
 */
#include "gameplay/Pathing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/Input.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "graphics/Graphics.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

namespace {

constexpr int kKeyP = 112;

}  // namespace

void Pathing::Reset() {
    speedModifier = 1;
    movedObjectId = 0;
    segment = 0;
    progress = 0;
    zPath = false;
    finished = false;
    waiting = true;
    shown = false;
    fraction = 0;
    followedId = 0;
}

void Pathing::Read(rapidxml::xml_node<>* element) {
    if (!element) return;
    for (auto* p = Orvane::FirstElement(element); p; p = Orvane::NextElement(p)) {
        // Point elements are taken out before property keys are looked at; their order in the XML
        // is the order of travel.
        if (std::strcmp(p->name(), "Point") == 0) {
            ReadPoint(p);
            continue;
        }
        if (Orvane::IsSkippable(p)) continue;
        const std::string key = Orvane::PropertyKey(p);
        if (key == "maskObject") maskObject = Orvane::ReadText(p);
        if (key == "zPath") zPath = Orvane::ReadBool(p);
        if (key == "speedModifier") speedModifier = Orvane::ReadFloat(p);
        if (key == "followPath") followPath = Orvane::ReadText(p);
    }
}

// A point without a speed keeps the speed of the point before it (0 for the first), so a path
// may give its speed once.
void Pathing::ReadPoint(rapidxml::xml_node<>* element) {
    PathPoint point;
    point.speed = points.empty() ? 0 : points.back().speed;
    Orvane::ForEachProperty(element, [&point](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "position") Orvane::ReadPoint(p, point.x, point.y, point.z);
        if (key == "speed") point.speed = Orvane::ReadFloat(p);
    });
    if (Orvane::gRoomManager) {
        point.x += Orvane::gRoomManager->loadingRoomProperties.originX;
        point.y += Orvane::gRoomManager->loadingRoomProperties.originY;
    }
    points.push_back(point);
}

void Pathing::Start() {
    if (Orvane::gObjectManager) {
        // A moved object not found here is looked up again by Update on later steps, whereas the
        // followed one is looked up only here.
        movedObjectId = Orvane::gObjectManager->FindIdByName(maskObject);
        followedId = followPath.empty() ? 0 : Orvane::gObjectManager->FindIdByName(followPath);
    }
    shown = Orvane::gEngine && Orvane::gEngine->editorOpen;
    CheckPoints();
}

namespace {

bool IsGoodSpeed(float speed) {
    return speed > 0 && std::isfinite(speed);
}

std::string Number(float value) {
    std::ostringstream text;
    // A stream prints 0.5 where std::to_string would give 0.500000.
    text << value;
    return text.str();
}

}  // namespace

// Only a path of two or more points that follows no other one uses its speeds. A speed of 0
// or below would hold the moved object on a point for good (and whatever waits for the path's
// end with it), one below 0 would run it backwards: such a point takes the speed of the point
// before it, the first one the first good speed after it.
void Pathing::CheckPoints() {
    if (points.empty()) {
        Orvane::ReportProblem(*this, "the path has no points; it moves nothing");
        return;
    }
    // Followed() depends on followedId, so Start has to set that before it calls this.
    if (points.size() < 2 || Followed()) return;
    if (!IsGoodSpeed(speedModifier)) {
        Orvane::ReportProblem(
            *this, "speedModifier " + Number(speedModifier) + " is not above 0; 1 is used");
        speedModifier = 1;
    }
    const auto good = std::find_if(points.begin(), points.end(),
                                   [](const PathPoint& p) { return IsGoodSpeed(p.speed); });
    size_t bad = 0, first = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (IsGoodSpeed(points[i].speed)) continue;
        if (bad++ == 0) first = i;
    }
    if (bad == 0) return;
    if (good == points.end()) {
        if (!reportedNoSpeed_)
            Orvane::ReportProblem(*this,
                                  "no point has a speed above 0; each point is reached at once");
        reportedNoSpeed_ = true;
        return;
    }
    std::string what = "the speed of point " + std::to_string(first + 1) + ", " +
                       Number(points[first].speed) + ", is not above 0";
    if (bad > 1) what += " (nor that of " + std::to_string(bad - 1) + " more points)";
    Orvane::ReportProblem(*this, what +
                                     "; such a point takes the speed of the point before it (the "
                                     "first point: the first speed above 0)");
    // Speeds of 0, 200, -5 and 300 become 200, 200, 200 and 300. Seeding with the first good speed
    // serves the bad points ahead of it.
    float speed = good->speed;
    for (PathPoint& point : points) {
        if (IsGoodSpeed(point.speed))
            speed = point.speed;
        else
            point.speed = speed;
    }
}

const Pathing* Pathing::Followed() const {
    // Looking the id up on each call, instead of keeping a pointer, means a leader that has gone
    // yields none and not a dangling pointer.
    const Orvane::Object* leader = Orvane::FindLive(followedId);
    return leader ? leader->GetComponentAs<Pathing>("Pathing") : nullptr;
}

void Pathing::Update() {
    if (Orvane::gEngine && Orvane::gEngine->debug && Orvane::gInput &&
        Orvane::gInput->KeyPressed(kKeyP))
        shown = !shown;
    if (waiting) return;
    if (movedObjectId == 0) {
        movedObjectId = Orvane::FindLiveId(maskObject);
        if (movedObjectId == 0) return;
    }
    if (points.size() >= 2 && !finished) Advance();
}

void Pathing::Advance() {
    Orvane::Object* moved = Orvane::FindLive(movedObjectId);
    if (!moved) return;
    Spacial* place = moved->GetComponentAs<Spacial>("Spacial");
    if (!place) {
        if (!reportedNoSpacial_)
            Orvane::ReportProblem(*this, "the moved object \"" + maskObject +
                                             "\" has no Spacial; the path does not move it");
        reportedNoSpacial_ = true;
        return;
    }
    const int last = static_cast<int>(points.size()) - 1;
    // With three points last is 2, so segments 0 and 1 are valid. Restart(5) ends up here: the
    // path counts as finished, but no PathFinished is posted.
    if (segment < 0 || segment >= last) {  // a restart beyond the path
        finished = true;
        return;
    }
    const PathPoint& a = points[segment];
    const PathPoint& b = points[segment + 1];
    fraction = SegmentFraction(a, b);
    place->working.x = fraction * b.x + (1 - fraction) * a.x;
    place->working.y = fraction * b.y + (1 - fraction) * a.y;
    if (zPath) place->working.z = fraction * b.z + (1 - fraction) * a.z;
    // The exact comparison works because SegmentFraction returns either a literal 1 or a value
    // capped at 1; at 1 the mix above lands on b itself.
    if (fraction != 1) return;
    progress = 0;  // the overshoot past the point is dropped
    if (++segment >= last) {
        finished = true;
        Orvane::PostTo(this, MessageType::PathFinished, moved);
    }
}

float Pathing::SegmentFraction(const PathPoint& a, const PathPoint& b) {
    // A finished leader keeps its fraction at 1, so a follower with segments left passes one of
    // them per step. When the leader has gone, the path falls back to its own speeds; CheckPoints
    // did not mend those, which is why the speed is tested again below.
    if (followedId != 0) {
        if (const Pathing* leader = Followed()) return std::clamp(leader->fraction, 0.0f, 1.0f);
    }
    const float length = Orvane::VectorLength(b.x - a.x, b.y - a.y);
    if (!(length > 0)) return 1;  // two points in one place: passed at once
    const float f = progress / length;
    // The speed is mixed at the position before the step: 25 units into a segment of 100 between
    // speeds 100 and 300, it is 0.75 * 100 + 0.25 * 300 = 150, and a step of 1/60 second brings
    // progress to 27.5.
    const float speed = (1 - f) * a.speed + f * b.speed;
    if (!IsGoodSpeed(speed * speedModifier)) return 1;  // no good speed at all: passed at once
    progress += speed * Orvane::StepTime() * speedModifier;
    return std::min(progress / length, 1.0f);
}

void Pathing::Draw() {
    if (!shown || points.size() < 2 || !Orvane::gGraphics) return;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        Orvane::gGraphics->DrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, 1,
                                    1, 1);
}

void Pathing::HandleMessage(const Orvane::Message& message) {
    // This only lifts the wait; a finished path is not rewound by it, that takes Restart.
    if (message.type == MessageType::Activate) waiting = false;
}

Orvane::Point Pathing::FirstPoint() const {
    if (points.empty()) return {};
    return {points.front().x, points.front().y, points.front().z};
}

void Pathing::Restart(int segmentIndex) {
    // A negative index becomes 0; one past the end is left for Advance to catch. Clearing waiting
    // below makes Activate unnecessary.
    segment = std::max(segmentIndex, 0);
    progress = 0;
    finished = false;
    waiting = false;
}

void Pathing::Shutdown() {
    // Reset leaves the points alone and ReadPoint appends, so without this a second Read would add
    // its points behind the old ones.
    points.clear();
}

namespace Orvane {

Component* MakePathing() {
    return new ::Pathing;
}

}  // namespace Orvane
