#pragma once
// Actions that move things: Tween glides an object to a point or onto another object, Rotate
// and Scale turn and size the list's own object over a time, SetRotate turns an object at once
// and TugPlayer pulls the player toward a Glimmet, then throws it there. They write Spacials'
// working transforms, which the Spacials commit at their next update.

#include <string>

#include "actions/Action.h"
#include "core/VectorMath.h"

// Keys "start", "end" (x, y; room coordinates of the room being loaded), "target",
// "tweenToTarget", "tweenType", "duration". Blocks until its sequence has ended.
class Tween : public Action {
public:
    float startX = 0, startY = 0, startZ = 0;
    float endX = 0, endY = 0, endZ = 0;
    float currentX = 0, currentY = 0, currentZ = 0;  // moved by the sequence
    float duration = 0;
    std::string tweenType;
    int easing = 0;
    std::string target;         // empty: the list's own object
    std::string tweenToTarget;  // an object whose position the end follows
    int movedId = 0;            // object ids, found in the first step
    int followedId = 0;
    int sequenceId = 0;
    bool started = false;
    bool finished = false;

    std::string Name() const override { return "Tween"; }
    // The end defaults to the origin of the room being loaded.
    void Reset() override;
    void Update() override;
    void Shutdown() override;

    // "linear", "quadin", ... "cubicinout" as easing numbers 0 to 6; anything else 0.
    static int EasingFromType(const std::string& type);

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;

private:
    bool Begin();
};

// Keys "start", "end" (degrees), "duration". Turns the list's own object linearly.
class Rotate : public Action {
public:
    float start = 0, end = 0;
    float elapsed = 0, duration = 0;

    std::string Name() const override { return "Rotate"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Keys "start", "end" (x, y), "duration". Scales the list's own object linearly.
class Scale : public Action {
public:
    float startX = 1, startY = 1;
    float endX = 1, endY = 1;
    float elapsed = 0, duration = 0;

    std::string Name() const override { return "Scale"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Keys "target", "angle" (degrees). Instant.
class SetRotate : public Action {
public:
    std::string target;
    float angle = 0;

    std::string Name() const override { return "SetRotate"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Keys "firstGlimmet", "tugLength", "tugTime". Pulls the player tugLength toward the Glimmet
// over tugTime, then throws it at the Glimmet at 700 units per second.
class TugPlayer : public Action {
public:
    static constexpr float kThrowSpeed = 700;

    std::string firstGlimmet;
    float tugLength = 10;
    float tugTime = 1;
    int sequenceId = 0;
    bool finished = false;
    Orvane::Point pulled;  // moved by the sequence
    int playerId = 0;      // found in the first step
    bool pulling = false;

    std::string Name() const override { return "TugPlayer"; }
    void Update() override;
    void Shutdown() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;

private:
    bool Begin();
    void Throw();
    float directionX_ = 0, directionY_ = 0;  // toward the Glimmet when the pull began
};
