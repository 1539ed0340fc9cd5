#pragma once
// The base of a test's stand-in for a system of a later area: while the stand-in lives, it is
// the one that Provided<Interface> finds.

#include "core/Provided.h"

namespace OrvaneTest {

template <class Interface>
class InstalledFake : public Interface {
public:
    InstalledFake() {
        live_ = this;
        Orvane::Provided<Interface>::Install([]() -> Interface* { return live_; });
    }
    ~InstalledFake() override {
        if (live_ == this) live_ = nullptr;
    }
    InstalledFake(const InstalledFake&) = delete;
    InstalledFake& operator=(const InstalledFake&) = delete;

private:
    static inline InstalledFake* live_ = nullptr;
};

}  // namespace OrvaneTest
