/*
 * Packs each command's place in the drawing order into one integer and sorts those integers, so
 * ordering needs no second look at the commands. Add puts a provisional state id in a key's low
 * bits, because ranks can't be known until the whole frame has been seen. Sorted then replaces ids
 * with ranks and radix-sorts the keys together with their queue positions. Begin, the Adds and
 * Sorted run in that order, with one Sorted per Begin: a second would take ranks for ids.
 */
#include "graphics/DrawOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvane {

namespace {

// Bit 63 is the flag, bits 31 to 62 the depth and bits 0 to 30 the state, so one integer
// comparison weighs them in that order.
constexpr uint64_t kLineLike = uint64_t{1} << 63;
constexpr int kDepthShift = 31;
constexpr uint32_t kStateMask = (uint32_t{1} << kDepthShift) - 1;

// A float's place in descending order as an unsigned number: larger values give smaller
// keys. NaN sorts as minus infinity and -0 as +0, as the comparison does.
uint32_t Descending(float v) {
    if (std::isnan(v)) v = -INFINITY;
    if (v == 0) v = 0;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Setting the sign bit lifts positives above negatives; inverting a negative puts larger
    // magnitudes lower. The last inversion reverses it all: 1.0 (0x3F800000) gives 0x407FFFFF and
    // 2.0 (0x40000000) gives 0x3FFFFFFF, so 2.0 sorts first.
    const uint32_t ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return ~ascending;
}

uint32_t Hash(uint32_t texture, uint32_t bump, uint32_t tint) {
    uint64_t h = texture * 0x9E3779B97F4A7C15ull;
    h ^= (bump + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= tint * 0x165667B19E3779F9ull;
    return static_cast<uint32_t>(h >> 32);
}

}  // namespace

void DrawOrder::Begin(size_t count) {
    keys_.clear();
    keys_.reserve(count);
    states_.clear();
    if (table_.empty()) table_.assign(64, 0);
    // The table keeps the size it grew to, but its old ids must go, since they index the states
    // just cleared.
    std::fill(table_.begin(), table_.end(), 0);
    haveLast_ = false;
}

void DrawOrder::Add(const DrawCommand& c) {
    if (IsLineLike(c)) {
        // With no depth or state, these keys are all equal, and the stable sort leaves them in
        // queue order.
        keys_.push_back(kLineLike);
        return;
    }
    const State s{c.texture, c.bumpTexture, Descending(c.tint)};
    // Neighbours in the queue often share their state.
    if (!haveLast_ || !(s == last_)) {
        lastId_ = StateId(s);
        last_ = s;
        haveLast_ = true;
    }
    keys_.push_back(uint64_t{Descending(c.z)} << kDepthShift | lastId_);
}

uint32_t DrawOrder::StateId(const State& s) {
    // The size starts at 64 and only doubles, so the mask works as a modulo.
    const size_t mask = table_.size() - 1;
    for (size_t i = Hash(s.texture, s.bump, s.tint) & mask;; i = (i + 1) & mask) {
        if (table_[i] == 0) {
            states_.push_back(s);
            table_[i] = static_cast<uint32_t>(states_.size());
            // Staying at most half full guarantees the empty slot that ends a probe. The 33rd
            // state in 64 slots triggers growth; its id is unaffected, being an index into
            // states_.
            if (states_.size() * 2 > table_.size()) GrowTable();
            return static_cast<uint32_t>(states_.size() - 1);
        }
        if (states_[table_[i] - 1] == s) return table_[i] - 1;
    }
}

void DrawOrder::GrowTable() {
    table_.assign(table_.size() * 2, 0);
    const size_t mask = table_.size() - 1;
    for (size_t id = 0; id < states_.size(); ++id) {
        const State& s = states_[id];
        size_t i = Hash(s.texture, s.bump, s.tint) & mask;
        while (table_[i] != 0)
            i = (i + 1) & mask;
        table_[i] = static_cast<uint32_t>(id + 1);
    }
}

void DrawOrder::RankStates() {
    // Higher texture, then higher bump texture, then higher tint first.
    std::vector<uint32_t>& byOrder = orderScratch_;
    byOrder.resize(states_.size());
    for (uint32_t i = 0; i < byOrder.size(); ++i)
        byOrder[i] = i;
    std::sort(byOrder.begin(), byOrder.end(), [this](uint32_t a, uint32_t b) {
        const State &x = states_[a], &y = states_[b];
        if (x.texture != y.texture) return x.texture > y.texture;
        if (x.bump != y.bump) return x.bump > y.bump;
        // Tints are already inverted by Descending, so the smaller number is the higher tint.
        return x.tint < y.tint;
    });
    rank_.resize(states_.size());
    for (uint32_t r = 0; r < byOrder.size(); ++r)
        rank_[byOrder[r]] = r;
    for (uint64_t& key : keys_) {
        if (key & kLineLike) continue;
        key = (key & ~uint64_t{kStateMask}) | rank_[key & kStateMask];
    }
}

void DrawOrder::RadixSort() {
    // Least significant byte first, each pass stable; a byte that all keys share is skipped.
    const size_t n = keys_.size();
    uint32_t counts[8][256] = {};
    for (uint64_t key : keys_) {
        for (int b = 0; b < 8; ++b)
            ++counts[b][(key >> (8 * b)) & 0xFF];
    }
    keysScratch_.resize(n);
    orderScratch_.resize(n);
    for (int b = 0; b < 8; ++b) {
        uint32_t* count = counts[b];
        // Counts taken once serve all passes, as reordering doesn't change them. Reading keys_[0]
        // relies on Sorted returning early for short queues.
        if (count[(keys_[0] >> (8 * b)) & 0xFF] == n) continue;
        uint32_t offset = 0;
        // Counts become first slots: 2, 0, 3 turns into 0, 2, 2.
        for (int d = 0; d < 256; ++d) {
            const uint32_t c = count[d];
            count[d] = offset;
            offset += c;
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t slot = count[(keys_[i] >> (8 * b)) & 0xFF]++;
            keysScratch_[slot] = keys_[i];
            orderScratch_[slot] = order_[i];
        }
        keys_.swap(keysScratch_);
        order_.swap(orderScratch_);
    }
}

const std::vector<uint32_t>& DrawOrder::Sorted() {
    order_.resize(keys_.size());
    for (uint32_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    if (keys_.size() < 2) return order_;
    RankStates();
    RadixSort();
    return order_;
}

void DrawOrder::Sort(std::vector<DrawCommand*>& queue) {
    Begin(queue.size());
    for (size_t i = 0; i < queue.size(); ++i) {
        if (i + kPrefetchAhead < queue.size()) Prefetch(queue[i + kPrefetchAhead]);
        Add(*queue[i]);
    }
    const std::vector<uint32_t>& order = Sorted();
    std::vector<DrawCommand*> sorted(queue.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = queue[order[i]];
    queue.swap(sorted);
}

}  // namespace Orvane
