#pragma once
// The component kinds of gameplay (the game's own behaviours): their makers, and the registration
// that fills them into the component table, after those of the areas below.

#include "core/ComponentFactory.h"

namespace Orvane {

// Also registers the kinds of every area below this one; registering twice changes nothing.
void RegisterGameplayComponents();

Component* MakeController();
Component* MakeGlimmet();
Component* MakeAutoFire();
Component* MakePlayer();
Component* MakeTempInput();
Component* MakeAttach();
Component* MakePresenter();
Component* MakeAimFire();
Component* MakeAttractor();
Component* MakeAttracted();
Component* MakeBlackHole();
Component* MakeFCompanion();
Component* MakePathing();
Component* MakeMoving();
Component* MakeGoal();
Component* MakeHover();
Component* MakeFlocking();
Component* MakeTimedFire();
Component* MakeCompanionBH();
Component* MakeTriggerFire();
Component* MakeAutoRotate();
Component* MakeSingleFire();
Component* MakeCompanionRace();
Component* MakeActivator();
Component* MakeCollisionTrigger();
Component* MakeWind();
Component* MakeWindParticles();
Component* MakeSpawn();
Component* MakeCheckpoint();
Component* MakeBHKiller();
Component* MakeCompGate();
Component* MakeFinalePlayer();
Component* MakeBHVictim();
Component* MakeFloatUp();
Component* MakeFlowerOpening();
Component* MakeFollow();
Component* MakeSkewObjects();

}  // namespace Orvane
