/*
 * Builds each listed motion component from its type string and checks its name; a null result ends
 * the test, because the next check dereferences the pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Component.h"
#include "core/ComponentFactory.h"

namespace {

TEST(MotionFactory, EveryMotionKindIsBuiltUnderItsName) {
    for (const char* type : {"Follow", "Hover", "FloatUp", "Moving", "Pathing", "Flocking", "Wind",
                             "WindParticles", "SkewObjects", "Spawn", "Presenter"}) {
        std::unique_ptr<Orvane::Component> c(Orvane::CreateComponent(type));
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(c->Name(), type);
    }
}

}  // namespace
