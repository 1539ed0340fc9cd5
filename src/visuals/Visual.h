#pragma once
// The image of an object: one sprite placed by the object's Spacial.

#include "core/Component.h"
#include "visuals/Sprite.h"

class Visual : public Orvane::Component {
public:
    bool drawnElsewhere = false;  // set by Text, which draws the object instead
    Sprite sprite;

    std::string Name() const override { return "Visual"; }
    // Links the sprite to the Spacial listed before this component.
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Draw() override;
    // Activate shows, Deactivate hides; while the editor is open every message shows.
    void HandleMessage(const Orvane::Message& message) override;
    // With an Activator (and the editor closed) the Visual starts hidden.
    void Start() override;
};
