// Once every area has registered its kinds, as the game's start-up does, each row of the
// component table is built and makes a component of its own name.
#include <gtest/gtest.h>

#include <memory>

#include "core/ComponentFactory.h"
#include "editor/EditorComponents.h"

TEST(ComponentKinds, EveryRowIsBuiltOnceAllAreasRegister) {
    Orvane::RegisterEditorComponents();
    for (const Orvane::ComponentKind& kind : Orvane::gComponentTable) {
        ASSERT_NE(kind.make, nullptr) << kind.type;
        std::unique_ptr<Orvane::Component> component(kind.make());
        ASSERT_NE(component, nullptr) << kind.type;
        EXPECT_EQ(component->Name(), kind.type);
        EXPECT_EQ(component->owner, nullptr);
    }
}
