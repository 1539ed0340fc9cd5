#pragma once
// Small services the gameplay components share: sibling look-ups that report what is missing,
// posts that never turn into a broadcast by accident, and the fire keys.

#include <string>

#include "core/Component.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"

class Spacial;

namespace Orvane {

class Force;
class Physical;
class Sequence;

// Kept for callers not yet moved to FindLive, which it is.
inline Object* LiveObject(int id) {
    return FindLive(id);
}

// The component's own object's sibling of that class, or none.
template <class T>
T* SiblingOf(const Component& component, const char* type) {
    return component.owner ? component.owner->GetComponentAs<T>(type) : nullptr;
}

// One line on stderr: the component on that object lacks the sibling and does nothing.
void ReportMissingSibling(const Component& component, const std::string& sibling);
// The siblings of a body that flies under gravity: its Spacial, its Physical and the force of its
// GravityForce. False, with the first one missing reported, when any is missing.
bool ResolveFlyingBody(const Component& component, Spacial*& spacial, Physical*& physical,
                       Force*& gravity);
// One line on stderr about the component on its object.
void ReportProblem(const Component& component, const std::string& what);

// A targeted post from the component; skipped when the target is none (a targeted message
// must never become a broadcast).
void PostTo(Component* from, MessageType type, Object* target, const std::string& text = "");
// The same, posted from an object with no sender component.
void PostFromObjectTo(Object* from, MessageType type, Object* target, const std::string& text = "");
// A broadcast from the component.
void Broadcast(Component* from, MessageType type, const std::string& text = "");

// Registers the sequence and returns its id (0 when there is no sequencer).
int RegisterSequence(Sequence* sequence);
// Removes the sequence when the id is not 0 and zeroes the id.
void RemoveSequence(int& id);

// Return, or pad button A, went down this step.
bool FirePressed();

// The object's rotation as a direction (cos, sin), from its Spacial's working rotation; (1, 0)
// when the object has no Spacial.
void RotationDirection(const Object& object, float& x, float& y);

}  // namespace Orvane
