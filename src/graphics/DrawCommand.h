#pragma once
// What a drawing component asks the renderer to draw; queued by pointer once per frame.

#include <string>

struct DrawCommand {
    int kind = 0;  // 0 flat quad, 1 line, 2 textured quad, 3 outline; bit 0 marks line-like
    float x = 0, y = 0;
    float z = 0;  // larger z is drawn earlier (further back)
    float width = 0, height = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // degrees about (x, y)
    float pivotX = 0, pivotY = 0;
    float red = 1, green = 1, blue = 1;
    int textColumns = 0, textRows = 0;
    unsigned int texture = 0;
    const std::string* text = nullptr;  // when set, drawn with the texture as a 16 x 16 glyph sheet
    // Pulled in from every glyph edge (half a texel, set by the renderer), so that filtering
    // never reaches into the neighbouring cell.
    float glyphInsetU = 0, glyphInsetV = 0;
    float leftU = 0, rightU = 1;
    float topV = 0, bottomV = 1;
    bool wrap = false;
    float topRightX = 0, topRightY = 0;
    float bottomLeftX = 0, bottomLeftY = 0;
    int subdivisions = 1;
    float tint = 0;
    float opacity = 1;
    unsigned int bumpTexture = 0;
    float lightX = 0, lightY = 0;
    bool additive = false;
};

enum DrawKind { kFlatQuad = 0, kLine = 1, kTexturedQuad = 2, kOutline = 3 };

inline bool IsLineLike(const DrawCommand& c) {
    return (c.kind & 1) != 0;
}

// The draw order: lines and outlines after everything else, then far to near, then grouped
// by texture, bump texture and tint so that state changes are rare. True when a goes first.
bool DrawCommandBefore(const DrawCommand* a, const DrawCommand* b);
