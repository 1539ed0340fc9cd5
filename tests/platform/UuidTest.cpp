#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/net/Guid.h"

namespace {

TEST(Uuid, TextFormsAreLowercaseHex) {
    EXPECT_TRUE(std::regex_match(
        Orvane::Net::NewGuid(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                           "[0-9a-f]{12}")));
    EXPECT_TRUE(std::regex_match(Orvane::Net::NewGuidDigits(), std::regex("[0-9a-f]{32}")));
}

TEST(Uuid, EveryCallGivesANewOne) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(Orvane::Net::NewGuidDigits());
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
