/*
 * Creates each listed gameplay component from its type name and compares Name() with the string
 * asked for; the caller owns the result, so a unique_ptr deletes it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/ComponentFactory.h"

namespace gameplay_test {
namespace {

TEST(GameplayFactoryRows, EveryGameplayKindIsMadeByItsName) {
    for (const char* type :
         {"Controller", "Glimmet", "AutoFire", "Player", "TempInput", "Attach", "AimFire",
          "Attractor", "Attracted", "BlackHole", "TimedFire", "TriggerFire", "SingleFire"}) {
        std::unique_ptr<Orvane::Component> made(Orvane::CreateComponent(type));
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->Name(), type);
    }
}

}  // namespace
}  // namespace gameplay_test
