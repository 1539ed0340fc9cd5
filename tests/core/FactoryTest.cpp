/*
 * Checks the global component table: its names and their order, the lookup by name, and the
 * creation of components through each row's maker. A row may have a null maker, in which case its
 * name is known but creating it returns null. The table is shared by all these tests, so one that
 * registers a maker has to take it out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/ComponentFactory.h"

TEST(ComponentFactory, TableHoldsTheSixtyThreeNamesInOrder) {
    const char* const expected[] = {
        "Spacial",       "Visual",
        "Physical",      "Controller",
        "Text",          "ActionList",
        "Camera",        "Glimmet",
        "AutoFire",      "Player",
        "GravityForce",  "TempInput",
        "Attach",        "Parallax",
        "Animation",     "Presenter",
        "AimFire",       "ImageAttachList",
        "Attractor",     "Attracted",
        "BlackHole",     "FCompanion",
        "Pathing",       "Moving",
        "LightBeam",     "Goal",
        "Menu",          "Particles",
        "SplashScreen",  "LitObject",
        "Hover",         "StartGame",
        "Flocking",      "ResolutionMenu",
        "TimedFire",     "CompanionBH",
        "TriggerFire",   "AutoRotate",
        "SingleFire",    "CompanionRace",
        "Activator",     "CollisionTrigger",
        "Wind",          "WindParticles",
        "Spawn",         "EditorDraw",
        "Checkpoint",    "SfxManager",
        "DampingForce",  "MultipartAnimation",
        "HeatmapViewer", "StartMenu",
        "BHKiller",      "CompGate",
        "FinalePlayer",  "Daylight",
        "BHVictim",      "FloatUp",
        "FlowerOpening", "Follow",
        "SkewObjects",   "RotateImageAttach",
        "DumbParallax",
    };
    // Ties the list to the constant, so the loop below cannot run past expected or leave names
    // unchecked.
    static_assert(sizeof(expected) / sizeof(expected[0]) == Orvane::kComponentKindCount);
    for (int i = 0; i < Orvane::kComponentKindCount; ++i) {
        // The message counts rows from 1, while the table is indexed from 0.
        EXPECT_STREQ(Orvane::gComponentTable[i].type, expected[i]) << "row " << i + 1;
    }
}

TEST(ComponentFactory, EveryBuiltKindIsNamedAsItsRow) {
    for (const Orvane::ComponentKind& kind : Orvane::gComponentTable) {
        if (!kind.make) continue;
        // The maker returns a new component that the caller owns, hence the unique_ptr. It has no
        // owner object until it is attached to one.
        std::unique_ptr<Orvane::Component> component(kind.make());
        ASSERT_NE(component, nullptr) << kind.type;
        EXPECT_EQ(component->Name(), kind.type);
        EXPECT_EQ(component->owner, nullptr);
    }
}

TEST(ComponentFactory, SpacialIsBuilt) {
    std::unique_ptr<Orvane::Component> spacial(Orvane::CreateComponent("Spacial"));
    ASSERT_NE(spacial, nullptr);
    EXPECT_EQ(spacial->Name(), "Spacial");
}

TEST(ComponentFactory, NamesMatchExactly) {
    // Lookup neither folds case nor trims spaces, and an empty name finds nothing.
    for (const char* name : {"spacial", "SPACIAL", " Spacial", "Spacial ", "", "Unknown"}) {
        EXPECT_EQ(Orvane::FindComponentKind(name), nullptr) << name;
        EXPECT_EQ(Orvane::CreateComponent(name), nullptr) << name;
    }
    ASSERT_NE(Orvane::FindComponentKind("DumbParallax"), nullptr);
    // The result points into the table itself, here at the last of 63 rows.
    EXPECT_EQ(Orvane::FindComponentKind("DumbParallax"), &Orvane::gComponentTable[62]);
}

TEST(ComponentFactory, RowsWithoutAMakerCreateNothing) {
    for (const Orvane::ComponentKind& kind : Orvane::gComponentTable) {
        if (kind.make) continue;
        EXPECT_EQ(Orvane::CreateComponent(kind.type), nullptr) << kind.type;
    }
}

namespace {
// Builds a Spacial for the "Visual" row, so its Name() would not match the row's type. Left
// registered, it would fail EveryBuiltKindIsNamedAsItsRow if that test ran later.
Orvane::Component* MakeSpacialAsVisual() {
    return Orvane::MakeSpacial();
}
}  // namespace

TEST(ComponentFactory, AnAreaFillsInItsMakersByName) {
    // The test relies on this row starting without a maker, as it ends by setting it to null.
    ASSERT_EQ(Orvane::CreateComponent("Visual"), nullptr) << "visuals registers it, not the core";
    Orvane::SetComponentMakers(
        {{"Visual", MakeSpacialAsVisual}, {"NoSuchKind", MakeSpacialAsVisual}});
    std::unique_ptr<Orvane::Component> made(Orvane::CreateComponent("Visual"));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(Orvane::FindComponentKind("NoSuchKind"), nullptr) << "a name without a row adds none";
    // A null maker empties the row again but keeps its name.
    Orvane::SetComponentMakers({{"Visual", nullptr}});
    EXPECT_EQ(Orvane::CreateComponent("Visual"), nullptr);
}
