#pragma once
// The component kinds of physics (bodies and forces): their makers, and the registration that fills
// them into the component table, after those of the areas below.

#include "core/ComponentFactory.h"

namespace Orvane {

// Also registers the kinds of every area below this one; registering twice changes nothing.
void RegisterPhysicsComponents();

Component* MakePhysical();
Component* MakeGravityForce();
Component* MakeDampingForce();

}  // namespace Orvane
