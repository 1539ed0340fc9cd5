/*
 * Turns a pair of points into an endless shuttle. StartMotion heads for start, and from there a
 * flag raised by the finished sequence makes the next Update call MoveTo(end), which queues the
 * trip to end and the trip back. The sequences animate current, and Update copies it into the
 * Spacial and derives the velocity from its change. Respawn restarts this cycle from home, using
 * the delay or fast-forward time that the latest CheckpointTime message left. Without a Spacial
 * the component turns inert and ignores updates and messages.
 */
#include "gameplay/Moving.h"

#include <algorithm>
#include <cmath>

#include "core/Dostep.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Hover.h"
#include "world/RoomManager.h"

using Orvane::MessageType;
using Orvane::Point;

namespace {

constexpr float kLongestRamp = 0.5f;  // seconds

// z is left out, so points that differ only in z count as zero apart; leg times and speeds come
// from x and y alone.
float Distance(const Point& a, const Point& b) {
    return Orvane::VectorLength(b.x - a.x, b.y - a.y);
}

bool SamePoint(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A point in room coordinates, moved by the origin of the room being loaded.
Point ReadRoomPoint(const rapidxml::xml_node<>* node) {
    Point p;
    Orvane::ReadPoint(node, p.x, p.y, p.z);
    if (Orvane::gRoomManager) {
        p.x += Orvane::gRoomManager->loadingRoomProperties.originX;
        p.y += Orvane::gRoomManager->loadingRoomProperties.originY;
    }
    return p;
}

}  // namespace

void Moving::Reset() {
    home = start = end = current = previous = Point{};
    moveSpeed = 0;
    moveToEndDue = fastForwardDue = false;
    motionSequence = delaySequence = 0;
    accelTime = 0.2f;
    velocityX = velocityY = 0;
    waitUntilAttach = started = startDue = false;
    moveTime = fastForwardTime = startDelay = configuredStartDelay = 0;
}

void Moving::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "start") start = ReadRoomPoint(p);
        if (key == "end") end = ReadRoomPoint(p);
        if (key == "moveSpeed") moveSpeed = Orvane::ReadFloat(p);
        if (key == "moveTime") moveTime = Orvane::ReadFloat(p);
        if (key == "accelTime") accelTime = Orvane::ReadFloat(p);
        if (key == "waitUntilAttach") waitUntilAttach = Orvane::ReadBool(p);
        if (key == "startDelay") startDelay = Orvane::ReadFloat(p);
    });
}

void Moving::Start() {
    spacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!spacial) {
        Orvane::ReportMissingSibling(*this, "Spacial");
        inert_ = true;
        return;
    }
    home = {spacial->working.x, spacial->working.y, spacial->working.z};
    current = previous = home;
    configuredStartDelay = startDelay;
    if (!waitUntilAttach) StartDelayOrMotion();
    // Hover writes the same working position in its own Update, so with both enabled the two would
    // overwrite each other.
    if (auto* hover = owner->GetComponentAs<Hover>("Hover")) hover->enabled = false;
    if (Orvane::gMessageManager) {
        Orvane::gMessageManager->Subscribe(this, MessageType::Respawn);
        Orvane::gMessageManager->Subscribe(this, MessageType::CheckpointTime);
    }
}

void Moving::StartDelayOrMotion() {
    if (!(startDelay > 0)) {
        StartMotion();
        return;
    }
    Orvane::RemoveSequence(delaySequence);
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Delay(startDelay));
    sequence->AddStep(new Orvane::SetProperty<bool>(&startDue, true));
    delaySequence = Orvane::RegisterSequence(sequence);
}

void Moving::Update() {
    if (inert_) return;
    if (moveToEndDue) {
        moveToEndDue = false;
        MoveTo(end);
    } else if (startDue) {
        startDue = false;
        StartMotion();
    }
    spacial->working.x = current.x;
    spacial->working.y = current.y;
    spacial->working.z = current.z;
    const float fps = Orvane::gFrameClock && Orvane::gFrameClock->fps
                          ? static_cast<float>(Orvane::gFrameClock->fps)
                          : 60.0f;
    // Must come before previous is overwritten: a change of 0.5 units since the last step at 60
    // fps gives 30 units per second.
    velocityX = (current.x - previous.x) * fps;
    velocityY = (current.y - previous.y) * fps;
    previous = current;
}

void Moving::StartMotion() {
    if (inert_) return;
    started = true;
    if (Distance(current, start) == 0)
        moveToEndDue = true;  // already there: the legs begin with the next step
    else
        MoveTo(start);
}

void Moving::MoveTo(const Point& target) {
    // The old sequence has to go first, since two of them would both write current. A leg to end
    // carries its return leg in the same sequence, a leg to start has none; the flag raised after
    // either one keeps the cycle going from start.
    Orvane::RemoveSequence(motionSequence);
    Point p = target;
    if (fastForwardDue) {
        SkipAhead(p);
        fastForwardDue = false;
    }
    auto* sequence = new Orvane::Sequence(owner);
    AddLeg(*sequence, current, p);
    const bool toEnd = SamePoint(p, end);
    if (toEnd) AddLeg(*sequence, end, start);
    // Start and end in one place: once there, nothing is left to go back and forth between.
    if (!(toEnd && Span() == 0))
        sequence->AddStep(new Orvane::SetProperty<bool>(&moveToEndDue, true));
    if (sequence->Empty()) {
        delete sequence;
        return;
    }
    motionSequence = Orvane::RegisterSequence(sequence);
}

// Moves the current point on along the back-and-forth path by the distance the motion covers
// in the fast-forward time (ramps ignored); p becomes the point it is then heading for.
void Moving::SkipAhead(Point& p) {
    const float span = Span();
    const float speed = moveTime > 0 ? (span > 0 ? span / moveTime : 0) : moveSpeed;
    float remaining = fastForwardTime * speed;
    // The negated test catches NaN as well. An infinite distance would turn into NaN in the fmod
    // below and spoil the position.
    if (!(remaining > 0) || !std::isfinite(remaining)) remaining = 0;
    float dx = p.x - current.x, dy = p.y - current.y;
    float len = Orvane::VectorLength(dx, dy);
    bool turned = false;
    // With start at 0, end at 100, a speed of 50 and 5 seconds to skip from start, 250 units
    // remain: 100 reach the end, the 150 left are less than one cycle of 200, another 100 lead
    // back to start, and the object stands at 50, heading for the end.
    while (len <= remaining) {
        remaining -= len;
        if (SamePoint(p, start)) {
            p = end;
            current = start;
        } else {
            p = start;
            current = end;
        }
        if (span == 0) {  // no path to go along: stay at the point
            remaining = 0;
            len = 0;
            break;
        }
        if (!turned) {  // whole back-and-forth cycles change nothing
            remaining = std::fmod(remaining, 2 * span);
            turned = true;
        }
        dx = p.x - current.x;
        dy = p.y - current.y;
        len = Orvane::VectorLength(dx, dy);
    }
    if (len > 0) {
        current.x += dx / len * remaining;
        current.y += dy / len * remaining;
    }
}

float Moving::Span() const {
    return Distance(start, end);
}

float Moving::LegTime(float length) const {
    // A partial leg gets its share of moveTime: with 4 seconds for a span of 100, a leg of 50
    // takes 2, so an approach from home is paced like the regular trips.
    if (moveTime > 0) {
        const float span = Span();
        return span > 0 ? moveTime * length / span : moveTime;
    }
    // Without a speed the object stays at the leg's first point.
    return moveSpeed > 0 ? length / moveSpeed : INFINITY;
}

void Moving::AddLeg(Orvane::Sequence& sequence, const Point& from, const Point& to) {
    const float length = Distance(from, to);
    if (length == 0) {  // nothing to travel: the point is simply there
        sequence.AddStep(new Orvane::SetProperty<Point>(&current, to));
        return;
    }
    const float t = LegTime(length);
    // A ramp takes a fifth of the leg time, at most half a second. For 100 units with t = 2, ease
    // is 0.4 and the speed 50, so p1 lies 0.5 * 0.4 * 50 = 10 units along and p2 mirrors it at 90.
    const float ease = std::min(0.2f * t, kLongestRamp);
    // With an infinite leg time both speeds are 0, p1 falls on from, and the linear step never
    // ends, which holds the object in place.
    const float vx = std::isfinite(t) ? (to.x - from.x) / t : 0;
    const float vy = std::isfinite(t) ? (to.y - from.y) / t : 0;
    Point p1{from.x + 0.5f * ease * vx, from.y + 0.5f * ease * vy, from.z};
    if (Distance(p1, to) < Distance(from, p1))
        p1 = {0.5f * (from.x + to.x), 0.5f * (from.y + to.y), from.z};
    const Point p2{to.x - (p1.x - from.x), to.y - (p1.y - from.y), to.z};
    sequence.AddStep(
        new Orvane::Transition<Point>(&current, p1.x, p1.y, p1.z, ease, Orvane::kQuadIn));
    sequence.AddStep(new Orvane::Transition<Point>(&current, p2.x, p2.y, p2.z, t - 0.5f * ease,
                                                   Orvane::kLinear));
    sequence.AddStep(
        new Orvane::Transition<Point>(&current, to.x, to.y, to.z, ease, Orvane::kQuadOut));
}

void Moving::HandleMessage(const Orvane::Message& message) {
    if (inert_) return;
    switch (message.type) {
        case MessageType::Respawn:
            // Everything left of the old run is cleared before StartDelayOrMotion, which may
            // itself set started and moveToEndDue again.
            Orvane::RemoveSequence(motionSequence);
            Orvane::RemoveSequence(delaySequence);
            current = home;
            started = false;
            moveToEndDue = false;
            startDue = false;  // a start left over from the old delay must not cut the new one
            fastForwardDue = true;
            if (!waitUntilAttach) StartDelayOrMotion();
            break;
        case MessageType::GlimmetAttached:
            // An attach starts the motion without startDelay; started keeps later attaches from
            // beginning the trip anew until Respawn clears it.
            if (waitUntilAttach && !started) StartMotion();
            break;
        case MessageType::CheckpointTime: {
            // Counting from the configured delay keeps repeated checkpoints from adding up. With a
            // delay of 3, a time of 1 leaves 2 seconds to wait; a time of 5 leaves none and skips
            // 2 seconds ahead. The motion under way is not touched; the next Respawn applies the
            // values.
            const float d = configuredStartDelay - Orvane::ParseFloat(message.text.c_str());
            if (d >= 0) {
                startDelay = d;
                fastForwardTime = 0;
            } else {
                startDelay = 0;
                fastForwardTime = -d;
            }
            break;
        }
        default:
            break;
    }
}

// The queued steps hold the addresses of current and the due flags, so they must be gone before
// this object is.
void Moving::Shutdown() {
    Orvane::RemoveSequence(motionSequence);
    Orvane::RemoveSequence(delaySequence);
}

namespace Orvane {

Component* MakeMoving() {
    return new ::Moving;
}

}  // namespace Orvane
