/*
 * Ties the component name "SfxManager" to its maker function.
 */
#include "audio/AudioComponents.h"

namespace Orvane {

void RegisterAudioComponents() {
    SetComponentMakers({
        {"SfxManager", MakeSfxManager},
    });
}

}  // namespace Orvane
