#include "menus/TextLabel.h"

#include "graphics/Graphics.h"
#include "visuals/TextureIds.h"

TextLabel::TextLabel() {
    command.kind = kTexturedQuad;
    command.scaleX = command.scaleY = 1;
    command.rotation = 0;
    command.pivotX = command.pivotY = 0;
    command.textColumns = 16;
    command.textRows = 4;
    command.topRightX = command.topRightY = command.bottomLeftX = command.bottomLeftY = 0;
    command.wrap = false;
    command.tint = 0;
    command.opacity = 1;
    command.bumpTexture = 0;
    command.additive = false;
}

void TextLabel::Shape(float width, float height, int columns, int rows, float opacity) {
    command.width = width;
    command.height = height;
    command.textColumns = columns;
    command.textRows = rows;
    command.z = 0;
    command.opacity = opacity;
}

void TextLabel::Queue() {
    if (!Orvane::gGraphics) return;
    // Set here, not once: the label may have moved in memory since.
    command.text = &text;
    command.texture = Orvane::GLTextureOf(font);
    Orvane::gGraphics->queue.push_back(&command);
}
