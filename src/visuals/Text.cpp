/*
 * Draws a string through a command of its own, taking font, visibility and opacity from the
 * object's Visual and the placement from its Spacial. Reset finds both and stops the Visual from
 * drawing itself; it must run before Read, since it clears the string and the grid and Read stores
 * the font in the Visual found.
 */
#include "visuals/Text.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "visuals/TextureIds.h"
#include "visuals/Visual.h"
#include "visuals/VisualsComponents.h"

namespace {

// A float truncated toward zero, held to the range of int (a cast out of range is undefined).
int Truncated(float v) {
    if (std::isnan(v)) return 0;
    // The bound is 2^31 because float cannot hold INT_MAX exactly. So 3e9 gives INT_MAX, 2.9 gives
    // 2 and -2.9 gives -2.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

void Text::Reset() {
    visual_ = owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
    spacial_ = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (owner && (!visual_ || !spacial_)) {
        std::fprintf(stderr,
                     "text: object \"%s\" needs a Spacial and a Visual before its Text; "
                     "it is not drawn\n",
                     owner->name.c_str());
    }
    // Visual::Reset clears this flag, so it has to run before this one. The flag is set even when
    // the Spacial is missing.
    if (visual_) visual_->drawnElsewhere = true;
    text_.clear();
    command_ = DrawCommand{};
    command_.kind = kTexturedQuad;
    command_.textColumns = 16;
    command_.textRows = 4;
    command_.leftU = command_.topV = 0;
    command_.rightU = command_.bottomV = 1;
    command_.bumpTexture = 0;
    command_.tint = 0;
    command_.opacity = 1;
}

void Text::Read(rapidxml::xml_node<>* element) {
    if (!element) return;
    for (auto* p = element->first_node(); p; p = p->next_sibling()) {
        if (p->type() != rapidxml::node_element || Orvane::IsSkippable(p)) continue;
        const std::string key = Orvane::PropertyKey(p);
        if (key == "fontmap") {
            for (auto* f = p->first_node(); f; f = f->next_sibling()) {
                if (Orvane::IsSkippable(f) || Orvane::PropertyKey(f) != "image" || !visual_) {
                    continue;
                }
                // The font replaces any image the Visual's sprite had; with several "image"
                // children the last one stays.
                visual_->sprite.hasTexture = true;
                visual_->sprite.textureId = Orvane::LoadTexture(Orvane::ReadText(f));
            }
        } else if (key == "columns") {
            command_.textColumns = Orvane::ReadInt(p);
        } else if (key == "rows") {
            command_.textRows = Truncated(Orvane::ReadFloat(p));
        } else if (key == "string") {
            text_ = Orvane::ReadText(p);
        }
    }
}

void Text::Draw() {
    if (!visual_ || !spacial_ || !visual_->sprite.visible || !Orvane::gGraphics) return;
    const Sprite& sprite = visual_->sprite;
    const SpacialTransform& t = spacial_->committed;
    // Copied on every draw, so a fade of the Visual also fades the text.
    command_.opacity = sprite.command.opacity;
    // The queued command points at this object's string, so the Text must outlive the queue's use
    // of it.
    command_.text = &text_;
    command_.texture = sprite.hasTexture ? Orvane::GLTextureOf(sprite.textureId) : 0;
    PlaceBySpacial(command_, t);
    Orvane::gGraphics->queue.push_back(&command_);
}

namespace Orvane {

Component* MakeText() {
    return new Text;
}

}  // namespace Orvane
