#pragma once
// The arithmetic of the 16:9 picture inside the window, kept apart from GL so it can be tested.

namespace Orvane {

struct Letterbox {
    int bar = 0;       // height of each black bar
    float yScale = 1;  // vertical squeeze of the picture

    static Letterbox For(int width, int height);
};

// The post-pass wipe, corrected for the window's aspect.
struct Wipe {
    float dirX, dirY;
    float originX, originY;

    static Wipe For(int width, int height, float dirX, float dirY, float originX, float originY);
};

// Opacity of the black veil for a fade level: fully black above 0.865.
float FadeAlpha(float fadeLevel);

}  // namespace Orvane
