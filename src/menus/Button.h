#pragma once
// One text button of a Menu: a label drawn over the camera view and the command it runs when
// chosen. It has the fields of an object but lives only inside its menu: it is never live,
// has no components and receives no messages.

#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "core/Commands.h"
#include "core/Object.h"
#include "graphics/DrawCommand.h"

class Button : public Orvane::Object {
public:
    bool visible = false;       // the label is drawn; set when the menu opens
    float x = 0, y = 0, z = 0;  // view units from the view's top-left; x is laid out on opening
    std::string text;
    std::unique_ptr<Orvane::ICommand> command;  // may be none
    DrawCommand label;
    unsigned fontTexture = 0;  // resource id of the menu's font sheet

    virtual ~Button() = default;
    // The constant part of the label: white text on a 40 x 40 grid.
    virtual void Reset();
    // Keys "text", "x", "y", "z" and an element named "Command". Leaves the button hidden.
    virtual void Read(rapidxml::xml_node<>* element);
    virtual void Update() {}
    virtual void Shutdown() {}
    // Queues the label through the active camera while visible.
    virtual void Draw();
    virtual void HandleMessage(const Orvane::Message& /*message*/) {}
    virtual void Start() {}

    std::string GetText() const { return text; }
    int Length() const { return static_cast<int>(text.size()); }
};
