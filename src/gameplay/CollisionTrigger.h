#pragma once
// Turns a touch into Trigger messages: when an object of the chosen kind (the player, the
// companion or the finale hero) touches its object, it sends its message text to each object
// of its target list in order. This is how a room arms its goal, turns wind on and off or
// switches the companion's modes.

#include <string>
#include <vector>

#include "core/Component.h"

class CollisionTrigger : public Orvane::Component {
public:
    std::string target;          // object names separated by ","; empty: the own object
    std::vector<int> targetIds;  // 0 for a name not found
    std::string message;         // the text of the Trigger messages
    bool active = true;
    std::string collidesWith = "player";  // "player", "comp" or "heroReturn"
    bool deactivateAfterUse = false;      // fire only once

    std::string Name() const override { return "CollisionTrigger"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Whether the object is of the kind that sets the trigger off.
    bool Wanted(const Orvane::Object& object) const;

private:
    void Fire();
};
