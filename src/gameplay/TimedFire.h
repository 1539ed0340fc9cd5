#pragma once
// Throws, drops or lets the carrier go at the end of a countdown shown by a shrinking "timer"
// image: "drop" and "launch" count from a capture, "disappear" from Activate and then switches
// the object off.

#include <string>

#include "core/Component.h"

class ImageAttach;
class Glimmet;

class TimedFire : public Orvane::Component {
public:
    float fireTime = 1;  // seconds of the countdown
    ImageAttach* timerImage = nullptr;
    float baseScaleX = 1, baseScaleY = 1;  // the timer image's scale at Start
    std::string action = "drop";           // "drop", "launch" or "disappear"
    bool fireDue = false;                  // set by the countdown's last step
    bool running = false;
    int timerSequence = 0;
    float animatedScaleX = 1, animatedScaleY = 1;  // eased by the countdown
    bool armed = false;                            // a carrier is held
    bool visible = true;                           // the timer image is shown

    std::string Name() const override { return "TimedFire"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    void StartTimer();
    void StopTimer();

private:
    void SetTimerScale(float x, float y);
    void Fire();

    Glimmet* glimmet_ = nullptr;
};
