#pragma once
// Base of every component kind. All behaviour of an object lives in its components.

#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Orvane {

class Object;
struct Message;

class Component {
public:
    Object* owner = nullptr;  // set when the component is added to an object

    virtual ~Component() = default;

    // The class name, exactly the type name used in XML and in look-ups.
    virtual std::string Name() const = 0;
    // Defaults; called once when the component is added, before Read (loader thread).
    virtual void Reset() {}
    // Settings from the component element (loader thread).
    virtual void Read(rapidxml::xml_node<>* /*element*/) {}
    // Once per fixed step while the object is not held by the pause level.
    virtual void Update() {}
    // Stop sequences and release resources; called just before destruction.
    virtual void Shutdown() {}
    // Once per displayed frame.
    virtual void Draw() {}
    virtual void HandleMessage(const Message& /*message*/) {}
    // Once, when the object enters the live list and every object of its room exists.
    virtual void Start() {}
};

}  // namespace Orvane
