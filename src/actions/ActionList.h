#pragma once
// A room's little scene: an ordered list of actions run every fixed step. Each action waits on
// some lanes and blocks others while it runs; in a step an action runs unless an unfinished
// action before it in the list blocks one of its lanes. Finished actions leave the list, which
// only ever shrinks.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "actions/Action.h"
#include "core/Component.h"
#include "core/MessageManager.h"

class ActionList : public Orvane::Component {
public:
    std::deque<std::unique_ptr<Action>> actions;
    // Lanes blocked for the actions still to be visited in this pass.
    uint32_t blockedLanes = 0;

    std::string Name() const override { return "ActionList"; }
    // Appends one action per child element whose first attribute is a kind word.
    void Read(rapidxml::xml_node<>* element) override;
    // One pass over the list, then the finished actions are destroyed.
    void Update() override;
    // Every remaining action is shut down and destroyed.
    void Shutdown() override;
    // Every action hears every message the list hears, whether it runs yet or not.
    void HandleMessage(const Orvane::Message& message) override;

    // Subscribes the list to broadcasts of that type, once however many actions ask.
    void SubscribeTo(Orvane::MessageType type);

private:
    std::vector<Orvane::MessageType> subscribed_;
};

// A new action of that exact kind word, or none.
std::unique_ptr<Action> CreateAction(const std::string& kind);
