/*
 * Registers the audio kinds first, then maps each physics component name to the function that
 * makes it.
 */
#include "physics/PhysicsComponents.h"

#include "audio/AudioComponents.h"

namespace Orvane {

void RegisterPhysicsComponents() {
    RegisterAudioComponents();
    SetComponentMakers({
        {"Physical", MakePhysical},
        {"GravityForce", MakeGravityForce},
        {"DampingForce", MakeDampingForce},
    });
}

}  // namespace Orvane
