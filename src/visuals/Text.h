#pragma once
// A string drawn with a 16 x 16 bitmap font over the object's box, in a fixed grid of cells.
// The object's Visual holds the font, the visibility and the opacity; the Text draws instead
// of it.

#include <string>

#include "core/Component.h"
#include "graphics/DrawCommand.h"

class Spacial;
class Visual;

class Text : public Orvane::Component {
public:
    std::string Name() const override { return "Text"; }
    // Needs a Visual and a Spacial listed before it; without them the Text draws nothing.
    void Reset() override;
    // Keys "fontmap" (child "image"), "columns", "rows" and "string".
    void Read(rapidxml::xml_node<>* element) override;
    void Draw() override;

    void SetString(const std::string& text) { text_ = text; }
    const std::string& GetString() const { return text_; }
    const DrawCommand& Command() const { return command_; }

private:
    Visual* visual_ = nullptr;
    Spacial* spacial_ = nullptr;
    std::string text_;
    DrawCommand command_;
};
