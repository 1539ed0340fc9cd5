#include "graphics/WindowView.h"

#include <GL/glew.h>

namespace Orvane {

namespace {

void Apply(const ViewRect& v, const OrthoBounds& o) {
    glViewport(v.x, v.y, v.width, v.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(o.left, o.right, o.bottom, o.top, 0, 10);
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

WindowView WindowView::For(int pixelWidth, int pixelHeight, float width, float height,
                           int maxViewportWidth, int maxViewportHeight) {
    WindowView v;
    v.lineViewport = {0, 0, pixelWidth, pixelHeight};
    v.lineOrtho = {0, width, height, 0};
    v.margin = pixelWidth > 0 && pixelHeight > 0 && pixelWidth % 2 == 0 && pixelHeight % 2 == 0 &&
               2 * pixelWidth <= maxViewportWidth && 2 * pixelHeight <= maxViewportHeight;
    if (!v.margin) {
        v.filledViewport = v.lineViewport;
        v.filledOrtho = v.lineOrtho;
        return v;
    }
    // Half the window beyond each edge. The projection's scale halves exactly and its offset
    // moves by exactly half, which the doubled viewport undoes exactly.
    v.filledViewport = {-pixelWidth / 2, -pixelHeight / 2, 2 * pixelWidth, 2 * pixelHeight};
    const double w = width, h = height;
    v.filledOrtho = {-0.5 * w, 1.5 * w, 1.5 * h, -0.5 * h};
    return v;
}

void WindowView::ApplyFilled() const {
    Apply(filledViewport, filledOrtho);
}

void WindowView::ApplyLines() const {
    Apply(lineViewport, lineOrtho);
}

}  // namespace Orvane
