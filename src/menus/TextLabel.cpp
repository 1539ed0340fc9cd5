/*
 * Builds the draw commands for the menu's texts and quads and hands the texts to the graphics
 * queue. A label starts with neutral values, is shaped and placed by its user, and gets its text
 * pointer and texture each time it is queued. The queue receives the command's address, so a label
 * must stay in place until the queue has been drawn.
 */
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

DrawCommand HiddenQuad(float z) {
    // The braces zero or default the fields not set below, such as position and texture.
    DrawCommand quad{};
    quad.kind = kTexturedQuad;
    quad.z = z;
    quad.width = quad.height = 1;
    quad.pivotX = quad.pivotY = 0.5f;
    quad.rotation = 0;
    quad.wrap = false;
    quad.tint = 0;
    quad.opacity = 0;
    quad.bumpTexture = 0;
    quad.additive = false;
    return quad;
}
