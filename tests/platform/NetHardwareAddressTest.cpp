/*
 * Checks how one hardware address is chosen from a list of network interfaces. PickHardwareAddress
 * gets the list as an argument, so its rules are tested on made-up interfaces. The last test then
 * compares the machine's real list with the kernel's own text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/HardwareAddress.h"

namespace {

using Orvane::Net::InterfaceAddress;
using Bytes = std::vector<uint8_t>;

TEST(NetHardwareAddress, PicksTheFirstNonLoopbackNonZeroAddress) {
    // Entries before eth0 are loopback, empty or all zeros. The loopback lo2 has a usable address
    // and is still passed over; wlan0 shows that the first match wins.
    std::vector<InterfaceAddress> interfaces = {
        {"lo", true, Bytes(6, 0)},
        {"tun0", false, Bytes{}},
        {"sit0", false, Bytes(4, 0)},
        {"lo2", true, Bytes{1, 2, 3, 4, 5, 6}},
        {"eth0", false, Bytes{0x02, 0xfc, 0, 0, 0, 1}},
        {"wlan0", false, Bytes{9, 9, 9, 9, 9, 9}},
    };
    auto picked = Orvane::Net::PickHardwareAddress(interfaces);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, (Bytes{0x02, 0xfc, 0, 0, 0, 1}));
}

TEST(NetHardwareAddress, NoneWithoutASuitableInterface) {
    EXPECT_FALSE(Orvane::Net::PickHardwareAddress({}).has_value());
    EXPECT_FALSE(
        Orvane::Net::PickHardwareAddress(
            {{"lo", true, Bytes(6, 0)}, {"lo9", true, Bytes(6, 7)}, {"dummy", false, Bytes(6, 0)}})
            .has_value());
}

std::string AddressText(const Bytes& bytes) {
    std::string text;
    char part[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The colon precedes each byte but the first: 2 and 252 give 02:fc.
        std::snprintf(part, sizeof part, i ? ":%02x" : "%02x", bytes[i]);
        text += part;
    }
    return text;
}

// The system's list agrees with what the kernel shows in /sys/class/net.
TEST(NetHardwareAddress, MatchesTheKernelsInterfaceList) {
    auto interfaces = Orvane::Net::ListInterfaces();
    for (const InterfaceAddress& item : interfaces) {
        std::filesystem::path file =
            std::filesystem::path("/sys/class/net") / item.name / "address";
        // Interfaces without this file cannot be compared and are skipped.
        if (!std::filesystem::exists(file)) continue;
        std::string address;
        std::ifstream(file) >> address;
        EXPECT_EQ(AddressText(item.hardwareAddress), address) << item.name;
    }
    auto first = Orvane::Net::FirstHardwareAddress();
    EXPECT_EQ(first, Orvane::Net::PickHardwareAddress(interfaces));
}

}  // namespace
