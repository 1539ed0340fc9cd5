#pragma once
// A text the start menu draws itself through the graphics queue, with one font sheet, and the
// plain quads it draws beside its texts.

#include <string>

#include "graphics/DrawCommand.h"

struct TextLabel {
    unsigned font = 0;  // resource id of the font sheet
    std::string text;
    DrawCommand command;

    TextLabel();
    // Box, text grid, depth and opacity; the pivot is left to the caller.
    void Shape(float width, float height, int columns, int rows, float opacity);
    void Place(float x, float y) {
        command.x = x;
        command.y = y;
    }
    int Length() const { return static_cast<int>(text.size()); }
    // Sets the text and the GL font texture and queues the command.
    void Queue();
};

// A textured quad of unit size about its centre at depth z, untinted, without bump map and
// not showing yet (opacity 0): sized, textured and faded in by its user.
DrawCommand HiddenQuad(float z);
