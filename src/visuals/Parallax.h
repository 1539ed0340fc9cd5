#pragma once
// Background and foreground layers that move at their own rate against the view.
//
// A Parallax layer follows a parent object (the camera, or another layer) by depth: whenever
// the parent reports a new transform (TransformChanged, which the camera's Spacial broadcasts
// every step with hasAudience), the layer's committed transform is recomputed so that it
// follows a share 1 - 1/zDepth of the parent's movement and is scaled about the parent with
// the parent's zoom seen from that depth. It then reports its own transform, so layers chain.
// Distant layers can be tinted toward a haze colour shared by every layer.
//
// A DumbParallax layer moves by a fixed share ("amount") of the "camera" object's movement,
// without depth or scale.

#include <string>

#include "core/Component.h"

class Spacial;

// One set for the whole program; any Parallax's Read may change it, and a layer takes the
// values read last before its Start.
struct ParallaxHaze {
    float red = 1, green = 1, blue = 1;
    float blendMax = 0.4f;  // the strongest tint, reached far away
    float strength = 5;     // depth beyond 1 over which the tint grows to blendMax

    // The haze tint of a layer at depth d: grows with the depth beyond 1, never above
    // blendMax, and 0 for layers in front (d <= 1).
    float TintAt(float depth) const;
};

class Parallax : public Orvane::Component {
public:
    int parentId = 0;  // 0 = not resolved
    std::string parent;
    Spacial* spacial = nullptr;  // the own Spacial (a sibling)
    float zDepth = 0;
    bool fadeOut = true;

    // The shared haze settings (a copy), and replacing them.
    static ParallaxHaze Haze();
    static void SetHaze(const ParallaxHaze& haze);

    std::string Name() const override { return "Parallax"; }
    void Reset() override;
    // "parent" (object name), "zDepth", "fadeOut", and the shared haze "fadeRed",
    // "fadeGreen", "fadeBlue", "fadeBlendMax", "fadeStrength".
    void Read(rapidxml::xml_node<>* element) override;
    // Resolves the parent by name until found; once the parent has gone the layer's object
    // is deleted.
    void Update() override;
    // TransformChanged from the parent: recompute and report.
    void HandleMessage(const Orvane::Message& message) override;
    // Applies the haze, subscribes to TransformChanged and resolves the parent.
    void Start() override;

    // Places the layer by the parent's committed transform. False (with one line naming the
    // object) when the depth, the parent's depth or the layer's scale would divide by zero.
    bool Recompute(const Spacial& parentSpacial);

private:
    bool LeadsBackHere(const Orvane::Object* parentObject) const;
    void Complain(const char* what);

    bool complained_ = false;  // one line per layer is enough
    bool cyclic_ = false;
};

class DumbParallax : public Orvane::Component {
public:
    float amount = 0;  // 0 stays at the start, 1 pins the layer to the camera
    int cameraId = 0;  // the object named "camera" at Start; 0 = none
    Spacial* spacial = nullptr;
    float startX = 0, startY = 0, startZ = 0;

    std::string Name() const override { return "DumbParallax"; }
    void Reset() override;
    // "amount".
    void Read(rapidxml::xml_node<>* element) override;
    // TransformChanged from the camera object moves the layer.
    void HandleMessage(const Orvane::Message& message) override;
    // Finds "camera" and remembers where the layer starts; without either the layer stays
    // put (one line naming the object).
    void Start() override;
};
