#pragma once
// Carries the object back and forth between `start` and `end` for ever, each trip a leg with
// a short ease-in, a linear middle and a short ease-out. The motion starts at once, after
// `startDelay`, or when a carrier first attaches to the Glimmet on the object
// (`waitUntilAttach`); a death sends the object home to start over. A checkpoint's time
// shortens the delay of later restarts or, when it exceeds the delay, makes them skip ahead
// along the back-and-forth path, so the moving objects of a room keep their timing relative to
// the checkpoint. The velocity of the last step is what a Glimmet on the object adds to a
// throw.

#include "core/Component.h"
#include "core/VectorMath.h"

class Spacial;
namespace Orvane {
class Sequence;
}

class Moving : public Orvane::Component {
public:
    Orvane::Point home;   // working position at Start; where a death sends the object
    Orvane::Point start;  // x and y include the room origin
    Orvane::Point end;
    Orvane::Point current;   // what the legs animate; copied into the Spacial every step
    Orvane::Point previous;  // current of the step before, for the velocity
    float moveSpeed = 0;     // units per second
    Spacial* spacial = nullptr;
    bool moveToEndDue = false;    // the next step starts the legs to the end and back
    bool fastForwardDue = false;  // the next MoveTo skips ahead by fastForwardTime
    int motionSequence = 0;
    float accelTime = 0.2f;              // read, but the ramps do not depend on it
    float velocityX = 0, velocityY = 0;  // of the last step, units per second
    bool waitUntilAttach = false;
    bool started = false;
    float moveTime = 0;  // seconds of a whole start-to-end leg; overrides moveSpeed when > 0
    float fastForwardTime = 0;
    float startDelay = 0;  // rewritten by checkpoint times
    bool startDue = false;
    int delaySequence = 0;
    float configuredStartDelay = 0;  // as read; checkpoint times count from it

    std::string Name() const override { return "Moving"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Begins the cycle from wherever the current point is.
    void StartMotion();
    // Replaces the motion by the legs to that point (and, for the end point, back).
    void MoveTo(const Orvane::Point& target);

private:
    void AddLeg(Orvane::Sequence& sequence, const Orvane::Point& from, const Orvane::Point& to);
    void SkipAhead(Orvane::Point& target);
    void StartDelayOrMotion();
    float Span() const;
    float LegTime(float length) const;

    bool inert_ = false;
};
