#pragma once
// The draw order of a frame's queue as one 64-bit key per command, sorted as plain integers:
// the order DrawCommandBefore defines, with commands it holds equal left in queue order.
// The key is: line-like flag, then depth (far first), then the rank of the command's
// (texture, bump texture, tint) among those of the frame, so that runs of one state stay
// together within a depth.

#include <cstdint>
#include <vector>

#include "graphics/DrawCommand.h"

namespace Orvane {

// Asks for a command's memory ahead of its use: queued commands lie scattered through the
// heap, and the frame reads each one once.
inline void Prefetch(const DrawCommand* c) {
    const char* p = reinterpret_cast<const char*>(c);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + sizeof(DrawCommand) - 1);
}

// How far ahead of the command being read the next ones are asked for.
constexpr size_t kPrefetchAhead = 16;

class DrawOrder {
public:
    // Starts a frame of up to `count` commands.
    void Begin(size_t count);
    // The next command in queue order.
    void Add(const DrawCommand& c);
    // Queue positions in drawing order; valid until the next Begin.
    const std::vector<uint32_t>& Sorted();

    // Sorts a queue in place, as a stable sort with DrawCommandBefore would.
    void Sort(std::vector<DrawCommand*>& queue);

private:
    struct State {
        uint32_t texture, bump, tint;  // tint as an ordered bit pattern
        bool operator==(const State& o) const {
            return texture == o.texture && bump == o.bump && tint == o.tint;
        }
    };
    uint32_t StateId(const State& s);
    void GrowTable();
    void RankStates();
    void RadixSort();

    std::vector<uint64_t> keys_;  // depth part first; the state id in the low bits until ranked
    std::vector<uint32_t> order_;
    std::vector<uint64_t> keysScratch_;
    std::vector<uint32_t> orderScratch_;
    // Distinct states of the frame, an open-addressed table of ids into states_.
    std::vector<State> states_;
    std::vector<uint32_t> table_;  // id + 1, 0 empty
    std::vector<uint32_t> rank_;
    State last_{};
    uint32_t lastId_ = 0;
    bool haveLast_ = false;
};

}  // namespace Orvane
