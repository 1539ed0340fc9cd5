/*
 * Maps the type name of a component to the function that builds it. CreateComponent looks the name
 * up through FindComponentKind in one constant table and calls the row's maker, if it has one. The
 * table needs a row for each of its kComponentKindCount entries, as one left out would have a null
 * type, which a std::string cannot be compared with.
 */
#include "engine/ComponentFactory.h"

namespace Orvane {

// In the order type names are compared. One row per line: a task that builds a kind puts its
// maker in place of nullptr.
// clang-format off
const ComponentKind kComponentTable[kComponentKindCount] = {
    {"Spacial", MakeSpacial},
    {"Visual", MakeVisual},
    {"Physical", MakePhysical},
    {"Controller", nullptr},
    {"Text", MakeText},
    {"ActionList", nullptr},
    {"Camera", MakeCamera},
    {"Glimmet", nullptr},
    {"AutoFire", nullptr},
    {"Player", nullptr},
    {"GravityForce", MakeGravityForce},
    {"TempInput", nullptr},
    {"Attach", nullptr},
    {"Parallax", nullptr},
    {"Animation", MakeAnimation},
    {"Presenter", nullptr},
    {"AimFire", nullptr},
    {"ImageAttachList", MakeImageAttachList},
    {"Attractor", nullptr},
    {"Attracted", nullptr},
    {"BlackHole", nullptr},
    {"FCompanion", nullptr},
    {"Pathing", nullptr},
    {"Moving", nullptr},
    {"LightBeam", nullptr},
    {"Goal", nullptr},
    {"Menu", nullptr},
    {"Particles", MakeParticles},
    {"SplashScreen", nullptr},
    {"LitObject", nullptr},
    {"Hover", nullptr},
    {"StartGame", nullptr},
    {"Flocking", nullptr},
    {"ResolutionMenu", nullptr},
    {"TimedFire", nullptr},
    {"CompanionBH", nullptr},
    {"TriggerFire", nullptr},
    {"AutoRotate", nullptr},
    {"SingleFire", nullptr},
    {"CompanionRace", nullptr},
    {"Activator", nullptr},
    {"CollisionTrigger", nullptr},
    {"Wind", nullptr},
    {"WindParticles", nullptr},
    {"Spawn", nullptr},
    {"EditorDraw", MakeEditorDraw},
    {"Checkpoint", nullptr},
    {"SfxManager", MakeSfxManager},
    {"DampingForce", MakeDampingForce},
    {"MultipartAnimation", MakeMultipartAnimation},
    {"HeatmapViewer", nullptr},
    {"StartMenu", nullptr},
    {"BHKiller", nullptr},
    {"CompGate", nullptr},
    {"FinalePlayer", nullptr},
    {"Daylight", nullptr},
    {"BHVictim", nullptr},
    {"FloatUp", nullptr},
    {"FlowerOpening", nullptr},
    {"Follow", nullptr},
    {"SkewObjects", nullptr},
    {"RotateImageAttach", MakeRotateImageAttach},
    {"DumbParallax", nullptr},
};
// clang-format on

const ComponentKind* FindComponentKind(const std::string& type) {
    // The match is exact, case included, and the first row wins. The result points into the
    // constant table, so it stays valid and nobody frees it.
    for (const ComponentKind& kind : kComponentTable) {
        if (type == kind.type) return &kind;
    }
    return nullptr;
}

// Null has two causes here: an unknown name, or a row without a maker. "Player" has a row yet
// gives null, while "Spacial" calls MakeSpacial; FindComponentKind tells the two causes apart.
Component* CreateComponent(const std::string& type) {
    const ComponentKind* kind = FindComponentKind(type);
    return kind && kind->make ? kind->make() : nullptr;
}

}  // namespace Orvane
