#pragma once
// SDL 1.2 events for the panels. Each event is either the panels' (the game must not see it)
// or the game's; the panels are told about every event either way, so that they always know
// where the mouse is.

#include <deque>
#include <vector>

union SDL_Event;
struct ImGuiIO;

namespace Orvane::ui {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

// Where the panels were at the end of the last frame they were drawn in.
struct PanelCover {
    std::vector<Rect> windows;  // every panel, open list and pop-up
    bool popupOpen = false;     // a click anywhere goes to the pop-up (it closes it)
    bool textEditing = false;   // a text field has the keyboard
    bool Contains(float x, float y) const;
};

class SdlUiInput {
public:
    // Queues the event for the panels and tells whether they take it:
    // - a mouse press over a panel (or while a pop-up is open), and later the release of that
    //   same button; motion while such a button is held, or over a panel while no other
    //   button is held;
    // - a key press while a text field is being edited, and later the release of that key.
    // A release whose press went to the game goes to the game, so nothing is left held.
    bool Offer(const SDL_Event& event, const PanelCover& cover);

    // Hands queued events to the panels for one frame. A button or key that changes twice
    // waits for the next frame, so a press and a release in one frame still make a click.
    void Feed(ImGuiIO& io);
    bool Pending() const { return !queue_.empty(); }
    void Clear();

private:
    struct Change {
        enum Kind { Motion, Button, Wheel, Key } kind = Motion;
        int code = 0;  // button index or key code
        bool down = false;
        float x = 0, y = 0;
        unsigned character = 0;  // text typed with a key press
    };

    std::deque<Change> queue_;
    bool buttonTaken_[8] = {};  // pressed over a panel, not released yet
    bool buttonGame_[8] = {};   // pressed for the game, not released yet
    std::vector<bool> keyTaken_ = std::vector<bool>(512, false);
};

}  // namespace Orvane::ui
