/*
 * Finds component kinds by type name and creates components through the maker stored in each row.
 * The names are fixed in the table, while SetComponentMakers fills in makers at start-up. The
 * table has no lock, so the makers must be in place before another thread starts creating
 * components.
 */
#include "core/ComponentFactory.h"

#include <cstdio>

namespace Orvane {

// In the order type names are compared, one row per line. The areas above this one fill in the
// makers of their kinds at start-up.
// clang-format off
ComponentKind gComponentTable[kComponentKindCount] = {
    {"Spacial", MakeSpacial},
    {"Visual", nullptr},
    {"Physical", nullptr},
    {"Controller", nullptr},
    {"Text", nullptr},
    {"ActionList", nullptr},
    {"Camera", nullptr},
    {"Glimmet", nullptr},
    {"AutoFire", nullptr},
    {"Player", nullptr},
    {"GravityForce", nullptr},
    {"TempInput", nullptr},
    {"Attach", nullptr},
    {"Parallax", nullptr},
    {"Animation", nullptr},
    {"Presenter", nullptr},
    {"AimFire", nullptr},
    {"ImageAttachList", nullptr},
    {"Attractor", nullptr},
    {"Attracted", nullptr},
    {"BlackHole", nullptr},
    {"FCompanion", nullptr},
    {"Pathing", nullptr},
    {"Moving", nullptr},
    {"LightBeam", nullptr},
    {"Goal", nullptr},
    {"Menu", nullptr},
    {"Particles", nullptr},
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
    {"EditorDraw", nullptr},
    {"Checkpoint", nullptr},
    {"SfxManager", nullptr},
    {"DampingForce", nullptr},
    {"MultipartAnimation", nullptr},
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
    {"RotateImageAttach", nullptr},
    {"DumbParallax", nullptr},
};
// clang-format on

namespace {

// Compares names in table order and matches case exactly, so "goal" does not find "Goal". Every
// row needs a name: if kComponentKindCount were larger than the list, the extra rows would hold a
// null type, which a string must not be compared with.
ComponentKind* RowOf(const std::string& type) {
    for (ComponentKind& kind : gComponentTable) {
        if (type == kind.type) return &kind;
    }
    return nullptr;
}

}  // namespace

// Returned as const, so callers can look at a row while changes to makers go through
// SetComponentMakers.
const ComponentKind* FindComponentKind(const std::string& type) {
    return RowOf(type);
}

// An unknown name and a row without a maker both give null, so callers must check the result.
Component* CreateComponent(const std::string& type) {
    const ComponentKind* kind = FindComponentKind(type);
    return kind && kind->make ? kind->make() : nullptr;
}

// A later call for the same kind replaces its maker, and a null maker switches the kind off again.
// An unknown name does not stop the remaining kinds from being set.
void SetComponentMakers(std::initializer_list<ComponentKind> kinds) {
    for (const ComponentKind& kind : kinds) {
        ComponentKind* row = RowOf(kind.type);
        if (!row) {
            std::fprintf(stderr, "component factory: no row for the kind \"%s\"\n", kind.type);
            continue;
        }
        row->make = kind.make;
    }
}

}  // namespace Orvane
