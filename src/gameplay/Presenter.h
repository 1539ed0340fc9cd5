#pragma once
// Turns the game into a slide show, one room a slide: Space or Right goes on to the next
// room, Left back one, Up and Down zoom the camera out of and into view (C sets the zoom
// back), and the own object sits at the centre of the current room.

#include "core/Component.h"

class Presenter : public Orvane::Component {
public:
    // The camera scale stays within these, so that holding a key never flips or loses the view.
    static constexpr float kSmallestScale = 0.1f;
    static constexpr float kLargestScale = 50.0f;

    std::string Name() const override { return "Presenter"; }
    void Update() override;

private:
    void StepSlides();
    void Zoom();
    void Centre();
};
