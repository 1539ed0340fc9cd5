#pragma once
// One step of a room's script. An action belongs to an ActionList, which runs it every fixed
// step unless an unfinished action before it blocks one of the lanes it waits on. Actions keep
// no pointers to other objects or their components between steps: they hold names or object
// ids and look them up again when they use them, so an object that goes away is simply not
// found.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "core/Object.h"
#include "core/ObjectLookup.h"

namespace Orvane {
struct Message;
}  // namespace Orvane

class ActionList;

class Action {
public:
    ActionList* list = nullptr;  // the owner; set before Reset
    uint32_t blocks = 0;         // lanes held up while this action runs
    uint32_t lanes = 0;          // lanes this action waits on
    bool done = false;           // the list destroys the action at the end of the pass

    Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    virtual ~Action() = default;

    // The kind word (ActivateObject answers "Activate").
    virtual std::string Name() const = 0;
    // The kind's defaults.
    virtual void Reset() {}
    // "lanes" and "blocks", then the kind's own keys through ReadProperty.
    void Read(rapidxml::xml_node<>* element);
    // One step of work; a kind that is not done afterwards calls Block.
    virtual void Update() = 0;
    // Stops what the action started. Not called for an action that finished.
    virtual void Shutdown() {}
    virtual void HandleMessage(const Orvane::Message& /*message*/) {}
    // False when the data asks for something the action cannot do; the list then drops it.
    virtual bool Usable() const { return true; }

protected:
    // A property with content; key is its first attribute's value.
    virtual void ReadProperty(const std::string& /*key*/, rapidxml::xml_node<>* /*property*/) {}
    // Holds this step's later actions on the blocked lanes.
    void Block();
    // The list's own object (null only for an action outside a list).
    Orvane::Object* ListObject() const;
    // "object "name"" of the list's object, for messages.
    std::string Where() const;
};

// Sets bit (n AND 31) for the number n of every child node (elements and text alike).
void ReadLaneList(const rapidxml::xml_node<>* property, uint32_t& mask);

// The component of that class on the live object of that name, or none.
template <class T>
T* NamedComponent(const std::string& name, const char* type) {
    return Orvane::ComponentOf<T>(Orvane::FindLiveNamed(name), type);
}
