#pragma once
// The component kinds of visuals (what draws): their makers, and the registration that fills
// them into the component table, after those of the areas below.

#include "core/ComponentFactory.h"

namespace Orvane {

// Also registers the kinds of every area below this one; registering twice changes nothing.
void RegisterVisualsComponents();

Component* MakeVisual();
Component* MakeText();
Component* MakeCamera();
Component* MakeParallax();
Component* MakeAnimation();
Component* MakeImageAttachList();
Component* MakeLightBeam();
Component* MakeParticles();
Component* MakeLitObject();
Component* MakeEditorDraw();
Component* MakeMultipartAnimation();
Component* MakeDaylight();
Component* MakeRotateImageAttach();
Component* MakeDumbParallax();

}  // namespace Orvane
