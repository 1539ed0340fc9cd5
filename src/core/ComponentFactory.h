#pragma once
// The component factory: type names in the order they are compared, with a maker for each
// kind that is built. A row without a maker is skipped like an unknown name.

#include <string>

#include "engine/Component.h"

namespace Orvane {

using ComponentMaker = Component* (*)();

struct ComponentKind {
    const char* type;
    ComponentMaker make;
};

constexpr int kComponentKindCount = 63;
extern const ComponentKind kComponentTable[kComponentKindCount];

// The row of that exact type name, or null.
const ComponentKind* FindComponentKind(const std::string& type);
// A new component of that type, or null when the name is unknown or the kind is not built.
Component* CreateComponent(const std::string& type);

// One maker per kind, defined beside its class (`return new Visual;`); a row names its maker
// once the kind is built.
Component* MakeSpacial();
Component* MakeVisual();
Component* MakePhysical();
Component* MakeController();
Component* MakeText();
Component* MakeActionList();
Component* MakeCamera();
Component* MakeGlimmet();
Component* MakeAutoFire();
Component* MakePlayer();
Component* MakeGravityForce();
Component* MakeTempInput();
Component* MakeAttach();
Component* MakeParallax();
Component* MakeAnimation();
Component* MakePresenter();
Component* MakeAimFire();
Component* MakeImageAttachList();
Component* MakeAttractor();
Component* MakeAttracted();
Component* MakeBlackHole();
Component* MakeFCompanion();
Component* MakePathing();
Component* MakeMoving();
Component* MakeLightBeam();
Component* MakeGoal();
Component* MakeMenu();
Component* MakeParticles();
Component* MakeSplashScreen();
Component* MakeLitObject();
Component* MakeHover();
Component* MakeStartGame();
Component* MakeFlocking();
Component* MakeResolutionMenu();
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
Component* MakeEditorDraw();
Component* MakeCheckpoint();
Component* MakeSfxManager();
Component* MakeDampingForce();
Component* MakeMultipartAnimation();
Component* MakeHeatmapViewer();
Component* MakeStartMenu();
Component* MakeBHKiller();
Component* MakeCompGate();
Component* MakeFinalePlayer();
Component* MakeDaylight();
Component* MakeBHVictim();
Component* MakeFloatUp();
Component* MakeFlowerOpening();
Component* MakeFollow();
Component* MakeSkewObjects();
Component* MakeRotateImageAttach();
Component* MakeDumbParallax();

}  // namespace Orvane
