#include "engine/ComponentFactory.h"

namespace Orvane {

// In the order type names are compared. One row per line: a task that builds a kind puts its
// maker in place of nullptr.
// clang-format off
const ComponentKind kComponentTable[kComponentKindCount] = {
    {"Spacial", MakeSpacial},
    {"Visual", MakeVisual},
    {"Physical", MakePhysical},
    {"Controller", MakeController},
    {"Text", MakeText},
    {"ActionList", MakeActionList},
    {"Camera", MakeCamera},
    {"Glimmet", MakeGlimmet},
    {"AutoFire", MakeAutoFire},
    {"Player", MakePlayer},
    {"GravityForce", MakeGravityForce},
    {"TempInput", MakeTempInput},
    {"Attach", MakeAttach},
    {"Parallax", MakeParallax},
    {"Animation", MakeAnimation},
    {"Presenter", MakePresenter},
    {"AimFire", MakeAimFire},
    {"ImageAttachList", MakeImageAttachList},
    {"Attractor", MakeAttractor},
    {"Attracted", MakeAttracted},
    {"BlackHole", MakeBlackHole},
    {"FCompanion", MakeFCompanion},
    {"Pathing", MakePathing},
    {"Moving", MakeMoving},
    {"LightBeam", MakeLightBeam},
    {"Goal", MakeGoal},
    {"Menu", MakeMenu},
    {"Particles", MakeParticles},
    {"SplashScreen", MakeSplashScreen},
    {"LitObject", MakeLitObject},
    {"Hover", MakeHover},
    {"StartGame", MakeStartGame},
    {"Flocking", MakeFlocking},
    {"ResolutionMenu", MakeResolutionMenu},
    {"TimedFire", MakeTimedFire},
    {"CompanionBH", MakeCompanionBH},
    {"TriggerFire", MakeTriggerFire},
    {"AutoRotate", MakeAutoRotate},
    {"SingleFire", MakeSingleFire},
    {"CompanionRace", MakeCompanionRace},
    {"Activator", MakeActivator},
    {"CollisionTrigger", MakeCollisionTrigger},
    {"Wind", MakeWind},
    {"WindParticles", MakeWindParticles},
    {"Spawn", MakeSpawn},
    {"EditorDraw", MakeEditorDraw},
    {"Checkpoint", MakeCheckpoint},
    {"SfxManager", MakeSfxManager},
    {"DampingForce", MakeDampingForce},
    {"MultipartAnimation", MakeMultipartAnimation},
    {"HeatmapViewer", MakeHeatmapViewer},
    {"StartMenu", MakeStartMenu},
    {"BHKiller", MakeBHKiller},
    {"CompGate", MakeCompGate},
    {"FinalePlayer", MakeFinalePlayer},
    {"Daylight", MakeDaylight},
    {"BHVictim", MakeBHVictim},
    {"FloatUp", MakeFloatUp},
    {"FlowerOpening", MakeFlowerOpening},
    {"Follow", MakeFollow},
    {"SkewObjects", MakeSkewObjects},
    {"RotateImageAttach", MakeRotateImageAttach},
    {"DumbParallax", MakeDumbParallax},
};
// clang-format on

const ComponentKind* FindComponentKind(const std::string& type) {
    for (const ComponentKind& kind : kComponentTable) {
        if (type == kind.type) return &kind;
    }
    return nullptr;
}

Component* CreateComponent(const std::string& type) {
    const ComponentKind* kind = FindComponentKind(type);
    return kind && kind->make ? kind->make() : nullptr;
}

}  // namespace Orvane
