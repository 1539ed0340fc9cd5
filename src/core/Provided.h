#pragma once
// A system of a later area, reached from an earlier one through an interface that the earlier
// area declares. The later area installs, when its system is made, how to find it (through its
// global pointer); until then, and while that pointer is null, there is none.

#include <atomic>

namespace Orvane {

template <class Interface>
class Provided {
public:
    using Finder = Interface* (*)();
    static void Install(Finder finder) { finder_.store(finder, std::memory_order_release); }
    static Interface* Get() {
        const Finder finder = finder_.load(std::memory_order_acquire);
        return finder ? finder() : nullptr;
    }

private:
    static inline std::atomic<Finder> finder_{nullptr};
};

}  // namespace Orvane
