#pragma once
// Moves a group of bodies around a parent object with steering forces. The parent's Flocking
// lists the members (`childObj`); each member's Flocking names the parent (`parentObj`). Every
// step a member swaps its steering force for a new one: a strong pull toward the parent when it
// is far on both axes, a spread term from the other members and two small drift terms from
// their mean position, each axis clamped to `maxSpeed`. A member that strays past `leashDist`
// on either axis is put on a straight course back to the parent.

#include <limits>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/VectorMath.h"

namespace Orvane {
class Physical;
struct Force;
}  // namespace Orvane
class Spacial;

class Flocking : public Orvane::Component {
public:
    bool isMember = false;  // set by the parent's Start
    float flockDist = 100;
    float maxSpeed = 0;
    float leashDist = 0;
    std::string parentName = "INVALID";  // "INVALID": no parent
    int parentId = 0;                    // 0: none
    std::vector<std::string> memberNames;
    std::vector<int> memberIds;              // found at Start; 0 for a name not found
    Orvane::Force* steeringForce = nullptr;  // owned by the Physical

    std::string Name() const override { return "Flocking"; }
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Start() override;

private:
    // The steering terms, inside Update (which takes this step's places of the parent's list).
    Orvane::Point AlignSteer() const;
    Orvane::Point SeparateSteer() const;
    Orvane::Point CohereSteer() const;
    Orvane::Point ParentSteer() const;
    void ClampSpeed(Orvane::Point& v) const;

    // Where the members of a parent's list are, taken once per step for all of them.
    struct Place {
        int id = 0;
        float x = 0, y = 0;                    // working
        float committedX = 0, committedY = 0;  // committed
    };
    const std::vector<Place>& MemberPlaces(int askingId);
    const Flocking* ParentFlock() const;
    bool Resolve();

    Spacial* spacial_ = nullptr;
    Orvane::Physical* physical_ = nullptr;
    Spacial* parentSpacial_ = nullptr;           // this step's
    Flocking* parentFlock_ = nullptr;            // this step's
    const std::vector<Place>* flock_ = nullptr;  // this step's places of the parent's list
    bool hasMaxSpeed_ = false, hasLeash_ = false;
    bool inert_ = false;

    // Parent side. Members update in ascending id order, so an asker whose id is not above the
    // last one's begins a new step and the places are taken again; before the first asker no
    // id is above, so the first step takes them too.
    std::vector<Place> places_;
    int lastAskingId_ = std::numeric_limits<int>::max();
};
