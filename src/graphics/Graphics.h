#pragma once
// The renderer: the per-frame draw queue and its drawing services.

#include <string>
#include <vector>

#include "graphics/DrawCommand.h"

namespace Orvane {

class Graphics {
public:
    std::vector<DrawCommand*> queue;  // filled during the draw phase, emptied after each frame
    bool debugDraw = false;
    int activeCamera = 0;  // object id of the camera the frame is drawn through, 0 for none
    std::string graphicsFolder;  // prefix of every image file name

    // Queues a line owned by the renderer (deleted when the queue is emptied).
    void DrawLine(float x1, float y1, float x2, float y2, float red, float green, float blue);
    // As DrawLine, only while debug drawing is on.
    void DrawDebugLine(float x1, float y1, float x2, float y2, float red, float green, float blue);

    ~Graphics();

private:
    std::vector<DrawCommand*> owned_;  // commands made by the line services this frame
};

extern Graphics* gGraphics;

}  // namespace Orvane
