/*
 * Decides for each SDL event whether the panels or the game get it, and replays the input to
 * ImGui. Offer answers at once, from the cover of the last frame and its own record of who got
 * each press, and queues the change; Feed later moves the queue into ImGuiIO, over several frames
 * if need be. A release follows its press, even if the mouse or the text focus has moved on since.
 */
#include "platform/ui/SdlUiInput.h"

#include <SDL/SDL_events.h>
#include <imgui.h>

#include <cstring>
#include <set>

namespace Orvane::ui {

namespace {

// Copies the raw value because a code outside SDL's enum is not a valid value to read as that
// enum; Offer then checks its range.
int KeyCode(const SDL_keysym& keysym) {
    int key = 0;
    std::memcpy(&key, &keysym.sym, sizeof key);
    return key;
}

// ImGui's mouse buttons: 0 left, 1 right, 2 middle. SDL 1.2: 1 left, 2 middle, 3 right,
// 4 and 5 the wheel.
int ImGuiButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

bool IsWheel(int sdlButton) {
    return sdlButton == SDL_BUTTON_WHEELUP || sdlButton == SDL_BUTTON_WHEELDOWN;
}

constexpr size_t kMaxQueued = 4096;

bool ValidButton(int sdlButton) {
    return sdlButton >= 0 && sdlButton < 8;
}

}  // namespace

bool PanelCover::Contains(float x, float y) const {
    for (const Rect& r : windows) {
        if (r.Contains(x, y)) return true;
    }
    return false;
}

bool SdlUiInput::Offer(const SDL_Event& e, const PanelCover& cover) {
    // Without frames (no drawing, as in a run without a window) nothing is fed: keep the
    // latest events only.
    while (queue_.size() >= kMaxQueued)
        queue_.pop_front();
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            const float x = e.motion.x, y = e.motion.y;
            queue_.push_back({Change::Motion, 0, false, x, y, 0});
            bool panelButton = false, gameButton = false;
            for (int b = 0; b < 8; ++b) {
                panelButton = panelButton || buttonTaken_[b];
                gameButton = gameButton || buttonGame_[b];
            }
            return panelButton || (!gameButton && cover.Contains(x, y));
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = e.button.button;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const float x = e.button.x, y = e.button.y;
            if (IsWheel(button)) {
                // SDL 1.2 sends a press and a release for one wheel notch, so counting the press
                // alone scrolls once.
                if (down) queue_.push_back({Change::Wheel, button, true, x, y, 0});
                return cover.Contains(x, y);
            }
            // Queued ahead of the button, so ImGui has the click's position by the time the button
            // changes.
            queue_.push_back({Change::Motion, 0, false, x, y, 0});
            if (ImGuiButton(button) >= 0) queue_.push_back({Change::Button, button, down, x, y, 0});
            if (!ValidButton(button)) return false;
            if (down) {
                const bool taken = cover.popupOpen || cover.Contains(x, y);
                buttonTaken_[button] = taken;
                buttonGame_[button] = !taken;
                return taken;
            }
            const bool taken = buttonTaken_[button];
            buttonTaken_[button] = buttonGame_[button] = false;
            return taken;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int key = KeyCode(e.key.keysym);
            const bool down = e.type == SDL_KEYDOWN;
            // The bound of 512 also protects io.KeysDown, which Feed indexes with the same code.
            if (key < 0 || key >= static_cast<int>(keyTaken_.size())) return false;
            queue_.push_back({Change::Key, key, down, 0, 0, down ? e.key.keysym.unicode : 0u});
            if (down) {
                keyTaken_[key] = cover.textEditing;
                return cover.textEditing;
            }
            const bool taken = keyTaken_[key];
            keyTaken_[key] = false;
            return taken;
        }
        default:
            return false;
    }
}

void SdlUiInput::Feed(ImGuiIO& io) {
    std::set<int> changedButtons, changedKeys;
    while (!queue_.empty()) {
        const Change& c = queue_.front();
        // A button counts where it changed: the mouse moves on in the next frame.
        const bool moved = c.x != io.MousePos.x || c.y != io.MousePos.y;
        // A press at 10,10 followed by a move to 50,50 and a release takes two frames: the first
        // stops at the move, the second applies the move and the release. Motion that stays on the
        // spot passes.
        if (c.kind == Change::Motion && moved && !changedButtons.empty()) break;
        if (c.kind == Change::Button) {
            if (!changedButtons.insert(c.code).second) break;
            io.MouseDown[ImGuiButton(c.code)] = c.down;
        } else if (c.kind == Change::Key) {
            if (!changedKeys.insert(c.code).second) break;
            io.KeysDown[c.code] = c.down;
            // Control characters and 127 are left out; Enter, Tab and Backspace reach ImGui as
            // keys.
            if (c.character >= 32 && c.character != 127) io.AddInputCharacter(c.character);
        } else if (c.kind == Change::Wheel) {
            io.MouseWheel += c.code == SDL_BUTTON_WHEELUP ? 1.0f : -1.0f;
        } else {
            io.MousePos = ImVec2(c.x, c.y);
        }
        queue_.pop_front();
    }
    // Derived after the loop from the keys as they now stand, so left and right modifiers count
    // alike.
    io.KeyCtrl = io.KeysDown[SDLK_LCTRL] || io.KeysDown[SDLK_RCTRL];
    io.KeyShift = io.KeysDown[SDLK_LSHIFT] || io.KeysDown[SDLK_RSHIFT];
    io.KeyAlt = io.KeysDown[SDLK_LALT] || io.KeysDown[SDLK_RALT];
    io.KeySuper = io.KeysDown[SDLK_LSUPER] || io.KeysDown[SDLK_RSUPER];
}

// Also forgets who got the held presses, so Offer leaves their releases to the game. keyTaken_
// keeps its size, which Offer uses as its bound.
void SdlUiInput::Clear() {
    queue_.clear();
    for (int b = 0; b < 8; ++b)
        buttonTaken_[b] = buttonGame_[b] = false;
    keyTaken_.assign(keyTaken_.size(), false);
}

}  // namespace Orvane::ui
