#pragma once
// A named bag of components with a few bookkeeping fields and no behaviour of its own.

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"

namespace Orvane {

struct Message;

class Object {
public:
    std::vector<std::unique_ptr<Component>> components;  // in call order, one per class name
    std::string name;                                    // may be empty, need not be unique
    bool markedForDeletion = false;  // destroyed by the purge at the end of the fixed step
    int roomGeneration = 0;
    int persist = -1;  // -1: none; else room generations the object outlives its room by
    bool permanent = false;
    int id = 0;  // unique among live objects, from 1; 0 until the loader numbers it
    int pauseLevel = 0;

    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    // Takes ownership, appends, sets the owner and calls Reset. Returns the component.
    Component* AddComponent(std::unique_ptr<Component> component);
    Component* AddComponent(Component* component);

    // The first component whose Name equals type exactly, or null.
    Component* GetComponent(const std::string& type) const;
    template <class T>
    T* GetComponentAs(const std::string& type) const {
        return dynamic_cast<T*>(GetComponent(type));
    }

    void Update();
    void Draw();
    void Start();
    // Delivers the message to every component in order.
    void HandleMessage(const Message& message);

    // Last to first: Shutdown, unsubscribe, destroy. Then the list is empty.
    void DestroyComponents();

    std::string GetName() const { return name; }
};

}  // namespace Orvane
