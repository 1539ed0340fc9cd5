#pragma once
// The launcher: holds whatever the object's Attractor caught (of its target kind) and throws
// it onward when a fire component on the object calls Launch. Its image is lit from the side
// of the object named by its target.

#include <string>

#include "core/Component.h"

class Spacial;
class Visual;
class Particles;
namespace Orvane {
class SfxManager;
}

class Glimmet : public Orvane::Component {
public:
    float launchSpeed = 0;  // speed per unit of direction given to the holder
    float airDelay = 0;     // seconds of straight flight after a throw
    int holder = 0;         // id of the carrier held, 0 for none
    std::string target;     // "player" or "companionBH"; also what the light points at
    bool addMoveVelocity = false;
    bool airControl = true;  // the thrown player may steer
    int launchSequence = 0;  // ends the "launch" burst
    bool burstEndDue = false;
    float launchPartDelay = 0.3f;  // seconds the "launch" emitter stays on after a throw
    Orvane::SfxManager* sfx = nullptr;

    std::string Name() const override { return "Glimmet"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Throws the holder along the direction (a unit vector, or (0, 0) to drop it).
    void Launch(float directionX, float directionY);
    // The launch angle logged for a throw: counterclockwise degrees from +x with y up; a drop
    // counts as straight down.
    static int LaunchAngle(float directionX, float directionY);

private:
    void Caught(const Orvane::Message& message);
    void TurnLight();
    void StartBurst();
    void LogLaunch(float directionX, float directionY);

    Spacial* spacial_ = nullptr;
    Visual* visual_ = nullptr;
    Particles* particles_ = nullptr;
    int launchEmitter_ = 0;
    int lightTarget_ = 0;  // id of the object the light last pointed at
};
