#pragma once
// Keeps its object on the camera and turns the "wind" emitter of its Particles into gusts
// while the wind blows (message 11): particles fly the wind's way at `windVelocity` and
// `windRate`; calm gives the emitter back its own ranges.

#include "core/Component.h"

class Spacial;
class Particles;

class WindParticles : public Orvane::Component {
public:
    Spacial* spacial = nullptr;
    int cameraId = 0;  // object "camera", looked up again when gone
    float windVelocityMin = 0, windVelocityMax = 0;
    float windRateMin = 0, windRateMax = 0;
    float calmVelocityMin = 0, calmVelocityMax = 0;  // the emitter's own, kept at Start
    float calmRateMin = 0, calmRateMax = 0;

    std::string Name() const override { return "WindParticles"; }
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    bool FollowCamera();

    Particles* particles_ = nullptr;
    int emitter_ = 0;
    bool hasVelocity_ = false, hasRate_ = false;
};
