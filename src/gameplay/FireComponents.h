#pragma once
// The simple fire components: each throws what the object's Glimmet holds along the object's
// rotation, set off by a different event.

#include "core/Component.h"

class Glimmet;

// Throws in the step after every capture.
class AutoFire : public Orvane::Component {
public:
    Glimmet* glimmet = nullptr;

    std::string Name() const override { return "AutoFire"; }
    void Reset() override;
    void Update() override;
    void Start() override;
};

// Armed by GlimmetAttached, throws once on Return or pad A.
class SingleFire : public Orvane::Component {
public:
    bool armed = false;

    std::string Name() const override { return "SingleFire"; }
    void Reset() override;
    void Update() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    Glimmet* glimmet_ = nullptr;
};

// Armed by a capture of the companion, throws on Trigger.
class TriggerFire : public Orvane::Component {
public:
    bool armed = false;

    std::string Name() const override { return "TriggerFire"; }
    void Reset() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    Glimmet* glimmet_ = nullptr;
};
