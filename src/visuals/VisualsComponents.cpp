/*
 * Ties the component names to the functions that make them, registering the physics components
 * first, so one call covers both sets.
 */
#include "visuals/VisualsComponents.h"

#include "physics/PhysicsComponents.h"

namespace Orvane {

void RegisterVisualsComponents() {
    RegisterPhysicsComponents();
    // For Visual and Text the string equals what their Name() returns.
    SetComponentMakers({
        {"Visual", MakeVisual},
        {"Text", MakeText},
        {"Camera", MakeCamera},
        {"Parallax", MakeParallax},
        {"Animation", MakeAnimation},
        {"ImageAttachList", MakeImageAttachList},
        {"LightBeam", MakeLightBeam},
        {"Particles", MakeParticles},
        {"LitObject", MakeLitObject},
        {"EditorDraw", MakeEditorDraw},
        {"MultipartAnimation", MakeMultipartAnimation},
        {"Daylight", MakeDaylight},
        {"RotateImageAttach", MakeRotateImageAttach},
        {"DumbParallax", MakeDumbParallax},
    });
}

}  // namespace Orvane
