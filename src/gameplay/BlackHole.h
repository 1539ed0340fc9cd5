#pragma once
// Turns the object's Attractor into a deadly one: a caught victim of the target kind shrinks
// to nothing, its death is recorded, and then everything respawns.

#include <string>

#include "core/Component.h"

namespace Orvane {
class SfxManager;
}

class BlackHole : public Orvane::Component {
public:
    int deathSequence = 0;  // the shrink, 0 for none
    bool finished = false;  // the shrink has ended; the next Update broadcasts Respawn
    std::string target;     // the victim kind: "player" or "companionBH"

    std::string Name() const override { return "BlackHole"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    std::string GetTarget() const { return target; }

    static constexpr float kShrinkSeconds = 0.8f;

private:
    bool IsVictim(const Orvane::Object& object) const;
    void Swallow(Orvane::Object& victim);
    void FollowVictim(const Orvane::Object& victim);

    Orvane::SfxManager* sfx_ = nullptr;
};
