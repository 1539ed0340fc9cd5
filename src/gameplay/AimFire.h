#pragma once
// Throws a held player where the player aims: the movement input snapped to a multiple of 45
// degrees and limited to the allowed angles (or the one allowed angle), on Return or pad A.
// Arc images mark the allowed angles; a pointer shows the aim.

#include <set>
#include <string>

#include "core/Component.h"

class ImageAttach;
class ImageAttachList;
class Glimmet;

class AimFire : public Orvane::Component {
public:
    bool limitAngles = false;
    int angleFrom = 0;
    int angleTo = 0;
    float aimX = 0, aimY = 0;  // direction of the only allowed angle
    bool singleAngle = false;
    bool armed = false;  // a player is held
    ImageAttachList* imageList = nullptr;
    ImageAttach* pointer = nullptr;        // the snapped aim
    ImageAttach* radialPointer = nullptr;  // the raw aim
    ImageAttach* radial = nullptr;         // shown while a player is held
    std::set<float> allowedAngles;         // degrees
    bool angle0 = true;
    bool angle45 = false;
    bool useAngleRange = true;
    bool angle90 = false, angle135 = false, angle180 = false;
    bool angleMinus135 = false, angleMinus90 = false, angleMinus45 = false;

    std::string Name() const override { return "AimFire"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Adds the angle and shows its arc image.
    void AllowAngle(float degrees);
    // The direction's angle in whole degrees snapped to a multiple of 45, in -180..180;
    // raw angles from -22 up to (not including) 23 give 0.
    static int SnapAngle(float x, float y);
    // The arc image that marks an angle; empty for an angle that has none.
    static std::string ArcImageName(int degrees);

private:
    void AllowRange();
    void Aim();
    void Fire(float x, float y);

    Glimmet* glimmet_ = nullptr;
};

// Showing an image makes it visible as far as its own setting allows; hiding hides it.
void ShowImage(ImageAttach* image, bool show);
