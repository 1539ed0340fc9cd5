/*
 * Combines keyboard and pad into the few presses that menus ask about. The pad queries pass
 * through PadReady, while keys go straight to gInput, and the next, previous and confirm queries
 * are built from these. Without an input object each query answers false.
 */
#include "menus/MenuInput.h"

#include "core/EngineState.h"
#include "core/Gamepad.h"
#include "core/Input.h"

namespace Orvane {

namespace {

bool PadReady() {
    // The order matters: gInput is tested before it is dereferenced, and callers rely on PadReady
    // for their own use of it.
    return gInput && gInput->gamepad.connected && gInput->HasFocus();
}

}  // namespace

bool MenuKeyPressed(int key) {
    return gInput && gInput->KeyPressed(key);
}

bool MenuPadPressed(uint16_t mask) {
    return PadReady() && gInput->gamepad.ButtonPressed(mask);
}

bool MenuPadIndexPressed(int index) {
    return PadReady() && gInput->gamepad.IndexPressed(index);
}

bool MenuStickPressed(int direction) {
    return PadReady() && gInput->gamepad.StickPressed(direction);
}

bool MenuNextPressed() {
    return MenuKeyPressed(MenuKey::S) || MenuKeyPressed(MenuKey::Down) ||
           MenuStickPressed(Gamepad::Down) || MenuPadIndexPressed(kPadIndexDpadDown);
}

bool MenuPreviousPressed() {
    return MenuKeyPressed(MenuKey::W) || MenuKeyPressed(MenuKey::Up) ||
           MenuStickPressed(Gamepad::Up) || MenuPadIndexPressed(kPadIndexDpadUp);
}

bool MenuConfirmPressed() {
    return MenuKeyPressed(MenuKey::Enter) || MenuPadPressed(PadButton::A);
}

void SetPendingPauseLevel(int level) {
    if (gEngine) gEngine->pendingPauseLevel = level;
}

}  // namespace Orvane
