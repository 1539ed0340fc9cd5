#pragma once
// The racing companion (the object "zibbet"). It runs along the path of the object
// "zibbetPath"; at its end it hovers with its Attractor on, and when that catches the player it
// carries it to the right, removes the path and arms the room's goal ("goal-" + the room name
// with dashes for underscores). A "dodge" trigger sends it off (it goes after leaving the room
// twice); "catch" makes a capture only hold, and a release then pushes it back and glides it
// to the path's first point to run the path again. A death restarts the path at the race node
// the last checkpoint gave.

#include "core/Component.h"
#include "core/VectorMath.h"
#include "gameplay/CompanionLinks.h"

class Attractor;
class Hover;
class Pathing;
class Spacial;
namespace Orvane {
class Physical;
struct Force;
}  // namespace Orvane

class CompanionRace : public Orvane::Component, public RaceNodeTarget {
public:
    Attractor* attractor = nullptr;
    Orvane::Force* carryForce = nullptr;  // owned by the Physical, made by the first carry
    float carrySpeed = 300;
    bool returning = false;  // a push-back is slowing the companion down
    int returnSequence = 0;  // the glide back to the path, 0 for none
    // The object of the path, kept by id: a carry deletes it.
    int pathId = 0;
    Orvane::Physical* physical = nullptr;
    bool restartDue = false;
    Orvane::Point glidePoint;  // animated by the glide back
    Spacial* spacial = nullptr;
    bool gliding = false;  // the Spacial follows the glide point
    int raceNode = 0;      // path segment a death restarts from
    bool dodged = false;
    bool leftOnce = false;  // after a dodge, the room bounds were left once
    bool roomCheckDue = true;
    bool ready = true;  // a capture starts a carry
    float firstCarrySpeed = 300;
    float currentSpeed = 300;  // of the last carry; the push-back uses it

    std::string Name() const override { return "CompanionRace"; }
    void Reset() override;
    // "carrySpeed", "firstCarrySpeed".
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Pushes to the right at that speed, deletes the path's object and arms the room's goal.
    void CarryToGoal(float speed);
    void SetRaceNode(int node) override { raceNode = node; }
    // The Pathing of the path object while it is live, or none.
    Pathing* Path() const;
    // "goal-" + the room name with every "_" turned into "-".
    static std::string GoalName(const std::string& roomName);

private:
    bool ResolveSiblings();
    Hover* FindHover() const;
    void SetAttractor(bool on);
    void StartGlideBack();
    void FindPath();

    bool inert_ = false;
};
