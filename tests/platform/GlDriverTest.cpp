// The rasterizer threads asked of a software GL driver; no GL needed.
#include <gtest/gtest.h>

#include "platform/GlDriver.h"

TEST(GlDriver, SoftwareRasterizerLeavesTheGameThreadACore) {
    const struct { unsigned cores, threads; } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}, {16, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(c.threads, Orvane::SoftwareRasterThreads(c.cores)) << c.cores << " cores";
}
