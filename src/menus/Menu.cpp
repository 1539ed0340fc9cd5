/*
 * Opens, closes, steers and draws menus that lie on one shared stack, where only the top one takes
 * input and shows its labels. Update runs HandleInput, which asks TakeToggle whether the menu may
 * act and then moves the selection or runs a command. Opening and closing go through SetActive,
 * which keeps the stack, the selector object, the pause level and the camera scale in step. Read
 * must have created the buttons before a menu opens, as SetActive lays them out and places the
 * selector on the first.
 */
#include "menus/Menu.h"

#include <algorithm>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "logging/Logger.h"
#include "menus/MenuCommands.h"
#include "menus/MenuInput.h"
#include "menus/MenuStack.h"
#include "menus/MenusComponents.h"
#include "visuals/Camera.h"
#include "visuals/TextureIds.h"
#include "visuals/Visual.h"

namespace {

const char* const kSelectorName = "permMenuSelector";
const char* const kCreditsMenuName = "creditsMenu";
const char* const kMenuFont = "Fontmap1.png";
const char* const kChangeResolution = "Change Resolution";

Orvane::Object* FindObject(const std::string& name) {
    return Orvane::gObjectManager ? Orvane::gObjectManager->FindByName(name) : nullptr;
}

}  // namespace

void ShowMenuSelector(bool shown) {
    Orvane::Object* selector = FindObject(kSelectorName);
    Visual* visual = selector ? selector->GetComponentAs<Visual>("Visual") : nullptr;
    if (!visual) return;
    visual->sprite.visible = shown;
    if (shown) visual->sprite.command.opacity = 1;
}

// The selector is stretched to one of its own widths per character and placed by its centre, hence
// the half width added to x. With the camera at x 480 and 960 wide, a selector 16 wide and a
// 10-character button at x 400, x becomes 480 - 480 + 400 + 80 = 480.
void PlaceMenuSelector(const Button& button) {
    Orvane::Object* selector = FindObject(kSelectorName);
    Spacial* s = selector ? selector->GetComponentAs<Spacial>("Spacial") : nullptr;
    const Spacial* camera = Orvane::ActiveCameraSpacial();
    if (!s || !camera) return;
    const float length = static_cast<float>(button.Length());
    s->working.scaleX = length;
    s->working.x =
        camera->working.x - camera->committed.w / 2 + button.x + length * s->working.w / 2;
    s->working.y = button.y + camera->working.y - camera->committed.h / 2;
    s->working.z = button.z + 1;
}

Visual* Menu::OwnVisual() const {
    return owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
}

bool Menu::IsTop() const {
    return MenuStackTop() == this;
}

void Menu::Reset() {
    selected = 0;
    open = false;
}

// True means the key was recognised, even if its text was not: "menuKeyStr" with another word than
// "escape" leaves the binding as it was. For "menuKey" only the first character counts, and the
// unsigned cast keeps it from turning negative like the -1 for none.
bool Menu::ReadToggle(const std::string& key, const std::string& text) {
    if (key == "menuKey") {
        // SDL 1.2 key codes of letters are their lower-case character codes.
        if (!text.empty()) toggleKey = static_cast<unsigned char>(text[0]);
    } else if (key == "menuKeyStr") {
        if (text == "escape") toggleKey = Orvane::MenuKey::Escape;
    } else if (key == "jpKeyStr") {
        if (text == "start") togglePadButton = Orvane::PadButton::Start;
        if (text == "back") togglePadButton = Orvane::PadButton::Back;
    } else {
        return false;
    }
    return true;
}

void Menu::Read(rapidxml::xml_node<>* element) {
    using namespace Orvane;
    inputDelay = 0;
    toggleKey = togglePadButton = -1;
    // Once here (loader thread), not on every draw.
    fontTexture = LoadTexture(kMenuFont);
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        if (std::string(p->name(), p->name_size()) == "Button") {
            auto button = std::make_unique<Button>();
            button->Reset();
            button->Read(p);
            button->fontTexture = fontTexture;
            buttons.push_back(std::move(button));
            continue;
        }
        if (!IsSkippable(p)) ReadToggle(PropertyKey(p), ReadText(p));
    }
}

void Menu::Start() {
    MenuStack::Clear();
    for (auto& button : buttons)
        button->Reset();
    Orvane::SetPendingPauseLevel(0);
}

void Menu::Shutdown() {
    // A room change must not leave the stack pointing at a menu that is gone.
    MenuStack::Remove(this);
    buttons.clear();
}

void Menu::HandleMessage(const Orvane::Message& message) {
    if (message.type != Orvane::MessageType::Show) return;
    if (Visual* visual = OwnVisual()) visual->sprite.visible = true;
    SetActive(true);
}

// Centres each label on x 480 and the whole column on y 270. Ten characters start at 480 - 80 =
// 400; buttons at y 100 and 200 move to 220 and 320. Laying out again gives the same positions for
// y between 0 and 540, so reopening a menu does not shift it.
void Menu::LayOut() {
    float smallest = 540, largest = 0;
    for (auto& b : buttons) {
        b->x = 480 - (16.0f * b->Length()) * 0.5f;
        smallest = std::min(smallest, b->y);
        largest = std::max(largest, b->y);
    }
    const float span = largest - smallest;
    for (auto& b : buttons)
        b->y = b->y + 270 - span * 0.5f - smallest;
}

// The stack, selector and scale steps for opening run only if the menu was closed, so a second
// Show does not push it twice; it just selects the first button again and restarts the delay.
void Menu::SetActive(bool value) {
    if (value && !open) {
        // Tested before the push below, while an empty stack still means that this is the first
        // menu.
        if (MenuStack::Empty()) ShowMenuSelector(true);
        if (Spacial* camera = Orvane::ActiveCameraSpacial()) {
            savedScaleX = camera->working.scaleX;
            savedScaleY = camera->working.scaleY;
            savedScale_ = true;
            camera->working.scaleX = camera->working.scaleY = 1;
        }
        Orvane::Object* credits = FindObject(kCreditsMenuName);
        // The credits menu keeps the positions from its data.
        if (!(credits && credits->GetComponent("Menu") == this)) LayOut();
        MenuStack::Push(this);
    }
    open = value;
    if (Orvane::gLogger) Orvane::gLogger->SetPaused(value);
    if (value) {
        if (Orvane::gGraphics) Orvane::gGraphics->fadeLevel = 0;
        Orvane::SetPendingPauseLevel(1);
        inputDelay = kInputDelay;
        selected = 0;
        // Closing does not clear visible again; the test of open and top in Draw is what hides the
        // labels.
        for (auto& b : buttons)
            b->visible = true;
        if (!buttons.empty()) PlaceMenuSelector(*buttons[0]);
        return;
    }
    // With two menus open, closing the upper one leaves the selector shown, the game paused and
    // the scale at 1. The upper menu had saved that 1; the lower one still holds the scale from
    // before and restores it when it closes.
    if (LeaveStack()) {
        ShowMenuSelector(false);
        Orvane::SetPendingPauseLevel(0);
        Spacial* camera = Orvane::ActiveCameraSpacial();
        // Only a scale this menu saved: the one before any menu opened.
        if (camera && savedScale_) {
            camera->working.scaleX = savedScaleX;
            camera->working.scaleY = savedScaleY;
        }
    }
    savedScale_ = false;
    // Keeps the press that closed the menu from opening it again; 0.1 s is about six steps of 1/60
    // s.
    inputDelay = kInputDelay;
}

bool Menu::LeaveStack() {
    if (IsTop()) {
        MenuStack::Pop();
        if (Menu* top = MenuStackTop()) top->BecameTop();
    }
    return MenuStack::Empty();
}

void Menu::BecameTop() {
    SelectCurrent();
    // The press that closed the menu above is not also taken by this one.
    inputDelay = kInputDelay;
}

// The range test covers a menu without buttons, where selected is 0 but nothing can be indexed.
void Menu::SelectCurrent() {
    if (selected >= 0 && selected < ButtonCount()) PlaceMenuSelector(*buttons[selected]);
}

// Needs at least one button, as it divides by the count; HandleInput checks that. Adding count
// makes a negative remainder wrap: with 4 buttons, -1 from 0 gives -1 + 4 = 3, and +1 from 3 gives
// 0.
void Menu::Navigate(int step) {
    const int count = ButtonCount();
    selected = ((selected + step) % count + count) % count;
    PlaceMenuSelector(*buttons[selected]);
}

bool Menu::TakeToggle() {
    using namespace Orvane;
    if (inputDelay > 0) {
        inputDelay -= StepTime();
        return false;
    }
    // A closed menu can open by its key only while no other is open, and a covered one ignores its
    // key.
    if (!MenuStack::Empty() && !IsTop()) return false;
    const bool padToggle =
        togglePadButton >= 0 && MenuPadPressed(static_cast<uint16_t>(togglePadButton));
    if ((toggleKey >= 0 && MenuKeyPressed(toggleKey)) || padToggle) SetActive(!open);
    // False after a toggle that closed the menu, so no button runs in that step.
    return open;
}

void Menu::HandleInput() {
    using namespace Orvane;
    if (!TakeToggle()) return;
    // A menu without buttons opens and closes, but has nothing to move to or run.
    const bool any = !buttons.empty();
    if (MenuNextPressed()) {
        if (any) Navigate(1);
    } else if (MenuPreviousPressed()) {
        if (any) Navigate(-1);
    } else if (MenuPadIndexPressed(kPadIndexB)) {
        SetActive(false);
    }
    // Tested apart from the movement keys: moving and confirming in one step runs the newly
    // selected button.
    if (MenuConfirmPressed() && selected >= 0 && selected < ButtonCount() &&
        buttons[selected]->command) {
        // The command may open or close menus, this one included, so Update looks at open and the
        // stack afresh afterwards.
        buttons[selected]->command->Execute();
    }
}

void Menu::Update() {
    HandleInput();
    Visual* visual = OwnVisual();
    if (!open) {
        if (visual) visual->sprite.visible = false;
        return;
    }
    // A covered menu leaves its backdrop as it is.
    if (!IsTop()) return;
    if (visual) visual->sprite.visible = true;
    // The delay test matters when Escape is also the toggle key: the press that has just opened
    // the menu set the delay to 0.1 and so does not close it here.
    if (Orvane::MenuKeyPressed(Orvane::MenuKey::Escape) && inputDelay <= 0) SetActive(false);
}

void Menu::Draw() {
    Visual* visual = OwnVisual();
    const float opacity = visual ? visual->sprite.command.opacity : 1.0f;
    for (auto& b : buttons) {
        b->label.opacity = opacity;
        if (b->text != kChangeResolution) continue;
        // The button's command is whatever the data made it; only a toggle has a target.
        auto* toggle = dynamic_cast<Orvane::ToggleMenuCommand*>(b->command.get());
        // A button without a command also ends up here with no target, as dynamic_cast of null
        // gives null.
        Orvane::Object* target = toggle ? toggle->Target() : nullptr;
        if (Visual* v = target ? target->GetComponentAs<Visual>("Visual") : nullptr)
            v->sprite.command.opacity = opacity;
    }
    // Labels go into the queue once per drawn frame, whatever the number of steps.
    if (!open || !IsTop()) return;
    for (auto& b : buttons)
        b->Draw();
}

namespace Orvane {

Component* MakeMenu() {
    return new Menu;
}

}  // namespace Orvane
