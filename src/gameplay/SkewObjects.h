#pragma once
// Sways a list of target objects (grass) by shearing their sprites with a travelling cosine
// wave: neighbours sway with a phase shift proportional to their x. Wind retunes the wave's
// rate, amplitude and lean with tweens.

#include <string>
#include <vector>

#include "core/Component.h"

class SkewObjects : public Orvane::Component {
public:
    float phase = 0;          // cycles
    float amplitude = 2;      // of the sway
    float rate = 0.5f;        // cycles per second of scaled time
    float lean = 0;           // added to the wave
    float wavelength = 1000;  // world units per cycle along x
    std::vector<std::string> targetNames;
    std::vector<float> adjusts;  // one factor per target
    int amplitudeSequence = 0, rateSequence = 0, leanSequence = 0;

    std::string Name() const override { return "SkewObjects"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    // Reports targets left without an adjust.
    void Start() override;

    // Each replaces the running tween of its kind by a linear one to the value.
    void TweenAmplitude(float value, float seconds);
    void TweenRate(float value, float seconds);
    void TweenLean(float value, float seconds);

    // The factor of target i; 1 for a target beyond the adjusts given.
    float AdjustOf(size_t i) const { return i < adjusts.size() ? adjusts[i] : 1.0f; }

private:
    void Tween(int& sequenceId, float& field, float value, float seconds);
    void Skew(size_t i);

    std::vector<int> targetIds_;  // looked up by name again when gone
    std::vector<bool> reported_;  // a target that cannot sway has been named
};
