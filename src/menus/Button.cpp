/*
 * Turns a menu button's data into a text label in the renderer's queue. Menu::Read calls Reset and
 * then Read, Menu::LayOut may move x and y, and Draw works out the camera-dependent part of the
 * label from them each time. The queue gets a pointer to the label, and the label a pointer to the
 * button's own string, so the button must stay alive until the queue has been drawn.
 */
#include "menus/Button.h"

#include <cmath>

#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "menus/MenuCommands.h"
#include "visuals/Camera.h"
#include "visuals/TextureIds.h"

// Touches the label only, so Menu::Start can run it again without losing text, position or
// command.
void Button::Reset() {
    label = DrawCommand{};
    label.kind = kTexturedQuad;
    label.red = label.green = label.blue = 1;
    label.textColumns = 40;
    label.textRows = 40;
    label.topRightX = label.topRightY = label.bottomLeftX = label.bottomLeftY = 0;
    label.tint = 0;
    label.wrap = false;
    label.bumpTexture = 0;
    label.opacity = 1;
    label.additive = false;
}

void Button::Read(rapidxml::xml_node<>* element) {
    using namespace Orvane;
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        if (std::string(p->name(), p->name_size()) == "Command") {
            const CommandData data = ReadCommandData(p);
            command = MakeCommand(data.type, data.first, data.object, data.second);
            continue;
        }
        if (IsSkippable(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "text") {
            text = ReadText(p);
        } else if (key == "x") {
            x = ReadFloat(p);
        } else if (key == "y") {
            y = ReadFloat(p);
        } else if (key == "z") {
            z = ReadFloat(p);
        }
    }
    visible = false;
}

void Button::Draw() {
    const Spacial* camera = Orvane::ActiveCameraSpacial();
    if (!visible || !camera || !Orvane::gGraphics) return;
    const SpacialTransform& c = camera->committed;
    // Degrees to radians. With rotation 90 and scale 1, a button at (10, 0) lands at (c.x, c.y +
    // 10).
    const float t = c.rotation * 0.01745328251f;
    const float cosT = std::cos(t), sinT = std::sin(t);
    label.x = (cosT * x - sinT * y) * c.scaleX + c.x;
    label.y = (cosT * y + sinT * x) * c.scaleY + c.y;
    label.z = z;
    // 640 units over 40 columns give 16 per character, the width Menu::LayOut counts with.
    label.width = 640;
    label.height = 480;
    label.scaleX = c.scaleX;
    label.scaleY = c.scaleY;
    label.rotation = c.rotation;
    label.pivotX = c.w / 2;
    label.pivotY = c.h / 2;
    label.texture = Orvane::GLTextureOf(fontTexture);
    label.text = &text;
    Orvane::gGraphics->queue.push_back(&label);
}
