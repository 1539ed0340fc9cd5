#pragma once
// The character the user plays. It never walks: an Attractor catches it, a Glimmet throws it
// (StartFlight), and in flight it steers a little (air control) while wind may push it.
// Leaving the room kills it; every Respawn puts it back at its respawn point, where it hangs
// without gravity for the start delay.

#include "core/Component.h"

class Spacial;
class Particles;
namespace Orvane {
class Physical;
class SfxManager;
struct Force;
}  // namespace Orvane

class Player : public Orvane::Component {
public:
    float airControl = 0;  // force per unit of steering input
    float startDelay = 0;  // seconds without gravity after Start and after each respawn
    Orvane::Force* airForce = nullptr;  // owned by the Physical, made on first use
    bool inFlight = false;              // air control and wind act
    bool gravityOnRequest = false;
    bool gravityOffRequest = false;
    bool respawnMoveRequest = true;
    bool roomTransition = false;  // a room advance is under way: leaving the room is no death
    bool atGoal = false;          // held at a Goal: leaving the room is no death
    int flightSequence = 0;
    int respawnSequence = 0;
    Spacial* spacial = nullptr;
    bool vertAirControl = false;  // steering also acts vertically
    float startScaleX = 0, startScaleY = 0;
    float windPower = 0;
    Orvane::Force* windForce = nullptr;  // owned by the Physical, made on first need
    int windDirection = 0;               // 0 none, 1 left, 2 right
    float respawnX = 0, respawnY = 0;    // world position of every respawn
    bool respawnPointSet = false;        // a first checkpoint has set the respawn point
    // The respawn point holds a position (a checkpoint or the room gave one); without one a
    // respawn keeps the current position.
    bool hasRespawnPoint = false;
    bool freeFly = false;
    float emitterSpeedMin = 0, emitterSpeedMax = 0;  // of the "airControl" emitter at Start
    Orvane::SfxManager* sfx = nullptr;
    bool isFree = false;  // leaving the room and room advances are ignored (FreePlayer)
    bool active = true;

    std::string Name() const override { return "Player"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // After a throw: straight flight for airDelay seconds, then gravity and, when allowed,
    // steering and wind.
    void StartFlight(float airDelay, bool allowAirControl);
    void SetActive(bool on);
    // Where the next respawn puts the character (a checkpoint's call).
    void SetRespawnPoint(float x, float y);
    // False when the Player lacks a sibling it needs and does nothing.
    bool Working() const { return !inert_; }

private:
    bool ResolveSiblings();
    void StartRespawnDelay();
    void Steer();
    void ApplyWind();
    void Captured(const Orvane::Message& message);
    void LeftRoom();
    void Respawn();
    void StopBody();
    void SetEmitter(int id, bool on);
    void AimAirControlEmitter(float inputX, float inputY);
    void PlaySound(const char* name);
    void StopSound(const char* name);

    Orvane::Physical* physical_ = nullptr;
    Orvane::Force* gravity_ = nullptr;  // the GravityForce's force
    Particles* particles_ = nullptr;
    bool steers_ = false;  // a TempInput marks the object
    int bodyEmitter_ = 0;
    int airControlEmitter_ = 0;
    bool inert_ = false;
};
