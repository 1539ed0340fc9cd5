#pragma once
// Moves an object (the one named by `maskObject`, which need not be its own) along a polyline
// of points, its speed changing linearly from each point's speed to the next one's. It waits
// until activated (message 9, or a caller clearing `waiting`), runs the path once and posts
// PathFinished to the moved object at the last point. A path that follows another Pathing
// (`followPath`) takes that one's progress fraction on each segment instead of using speeds, so
// the two objects move in step. With the editor open, or on P in debug mode, the path is drawn
// as white lines.

#include <deque>
#include <string>

#include "core/Component.h"
#include "core/VectorMath.h"

// A point of a path; x and y include the origin of the room it was read in.
struct PathPoint {
    float x = 0, y = 0, z = 0;
    float speed = 0;  // units per second
};

class Pathing : public Orvane::Component {
public:
    bool zPath = false;  // also move the object's z
    std::string maskObject;
    int movedObjectId = 0;  // 0 until the mask object is found
    std::deque<PathPoint> points;
    float speedModifier = 1;
    int segment = 0;     // index of the point the current segment starts at
    float progress = 0;  // distance along the current segment
    bool finished = false;
    bool waiting = true;
    bool shown = false;
    float fraction = 0;  // of the current segment covered, at most 1; read by followers
    std::string followPath;
    int followedId = 0;  // object whose Pathing this one follows, 0 for none

    std::string Name() const override { return "Pathing"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void Draw() override;
    // Activate starts the path.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // The first point; the origin for an empty path.
    Orvane::Point FirstPoint() const;
    // Runs on from that point at the next step (clamped to the path's points).
    void Restart(int segmentIndex);
    // The followed path's Pathing, or none when it has gone.
    const Pathing* Followed() const;

private:
    void ReadPoint(rapidxml::xml_node<>* element);
    // One line for a path with no points or with speeds it cannot run on, which are mended.
    void CheckPoints();
    void Advance();
    float SegmentFraction(const PathPoint& a, const PathPoint& b);

    bool reportedNoSpacial_ = false;
    bool reportedNoSpeed_ = false;
};
