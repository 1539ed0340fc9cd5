#pragma once
// The transform component: where an object is, how big, turned and scaled.

#include <string>

#include "core/Component.h"
#include "core/Input.h"

struct SpacialTransform {
    float x = 0, y = 0, z = 0;
    float w = 0, h = 0;
    float rotation = 0;  // degrees
    float scaleX = 0, scaleY = 0;
    float offsetX = 0, offsetY = 0;
};

// Everybody writes the working copy during a fixed step; the Spacial's own Update commits it,
// and drawing and bounds tests read the committed copy.
class Spacial : public Orvane::Component {
public:
    SpacialTransform committed;
    SpacialTransform working;
    bool outsideRoom = false;
    bool hasAudience = false;  // broadcast TransformChanged every fixed step
    float highlightPhase = 0;
    bool editorSelected = false;
    bool global = false;  // the XML position is absolute, not relative to the room

    std::string Name() const override { return "Spacial"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Draw() override;
    void Start() override;

    // The committed box against the current room's rectangle.
    bool IsOutsideRoom() const;
    // Whether a world point lies in the committed pick box (edges included).
    bool PickBoxContains(float worldX, float worldY) const;
    // Whether the editor event picks this object: a left-button press inside the pick box
    // while q is held.
    bool PickedBy(const Orvane::InputEvent& event) const;

private:
    void HandleEditorPicks();
    void DrawHighlight();
};
