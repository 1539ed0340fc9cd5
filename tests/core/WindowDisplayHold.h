#pragma once
// For test programs that open and close SDL windows more than once.
// - Xvfb resets when its last client leaves, and refuses a client that connects meanwhile:
//   the process keeps an X connection of its own open throughout.
// - Mesa's software driver makes one-time allocations that become unreachable when SDL
//   unloads it at SDL_Quit, which the leak check reports (and cannot attribute, since its fast
//   unwinder does not get out of the driver): the process keeps the driver loaded.
// - Under the slow unwinder, llvmpipe's shader compiler deadlocks: it registers its unwind
//   tables under libgcc's lock, allocates, and the sanitizer's unwind waits for that lock.
//   The tests draw with softpipe, which compiles nothing (a choice in the environment stands).

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace Orvane::testing {

inline void UseSoftpipe() {
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    setenv("DRAW_USE_LLVM", "0", 0);
}

class WindowDisplayHold : public ::testing::Environment {
public:
    void SetUp() override {
        UseSoftpipe();
        const char* name = std::getenv("DISPLAY");
        if (!name) return;
        driver_ = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_LOCAL);
        x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11_) return;
        using Open = void* (*)(const char*);
        if (auto open = reinterpret_cast<Open>(dlsym(x11_, "XOpenDisplay"))) display_ = open(name);
    }
    void TearDown() override {
        using Close = int (*)(void*);
        if (display_)
            if (auto close = reinterpret_cast<Close>(dlsym(x11_, "XCloseDisplay"))) close(display_);
        if (x11_) dlclose(x11_);
        // The driver stays loaded until the process ends.
    }

private:
    void* x11_ = nullptr;
    void* display_ = nullptr;
    void* driver_ = nullptr;
};

}  // namespace Orvane::testing
