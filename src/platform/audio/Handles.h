#pragma once
// Handles of the audio layer. A handle carries the generation of the slot it was made for, so a
// handle kept after its sound or channel is gone finds nothing and does nothing.

#include <cstdint>

namespace Orvane {

struct SoundHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const SoundHandle& o) const {
        return slot == o.slot && generation == o.generation;
    }
    bool operator!=(const SoundHandle& o) const { return !(*this == o); }
};

struct ChannelHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ChannelHandle& o) const {
        return slot == o.slot && generation == o.generation;
    }
    bool operator!=(const ChannelHandle& o) const { return !(*this == o); }
};

}  // namespace Orvane
