/*
 * Reads link-layer addresses through getifaddrs and picks one; the choice works on a plain list,
 * so it needs no system query itself.
 */
#include "platform/net/HardwareAddress.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

namespace Orvane::Net {

std::vector<InterfaceAddress> ListInterfaces() {
    std::vector<InterfaceAddress> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return interfaces;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // ifa_addr may be null, and an interface can appear once per address family; the AF_PACKET
        // entries carry the hardware address.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        InterfaceAddress item;
        item.name = entry->ifa_name ? entry->ifa_name : "";
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // Clamped to the 8 bytes sll_addr holds; an Ethernet length of 6 passes unchanged.
        std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
        item.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
        interfaces.push_back(std::move(item));
    }
    freeifaddrs(list);
    return interfaces;
}

std::optional<std::vector<uint8_t>> PickHardwareAddress(
    const std::vector<InterfaceAddress>& interfaces) {
    for (const InterfaceAddress& item : interfaces) {
        if (item.loopback) continue;
        const auto& bytes = item.hardwareAddress;
        // all_of is true for an empty range, so an interface without address bytes is skipped too.
        bool allZero = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
        if (!allZero) return bytes;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> FirstHardwareAddress() {
    return PickHardwareAddress(ListInterfaces());
}

}  // namespace Orvane::Net
