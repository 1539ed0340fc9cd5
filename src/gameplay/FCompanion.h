#pragma once
// FCompanion: when its room starts and on every room advance it flies in a straight line at a
// constant speed to the first point of the path of the object `pathName`, and broadcasts
// CompanionArrived when its flight time has run out.
// FinalePlayer: marks the hero of the finale; once active, each time its object leaves the
// room's bounds the game advances one room.

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/VectorMath.h"

class Spacial;

class FCompanion : public Orvane::Component {
public:
    std::string pathName;  // the object whose Pathing gives the target
    Spacial* spacial = nullptr;
    int pathObjectId = 0;       // the path object of the last flight
    Orvane::Point flightPoint;  // animated by the flights; where the last one ended
    bool flightDue = false;     // the next Update starts a flight
    float timeLeft = 0;         // seconds of flight left
    float linearSpeed = 1;      // units per second

    std::string Name() const override { return "FCompanion"; }
    void Reset() override;
    // "pathName", "linearSpeed".
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    // Removes the flights still running: they write into this component.
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    void StartFlight();
    void Fly();

    std::vector<int> flights_;  // ids of the flight sequences that may still run
    bool reported_ = false;     // a flight could not start (said once)
};

class FinalePlayer : public Orvane::Component {
public:
    bool active = false;  // set by the finale mode of ChangePlayerMode

    std::string Name() const override { return "FinalePlayer"; }
    void Reset() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;
};
