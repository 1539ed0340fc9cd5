#pragma once
// Marks an object whose Visual shows only while the level editor is open (guides, markers).

#include "core/Component.h"

class EditorDraw : public Orvane::Component {
public:
    std::string Name() const override { return "EditorDraw"; }
    void Start() override;
};
