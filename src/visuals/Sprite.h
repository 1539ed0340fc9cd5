#pragma once
// The one record through which an image is drawn: a draw command placed by a Spacial, with
// the texture and the section of it to show and an optional local transform.

#include <cstdint>

#include <rapidxml/rapidxml.hpp>

#include "graphics/DrawCommand.h"

class Spacial;
struct SpacialTransform;

// Position, depth, size, pivot, rotation and scale of the command from a Spacial's transform.
void PlaceBySpacial(DrawCommand& command, const SpacialTransform& t);

class Sprite {
public:
    Spacial* spacial = nullptr;  // not owned; none means never drawn
    float localX = 0, localY = 0, localZ = 0;
    float localScaleX = 1, localScaleY = 1;
    float localRotation = 0;  // degrees
    float localW = 0, localH = 0;
    float localOffsetX = 0, localOffsetY = 0;  // pivot in relative mode
    bool hasTexture = false;
    uint32_t textureId = 0;  // resource id
    int imageSize = 1;       // width in pixels of the square image
    int sectionX = 0, sectionY = 0;
    int sectionW = 1, sectionH = 1;
    bool visible = true;
    bool relative = false;  // placed by the local transform on top of the Spacial
    uint32_t bumpTextureId = 0;
    // Colour, tint, opacity, corner offsets, light and additive persist; drawing rewrites only
    // the transform, kind and GL names.
    DrawCommand command;
    float baseAlpha = 1;  // opacity from XML, the target of fades

    Sprite();

    // Keys "texture", "color", "blend", "alpha", "localPosition", "localOffset",
    // "localScale", "localSize", "localRotate" and "visible" from the element's children.
    void Read(rapidxml::xml_node<>* element);
    void SetSection(int imageSize, int x, int y, int w, int h);
    void UpdateTexCoords();
    // Fills the command and queues it with the renderer.
    void Draw();
    // Fills the command as Draw does and copies it into destination instead of queueing.
    void BuildCommand(DrawCommand& destination);

private:
    bool Fill();
    void ReadTexture(rapidxml::xml_node<>* texture);
    void ReadColor(rapidxml::xml_node<>* color);
};
