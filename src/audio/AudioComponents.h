#pragma once
// The component kinds of audio (the sound manager): their makers, and the registration that fills
// them into the component table, after those of the areas below.

#include "core/ComponentFactory.h"

namespace Orvane {

// Also registers the kinds of every area below this one; registering twice changes nothing.
void RegisterAudioComponents();

Component* MakeSfxManager();

}  // namespace Orvane
