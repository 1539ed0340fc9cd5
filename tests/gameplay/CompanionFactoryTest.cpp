/*
 * Asks the component factory for one component per listed type name and checks that it exists and
 * reports that same name, so a missing or misnamed row fails here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/ComponentFactory.h"

namespace gameplay_test {
namespace {

TEST(CompanionFactoryRows, CompanionsKillersTheFinaleAndTheFlowerAreMadeByTheirNames) {
    for (const char* type : {"CompanionBH", "CompGate", "CompanionRace", "BHKiller", "BHVictim",
                             "FCompanion", "FinalePlayer", "FlowerOpening"}) {
        std::unique_ptr<Orvane::Component> made(Orvane::CreateComponent(type));
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->Name(), type);
    }
}

}  // namespace
}  // namespace gameplay_test
