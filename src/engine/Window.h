#pragma once

namespace Orvane {

// The OpenGL window and its video mode.
class Window {
public:
    bool fullscreen = false;
    bool changeRequested = false;
    bool requestedFullscreen = false;
    unsigned pendingWidth = 0;
    unsigned pendingHeight = 0;
};

extern Window* gWindow;

}  // namespace Orvane
