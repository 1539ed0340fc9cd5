/*
 * Gathers a frame's input from an event source and a game pad into state that other code can
 * query. Init fills the command slots and publishes the instance through gInput. Poll then ages
 * the press counts, reads the pad and drains the source through HandleEvent, which updates held
 * keys, mouse and event list and runs key commands on the spot. EndStep wipes the press counts so
 * that later fixed steps do not see the same press again. The scripted source builds ordinary SDL
 * events, so they take the same path as real ones.
 */
#include "core/Input.h"

#include <SDL/SDL.h>

#include <cstring>

#include "core/EditorLink.h"
#include "core/EngineState.h"

namespace Orvane {

Input* gInput = nullptr;

namespace {

constexpr int kCapsLock = SDLK_CAPSLOCK;  // reported as held while the lock is on

// Guards the arrays of kKeyCount entries; key codes from events or callers must pass it before
// they are used as an index.
bool ValidKey(int key) {
    return key >= 0 && key < kKeyCount;
}

// A key code as a plain number: a code outside SDL's table is not a valid SDLKey.
int KeyCode(const SDL_keysym& keysym) {
    static_assert(sizeof(keysym.sym) == sizeof(int), "SDLKey is an int");
    int key = 0;
    std::memcpy(&key, &keysym.sym, sizeof key);
    return key;
}

// HandleEvent calls this before it looks at inputEnabled, so an open editor is offered events even
// while the game's input is off.
bool EditorConsumes(const SDL_Event& e) {
    if (!gEngine || !gEngine->editorOpen) return false;
    EditorLink* editor = EditorHook::Get();
    return editor && editor->OfferEvent(e);
}

SDL_Event KeyEvent(int key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    std::memcpy(&e.key.keysym.sym, &key, sizeof key);
    return e;
}

}  // namespace

void SdlEventSource::Pump() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
}

// Without SDL video this reports an empty queue, which ends the loop in Input::Poll at once.
bool SdlEventSource::Poll(SDL_Event& out) {
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_PollEvent(&out) == 1;
}

bool ScriptedEventSource::Poll(SDL_Event& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

// Input::Poll drains the whole queue in one call, so a KeyDown and KeyUp queued together leave the
// key not held, yet KeyPressed is true for that frame.
void ScriptedEventSource::KeyDown(int key) {
    queue.push_back(KeyEvent(key, true));
}
void ScriptedEventSource::KeyUp(int key) {
    queue.push_back(KeyEvent(key, false));
}

// SDL's event stores the position in 16 unsigned bits, so a negative coordinate wraps: -1 arrives
// as 65535.
void ScriptedEventSource::MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    queue.push_back(e);
}

void ScriptedEventSource::MouseButton(int button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    queue.push_back(e);
}

// stateBits may combine several SDL_APP flags; HandleActive applies the same gain to each one
// present.
void ScriptedEventSource::Focus(uint8_t stateBits, bool gain) {
    SDL_Event e{};
    e.type = e.active.type = SDL_ACTIVEEVENT;
    e.active.state = stateBits;
    e.active.gain = gain ? 1 : 0;
    queue.push_back(e);
}

void ScriptedEventSource::Quit() {
    SDL_Event e{};
    e.type = e.quit.type = SDL_QUIT;
    queue.push_back(e);
}

Input::Input(EventSource* events, PadSource* pad) {
    SetSources(events, pad);
}

// A null argument selects the built-in SDL source, so source_ is never null and Poll uses it
// unchecked. Sources passed in are not owned and must outlive their use here.
void Input::SetSources(EventSource* events, PadSource* pad) {
    source_ = events ? events : &sdlEvents_;
    gamepad.SetSource(pad ? pad : &sdlPad_);
}

void Input::Init() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const Uint8 state = SDL_GetAppState();
        mouseFocus = (state & SDL_APPMOUSEFOCUS) != 0;
        inputFocus = (state & SDL_APPINPUTFOCUS) != 0;
        active = (state & SDL_APPACTIVE) != 0;
        SDL_GetMouseState(&mouseX, &mouseY);
        // Turns key repeat off, so that a key kept down yields one key-down event and pressedCount
        // counts real presses.
        SDL_EnableKeyRepeat(0, 0);
    }
    for (int k = 0; k < kKeyCount; ++k) {
        held[k] = 0;
        pressedCount[k] = previousCount[k] = 0;
        // Every slot gets a do-nothing command, including slot 0, to which KeyDownEvent sends keys
        // that have no binding.
        commands[k] = std::make_unique<NullCommand>();
    }
    keyMap.clear();
    gamepad.Clear();
    events.clear();
    eventCursor_ = 0;
    clicked = quit = false;
    inputEnabled = true;
    gInput = this;
}

void Input::Shutdown() {
    for (auto& c : commands)
        c.reset();
    keyMap.clear();
    gamepad.Clear();
}

// Call after Init, which empties the key map and replaces the commands. A null command leaves the
// present binding in place.
void Input::Bind(int key, std::unique_ptr<ICommand> command) {
    if (!ValidKey(key) || !command) return;
    commands[key] = std::move(command);
    keyMap[key] = key;
}

void Input::Poll() {
    clicked = false;
    quit = false;
    for (int k = 0; k < kKeyCount; ++k) {
        // Must precede the event loop, which counts into pressedCount. If no EndStep ran since a
        // press, the next poll holds previous 1 and pressed 0, and KeyPressed turns false.
        previousCount[k] = pressedCount[k];
        pressedCount[k] = 0;
    }
    if (inputEnabled) {
        if (gamepad.Read()) {
            gamepad.Poll();
            gamepad.PollStick();
        }
    } else {
        // Repeated at each poll while input is disabled, so keys held beforehand do not stay
        // stuck.
        for (auto& h : held)
            h = 0;
        gamepad.EndFrame();
    }

    events.clear();
    eventCursor_ = 0;
    source_->Pump();
    SDL_Event e;
    while (source_->Poll(e))
        HandleEvent(e);

    bool activeKey = false;
    for (int k = 0; k < kKeyCount && !activeKey; ++k)
        activeKey = held[k] && k != kCapsLock;
    if (!activeKey) return;
    if (ActivityListener* listener = ActivityHook::Get()) listener->NoteActivity();
}

void Input::HandleEvent(const SDL_Event& e) {
    // Closing the window and focus changes count even while the editor's panels or a
    // scripted action hold the input.
    if (e.type == SDL_QUIT) {
        quit = true;
        return;
    }
    if (e.type == SDL_ACTIVEEVENT) {
        HandleActive(e.active);
        return;
    }
    // The editor has first claim; what it consumes changes no key or mouse state here.
    if (EditorConsumes(e) || !inputEnabled) return;

    switch (e.type) {
        case SDL_KEYDOWN:
            KeyDownEvent(KeyCode(e.key.keysym));
            break;
        case SDL_KEYUP: {
            const int key = KeyCode(e.key.keysym);
            if (!ValidKey(key)) break;
            // Key events carry the last mouse position seen, as SDL's key events have none.
            events.push_back({1, 0, key, mouseX, mouseY});
            held[key] = 0;
            break;
        }
        case SDL_MOUSEMOTION:
            events.push_back({0, 0, -1, e.motion.x, e.motion.y});
            mouseX = e.motion.x;
            mouseY = e.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            events.push_back({0, 1, e.button.button, e.button.x, e.button.y});
            clicked = true;
            break;
        case SDL_MOUSEBUTTONUP:
            events.push_back({0, 0, e.button.button, e.button.x, e.button.y});
            break;
        default:
            break;
    }
}

void Input::HandleActive(const SDL_ActiveEvent& e) {
    const bool gain = e.gain == 1;
    if (e.state & SDL_APPMOUSEFOCUS) mouseFocus = gain;
    if (e.state & SDL_APPINPUTFOCUS) inputFocus = gain;
    if (e.state & SDL_APPACTIVE) active = gain;
}

// The command runs inside the poll, before held and pressedCount change, so a command that asks
// about its own key sees the state from before this press.
void Input::KeyDownEvent(int key) {
    if (!ValidKey(key)) return;
    events.push_back({1, 1, key, mouseX, mouseY});
    const int slot = keyMap.emplace(key, 0).first->second;
    if (ValidKey(slot) && commands[slot]) commands[slot]->Execute();
    held[key] = 1;
    pressedCount[key] += 1;
}

// Leaves held keys, clicked and the event list as they are; those last until the next poll changes
// them.
void Input::EndStep() {
    for (int k = 0; k < kKeyCount; ++k)
        pressedCount[k] = previousCount[k] = 0;
    gamepad.EndFrame();
}

bool Input::KeyPressed(int key) const {
    if (!ValidKey(key)) return false;
    return pressedCount[key] != 0 && previousCount[key] == 0;
}

// The cursor is shared by all callers: a reader that stops early leaves the next one to continue
// from that point, until the end or the next poll rewinds it.
bool Input::NextEvent(InputEvent& out) {
    if (eventCursor_ >= events.size()) {
        eventCursor_ = 0;
        return false;
    }
    out = events[eventCursor_++];
    return true;
}

}  // namespace Orvane
