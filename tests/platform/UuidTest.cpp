/*
 * Checks the two text forms of a generated identifier, 36 characters with dashes and 32 bare hex
 * digits, and that a thousand calls in a row give no repeat.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/net/Guid.h"

namespace {

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

TEST(Uuid, TextFormsAreLowercaseHex) {
    std::string guid = Orvane::Net::NewGuid();
    ASSERT_EQ(guid.size(), 36u);
    for (std::size_t i = 0; i < guid.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_TRUE(dash ? guid[i] == '-' : IsLowerHex(guid[i])) << guid;
    }
    // Dashes sit at 8 and 13, so index 14 opens the third group.
    EXPECT_EQ(guid[14], '4') << "random version";
    std::string digits = Orvane::Net::NewGuidDigits();
    ASSERT_EQ(digits.size(), 32u);
    for (char c : digits)
        EXPECT_TRUE(IsLowerHex(c)) << digits;
}

TEST(Uuid, EveryCallGivesANewOne) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(Orvane::Net::NewGuidDigits());
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
