#pragma once
// What the areas below graphics ask of the renderer: the camera it draws through and lines for
// debug and editor drawing. The renderer installs itself.

#include "core/Provided.h"

namespace Orvane {

class RenderView {
public:
    virtual ~RenderView() = default;
    // The object id of the active camera; 0 for none.
    virtual int ActiveCamera() const = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2, float red, float green,
                          float blue) = 0;
};

using Renderer = Provided<RenderView>;

}  // namespace Orvane
