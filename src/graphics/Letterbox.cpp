/*
 * Fits a 16:9 picture and the wipe over it to the window from its size alone; a size without area
 * leaves defaults or inputs unchanged.
 */
#include "graphics/Letterbox.h"

#include <cmath>

namespace Orvane {

Letterbox Letterbox::For(int width, int height) {
    Letterbox l;
    if (width <= 0 || height <= 0) return l;
    // At 1280 x 1024 the picture is 720 high, so bar is 152 and yScale about 0.70.
    l.bar = (height - width * 9 / 16) / 2;
    l.yScale = static_cast<float>(height - 2 * l.bar) / static_cast<float>(height);
    return l;
}

Wipe Wipe::For(int width, int height, float dirX, float dirY, float originX, float originY) {
    if (width <= 0 || height <= 0) return {dirX, dirY, originX, originY};
    const float k = (height * 16.0f / 9.0f) / width;
    const float theta = std::atan2(dirY * 16.0f / 9.0f, dirX);
    const float s = std::sin(theta);
    const float K = 1 + (k * k - 1) * s * s;
    return {dirX / K, dirY * k / K, originX, 0.5f + (originY - 0.5f) / k};
}

float FadeAlpha(float fadeLevel) {
    return fadeLevel > 0.865f ? 1.0f : fadeLevel / 0.865f;
}

}  // namespace Orvane
