#pragma once
// Makes the object a rigid child of the object named by `parent`: its own Spacial's transform
// (less the room origin) is an offset in the parent's frame, applied whenever the parent
// reports a change of its committed transform.

#include <string>

#include "core/Component.h"

class Spacial;

class Attach : public Orvane::Component {
public:
    int parentId = 0;  // cached id of the parent, 0 when not resolved
    std::string parent;
    Spacial* spacial = nullptr;
    Orvane::Object* parentObject = nullptr;  // resolved this step
    Spacial* parentSpacial = nullptr;        // resolved this step
    float roomOriginX = 0, roomOriginY = 0;

    std::string Name() const override { return "Attach"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    // TransformChanged from the parent recomputes the own committed transform.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // False when the parent names the object itself or a chain of parents leads back to it.
    bool Refused() const { return refused_; }

private:
    void Resolve();
    bool LeadsBackHere(int firstParentId) const;
    void Follow(const Spacial& parentTransform);

    bool refused_ = false;
};
