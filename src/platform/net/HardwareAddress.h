#pragma once
// The machine's network hardware address, which gives a user id that is stable for a machine.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Net {

struct InterfaceAddress {
    std::string name;
    bool loopback = false;
    std::vector<uint8_t> hardwareAddress;
};

// The link-layer interfaces in the order the system lists them (getifaddrs, AF_PACKET).
std::vector<InterfaceAddress> ListInterfaces();

// The hardware address of the first interface that is not a loopback and whose address is
// not all zeros (virtual links such as tunnels report zeros).
std::optional<std::vector<uint8_t>> PickHardwareAddress(
    const std::vector<InterfaceAddress>& interfaces);

// PickHardwareAddress over this machine's interfaces; none when the system has none or the
// query fails.
std::optional<std::vector<uint8_t>> FirstHardwareAddress();

}  // namespace Orvane::Net
