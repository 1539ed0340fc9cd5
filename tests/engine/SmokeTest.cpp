/*
 * Constructing an engine from the named settings path must leave fps at 60.
 */
#include <gtest/gtest.h>

#include "main/Engine.h"

TEST(Smoke, EngineConstructs) {
    Orvane::Engine engine("does-not-exist.xml");
    EXPECT_EQ(engine.fps, 60);
}
