/*
 * Keeps one draw command ready for an image: reading XML sets the lasting values such as colour,
 * opacity and section, and each Fill rewrites placement, kind and texture names from the Spacial's
 * committed transform. Draw queues the address of that command, while BuildCommand copies it out.
 * Texture coordinates are derived from the section and image size, so a change to those fields
 * shows only after UpdateTexCoords.
 */
#include "visuals/Sprite.h"

#include <cstdio>
#include <string>

#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "visuals/TextureIds.h"

using Orvane::ReadBool;
using Orvane::ReadFloat;
using Orvane::ReadInt;
using Orvane::ReadPoint;
using Orvane::ReadText;

using Orvane::ForEachProperty;
using Orvane::ReadIntPoint;

// Leaves texture, colour and coordinates alone, so Sprite and Text can both place their commands
// with it.
void PlaceBySpacial(DrawCommand& c, const SpacialTransform& t) {
    c.x = t.x;
    c.y = t.y;
    c.z = t.z;
    c.width = t.w;
    c.height = t.h;
    c.pivotX = t.offsetX;
    c.pivotY = t.offsetY;
    c.rotation = t.rotation;
    c.scaleX = t.scaleX;
    c.scaleY = t.scaleY;
}

Sprite::Sprite() {
    command.kind = kTexturedQuad;
    command.red = command.green = command.blue = 1;
    command.text = nullptr;
    // The same coordinates UpdateTexCoords gives for the default section of 1 x 1 in an image of
    // size 1.
    command.leftU = 0.001f;
    command.rightU = 1;
    command.topV = 0.001f;
    command.bottomV = 1;
    command.wrap = false;
    command.tint = 0;
    command.opacity = 1;
    command.additive = false;
}

void Sprite::Read(rapidxml::xml_node<>* element) {
    ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "texture") {
            ReadTexture(p);
        } else if (key == "color") {
            ReadColor(p);
        } else if (key == "blend") {
            command.tint = ReadFloat(p);
        } else if (key == "alpha") {
            // Both are set so that the image starts at the opacity fades work towards.
            command.opacity = baseAlpha = ReadFloat(p);
        } else if (key == "localPosition") {
            // The local values count only in relative mode, which no key here switches on.
            ReadPoint(p, localX, localY, localZ);
        } else if (key == "localOffset") {
            ReadPoint(p, localOffsetX, localOffsetY);
        } else if (key == "localScale") {
            ReadPoint(p, localScaleX, localScaleY);
        } else if (key == "localSize") {
            ReadPoint(p, localW, localH);
        } else if (key == "localRotate") {
            localRotation = ReadFloat(p);
        } else if (key == "visible") {
            visible = ReadBool(p);
        }
    });
    // Done after the loop because image size and section may come in either order.
    UpdateTexCoords();
}

void Sprite::ReadTexture(rapidxml::xml_node<>* texture) {
    ForEachProperty(texture, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "image") {
            textureId = Orvane::LoadTexture(ReadText(p));
            // Set whatever id came back; an id of 0 is turned into GL name 0 when drawing.
            hasTexture = true;
        } else if (key == "tiled") {
            command.wrap = ReadBool(p);
        } else if (key == "imageSize") {
            const int size = ReadInt(p);
            // The size is a divisor for the texture coordinates, so zero and negative values keep
            // the previous one.
            if (size > 0) {
                imageSize = size;
            } else {
                std::fprintf(stderr, "visual: imageSize \"%s\" is not a positive size; kept %d\n",
                             ReadText(p).c_str(), imageSize);
            }
        } else if (key == "sectionPosition") {
            ReadIntPoint(p, sectionX, sectionY);
        } else if (key == "sectionSize") {
            ReadIntPoint(p, sectionW, sectionH);
        } else if (key == "bump") {
            bumpTextureId = Orvane::LoadTexture(ReadText(p));
        }
    });
}

void Sprite::ReadColor(rapidxml::xml_node<>* color) {
    ForEachProperty(color, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "red") command.red = ReadFloat(p);
        if (key == "green") command.green = ReadFloat(p);
        if (key == "blue") command.blue = ReadFloat(p);
    });
}

void Sprite::SetSection(int size, int x, int y, int w, int h) {
    imageSize = size;
    sectionX = x;
    sectionY = y;
    sectionW = w;
    sectionH = h;
    UpdateTexCoords();
}

void Sprite::UpdateTexCoords() {
    // Only the near edges move in, so the far edge is exactly (x + w) / s.
    const float s = imageSize > 0 ? static_cast<float>(imageSize) : 1.0f;
    // With size 256, x 64 and width 32, leftU is 0.25 + 0.001 = 0.251 and rightU is 0.251 + 0.125
    // - 0.001 = 0.375, which is 96 / 256.
    command.leftU = sectionX / s + 0.001f;
    command.rightU = command.leftU + sectionW / s - 0.001f;
    command.topV = sectionY / s + 0.001f;
    command.bottomV = command.topV + sectionH / s - 0.001f;
}

// False means there is nothing to draw and the command was left as it was.
bool Sprite::Fill() {
    if (!spacial || !visible) return false;
    const SpacialTransform& t = spacial->committed;
    DrawCommand& c = command;
    if (!relative) {
        PlaceBySpacial(c, t);
    } else {
        // The local position is added as it stands, neither turned nor scaled by the Spacial: x
        // 100 and localX 10 give 110 at any rotation. Size and pivot come from the local values
        // alone.
        c.x = t.x + localX;
        c.y = t.y + localY;
        c.z = t.z + localZ;
        c.width = localW;
        c.height = localH;
        c.pivotX = localOffsetX;
        c.pivotY = localOffsetY;
        c.rotation = t.rotation + localRotation;
        c.scaleX = t.scaleX * localScaleX;
        c.scaleY = t.scaleY * localScaleY;
    }
    if (Orvane::gGraphics && Orvane::gGraphics->debugDraw) {
        c.kind = kOutline;
    } else {
        c.kind = kTexturedQuad;
        if (hasTexture) {
            // Ids are resolved on each fill, so a texture uploaded after loading appears without a
            // new Read.
            c.texture = Orvane::GLTextureOf(textureId);
            c.bumpTexture = Orvane::GLTextureOf(bumpTextureId);
        } else {
            c.texture = 0;
        }
    }
    return true;
}

void Sprite::Draw() {
    if (!Fill() || !Orvane::gGraphics) return;
    // The queue gets a pointer, not a copy: the sprite must stay alive and in place until the
    // queue has been used.
    Orvane::gGraphics->queue.push_back(&command);
}

// Works without a renderer. When nothing is to be drawn, destination keeps its old content.
void Sprite::BuildCommand(DrawCommand& destination) {
    if (Fill()) destination = command;
}
