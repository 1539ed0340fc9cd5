#pragma once
// Ends a room. A trigger message arms it; the player's touch then plays "goal", lets the
// "body" particles fade out and advances to the next room, or from the last room back to the
// first. Starting a goal (its room has become current) saves the player's progress.

#include "core/Component.h"

class Particles;
class Emittor;

class Goal : public Orvane::Component {
public:
    bool armed = false;
    int touchSequence = 0;        // fades the particles after a touch, 0 for none
    bool fadeDue = false;         // the next Update zeroes the "body" emitter's alpha
    bool stopDue = false;         // the next Update switches the "body" emitter off
    bool extendNextRoom = false;  // the advance message carries "extend"

    std::string Name() const override { return "Goal"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    void Touched();
    void Advance();
    // The "body" emitter of the own Particles, or none (the goal then works unseen).
    Emittor* Body();

    Particles* particles_ = nullptr;
    int bodyEmitter_ = 0;
};
