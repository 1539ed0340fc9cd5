/*
 * Keeps an object's components in call order and forwards updates, drawing, starts and messages to
 * them one after another. AddComponent takes ownership and links the component back to its owner;
 * DestroyComponents, which the destructor also runs, takes them down from last to first. Look-up
 * is a linear search by class name.
 */
#include "core/Object.h"

#include "core/MessageManager.h"

namespace Orvane {

Object::~Object() {
    DestroyComponents();
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* added = component.get();
    components.push_back(std::move(component));
    // Set before Reset, so that Reset can already reach its object and its siblings.
    added->owner = this;
    added->Reset();
    return added;
}

Component* Object::AddComponent(Component* component) {
    return AddComponent(std::unique_ptr<Component>(component));
}

Component* Object::GetComponent(const std::string& type) const {
    for (const auto& component : components) {
        if (component->Name() == type) return component.get();
    }
    return nullptr;
}

// Index loops: a component may add a sibling while it is called.
void Object::Update() {
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->Update();
}

void Object::Draw() {
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->Draw();
}

void Object::Start() {
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->Start();
}

void Object::HandleMessage(const Message& message) {
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->HandleMessage(message);
}

void Object::DestroyComponents() {
    while (!components.empty()) {
        size_t last = components.size() - 1;
        components[last]->Shutdown();  // still in the list, so siblings can be looked up
        // Held until the end of the pass, so the pointer is still valid for the message manager
        // calls after the list has let go of it.
        std::unique_ptr<Component> component = std::move(components[last]);
        components.erase(components.begin() + static_cast<std::ptrdiff_t>(last));
        if (gMessageManager) {
            gMessageManager->UnsubscribeAll(component.get());
            gMessageManager->ComponentDestroyed(component.get());
        }
    }
}

}  // namespace Orvane
