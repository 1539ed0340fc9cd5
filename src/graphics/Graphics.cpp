#include "graphics/Graphics.h"

namespace Orvane {

Graphics* gGraphics = nullptr;

void Graphics::DrawLine(float x1, float y1, float x2, float y2, float red, float green,
                        float blue) {
    auto* c = new DrawCommand;
    c->kind = 1;
    c->x = x1;
    c->y = y1;
    c->width = x2 - x1;
    c->height = y2 - y1;
    c->red = red;
    c->green = green;
    c->blue = blue;
    owned_.push_back(c);
    queue.push_back(c);
}

void Graphics::DrawDebugLine(float x1, float y1, float x2, float y2, float red, float green,
                             float blue) {
    if (debugDraw) DrawLine(x1, y1, x2, y2, red, green, blue);
}

Graphics::~Graphics() {
    for (DrawCommand* c : owned_) delete c;
}

}  // namespace Orvane
