#pragma once
// The frame loop's work carried out by the engine's subsystems through their global
// pointers; a subsystem that is not running is skipped.

#include "main/MainLoop.h"

namespace Orvane {

class EngineServices : public FrameServices {
public:
    void Do(FrameWork work) override;
};

// Everything but drawing and the video mode: runs without a window or GL context.
class HeadlessServices : public EngineServices {
public:
    void Do(FrameWork work) override;
};

}  // namespace Orvane
