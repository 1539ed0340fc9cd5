#pragma once
// A vertical list of text buttons over the camera view, each with a command that runs when it
// is chosen. Opened by the Show message, its own toggle key or pad button, a ToggleMenuCommand
// or the start menu. While any menu is open the game is paused at level 1 (the menu objects,
// the camera and the selector carry pause level 1 to keep running) and the shared object
// "permMenuSelector" highlights the selected button. The object's own Visual is the backdrop.

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "menus/Button.h"

class Visual;

class Menu : public Orvane::Component {
public:
    static constexpr float kInputDelay = 0.1f;  // seconds of ignored input after a change

    int toggleKey = -1;        // SDL 1.2 key code; -1 none
    int togglePadButton = -1;  // XInput mask; -1 none
    int selected = 0;
    bool open = false;
    float inputDelay = 0;
    std::vector<std::unique_ptr<Button>> buttons;
    float savedScaleX = 0, savedScaleY = 0;  // the camera's scale before the menu opened
    unsigned fontTexture = 0;                // "Fontmap1.png", loaded once in Read

    std::string Name() const override { return "Menu"; }
    void Reset() override;
    // Elements named "Button", keys "menuKey", "menuKeyStr" ("escape") and "jpKeyStr"
    // ("start", "back").
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    // Deletes the buttons with their commands and leaves the menu stack.
    void Shutdown() override;
    // Copies the backdrop's opacity onto the labels (and the resolution menu's backdrop), and
    // queues the labels while this menu is open and on top.
    void Draw() override;
    // Show opens the menu.
    void HandleMessage(const Orvane::Message& message) override;
    // Empties the menu stack and unpauses, so a room that starts with a menu starts running.
    void Start() override;

    virtual void SetActive(bool value);
    virtual void HandleInput();
    // Places the selector on the selected button; run when this menu is the top again.
    virtual void SelectCurrent();
    // This menu is the top again because the one above it closed.
    void BecameTop();

    int ButtonCount() const { return static_cast<int>(buttons.size()); }
    bool IsTop() const;

protected:
    Visual* OwnVisual() const;
    // Toggle keys and pad buttons; the same keys for every kind of menu.
    bool ReadToggle(const std::string& key, const std::string& text);
    // Counts the input delay down and, while this menu may take input, applies the toggle key
    // and pad button; true when the menu is open afterwards and may take its other keys.
    bool TakeToggle();
    // Pops this menu when it is on top and hands the top to the one beneath; true when the
    // stack is empty afterwards.
    bool LeaveStack();

private:
    void LayOut();
    void Navigate(int step);
    bool savedScale_ = false;
};

// Moves and stretches "permMenuSelector" over the button's label.
void PlaceMenuSelector(const Button& button);
// The selector object's Visual shown (at full opacity) or hidden.
void ShowMenuSelector(bool shown);
