#pragma once
// The companion that travels with the player (the object "companionBH"). Glimmets catch and
// throw it like the player, black holes swallow it, checkpoints move its respawn point, and a
// death puts it back there. Its gravity is off while it is held and for the player's start
// delay after each (re)spawn; its "body" emitter shows while it flies. Left behind
// (Deactivate), it stays put after deaths, the music fades out and the room's killer grows.

#include "core/Component.h"
#include "gameplay/CompanionLinks.h"

class Spacial;
class Particles;
namespace Orvane {
class Physical;
struct Force;
}  // namespace Orvane

class CompanionBH : public Orvane::Component, public CompanionRespawnTarget {
public:
    Spacial* spacial = nullptr;
    int respawnSequence = 0;  // pending gravity-on after a (re)spawn, 0 for none
    float respawnDelay = -1;  // the player's start delay, taken at Start
    bool gravityOnDue = false;
    bool placementDue = true;  // the next Update writes the respawn point into the Spacial
    int flightSequence = 0;    // pending gravity-on after a throw, 0 for none
    float initialScaleX = 0, initialScaleY = 0;
    float respawnX = 0, respawnY = 0;  // world position of every respawn
    bool respawnOnReset = true;        // a death puts the companion back

    std::string Name() const override { return "CompanionBH"; }
    void Reset() override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // A Glimmet threw it: gravity returns after that many seconds.
    void StartFlight(float seconds);
    // Left behind: no more respawns, the audible music fades to 0, the room's killer starts.
    void Deactivate();
    // Respawning again; the room's killer starts (the music is left as it is).
    void Activate();
    // Where the next respawn puts it (a checkpoint's call).
    void SetRespawnPoint(float x, float y) override;
    // False when a sibling it needs is missing and it does nothing.
    bool Working() const { return !inert_; }

private:
    bool ResolveSiblings();
    void Respawn();
    void StartRespawnDelay();
    void SetGravity(bool on);
    void Stop();
    void SetBodyEmitter(bool on);
    // Starts the object "bhKiller_" + the room's name when it has a BHKiller.
    void StartRoomKiller();

    Orvane::Physical* physical_ = nullptr;
    Orvane::Force* gravity_ = nullptr;  // the GravityForce's force
    Particles* particles_ = nullptr;
    int bodyEmitter_ = 0;
    bool inert_ = false;
};

// A gate the companion must follow the player through: when the player touches it and the
// companion does not within 1 second of scaled time, the companion is left behind.
class CompGate : public Orvane::Component {
public:
    bool playerPassed = false;
    bool companionPassed = false;
    float timer = 1;  // seconds left for the companion
    bool timerRunning = false;

    std::string Name() const override { return "CompGate"; }
    void Reset() override;
    void Update() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    void TimeOut();

    bool reported_ = false;
};
