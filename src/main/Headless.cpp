/*
 * Plays the game from a key script without a window. KeyScript::Parse turns text into key actions
 * by frame number, Feed puts one frame's actions into the scripted event source, and HeadlessRun
 * drives the engine's main loop with them. Start sets up the engine, RunSteps plays frames and
 * Stop takes it down; the engine must outlive the run, whose destructor also calls Stop.
 * HeadlessBackend gives out texture names without reading any pixels.
 */
#include "main/Headless.h"

#include <SDL/SDL.h>

#include <cctype>
#include <cstdio>
#include <sstream>

#include "core/Error.h"
#include "main/Engine.h"

namespace Orvane {

namespace {

// The casts to unsigned char here and below are needed because isspace, tolower and isdigit are
// undefined for negative char values, such as bytes of UTF-8 text may have.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Names are in lower case, since KeyCodeFromName lowers its input before comparing. Two names may
// share a code, as return and enter do.
struct NamedKey {
    const char* name;
    int code;
};

// SDL 1.2's names (SDL_GetKeyName has them only while SDL's video runs).
constexpr NamedKey kNamedKeys[] = {
    {"backspace", SDLK_BACKSPACE},
    {"tab", SDLK_TAB},
    {"return", SDLK_RETURN},
    {"enter", SDLK_RETURN},
    {"pause", SDLK_PAUSE},
    {"escape", SDLK_ESCAPE},
    {"space", SDLK_SPACE},
    {"delete", SDLK_DELETE},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"right", SDLK_RIGHT},
    {"left", SDLK_LEFT},
    {"insert", SDLK_INSERT},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"page up", SDLK_PAGEUP},
    {"page down", SDLK_PAGEDOWN},
    {"caps lock", SDLK_CAPSLOCK},
    {"right shift", SDLK_RSHIFT},
    {"left shift", SDLK_LSHIFT},
    {"right ctrl", SDLK_RCTRL},
    {"left ctrl", SDLK_LCTRL},
    {"right alt", SDLK_RALT},
    {"left alt", SDLK_LALT},
};

}  // namespace

int KeyCodeFromName(const std::string& name) {
    const std::string wanted = Lower(Trim(name));
    if (wanted.empty()) return -1;
    // Two or three digits are a key code, one digit is the key with that character: 5 gives 53,
    // the code of the character 5, and 53 gives the same key. Codes from kKeyCount up are refused.
    if (AllDigits(wanted) && wanted.size() > 1) {
        if (wanted.size() > 3) return -1;
        const int code = std::stoi(wanted);
        return code < kKeyCount ? code : -1;
    }
    // SDL names printable keys by their character.
    if (wanted.size() == 1 && wanted[0] > ' ' && wanted[0] < 127) return wanted[0];
    for (const NamedKey& k : kNamedKeys)
        if (wanted == k.name) return k.code;
    // f5 gives SDLK_F1 + 4. A lone f has already been returned as a letter.
    if (wanted.size() >= 2 && wanted[0] == 'f' && AllDigits(wanted.substr(1))) {
        const int n = std::stoi(wanted.substr(1));
        if (n >= 1 && n <= 15) return SDLK_F1 + n - 1;
    }
    return -1;
}

bool KeyScript::Parse(const std::string& text, std::string& error) {
    std::map<int, std::vector<KeyAction>> parsed;
    std::string entry;
    std::string normalized = text;
    // Commas, semicolons and line ends all separate entries, so the comma and semicolon keys
    // cannot be written as characters in a script; their codes 44 and 59 do the job.
    for (char& c : normalized)
        if (c == ',' || c == ';') c = '\n';
    std::istringstream lines(normalized);
    while (std::getline(lines, entry)) {
        entry = Trim(entry);
        if (entry.empty()) continue;
        std::istringstream in(entry);
        std::string frameText, action, key;
        in >> frameText >> action;
        // The rest of the entry is the key, so that names of two words such as page up stay whole.
        std::getline(in, key);
        action = Lower(action);
        KeyAction a;
        if (action == "down")
            a.kind = KeyAction::Down;
        else if (action == "up")
            a.kind = KeyAction::Up;
        else if (action == "tap")
            a.kind = KeyAction::Tap;
        else {
            error = "key script entry \"" + entry + "\": the action must be down, up or tap";
            return false;
        }
        if (!AllDigits(frameText) || frameText.size() > 9) {
            error = "key script entry \"" + entry + "\": the frame must be a number from 0";
            return false;
        }
        a.key = KeyCodeFromName(key);
        if (a.key < 0) {
            error = "key script entry \"" + entry + "\": unknown key \"" + Trim(key) + "\"";
            return false;
        }
        parsed[std::stoi(frameText)].push_back(a);
    }
    // Merged only when every entry was good: a failed Parse leaves byFrame as it was, and a second
    // script adds its actions after those already there for the same frame.
    for (auto& [frame, actions] : parsed)
        byFrame[frame].insert(byFrame[frame].end(), actions.begin(), actions.end());
    return true;
}

void KeyScript::Feed(int frame, ScriptedEventSource& source) const {
    auto it = byFrame.find(frame);
    if (it == byFrame.end()) return;
    for (const KeyAction& a : it->second) {
        switch (a.kind) {
            case KeyAction::Down:
                source.KeyDown(a.key);
                break;
            case KeyAction::Up:
                source.KeyUp(a.key);
                break;
            case KeyAction::Tap:
                source.Tap(a.key);
                break;
        }
    }
}

HeadlessRun::HeadlessRun(Engine& engine)
    : engine_(engine), loop_(engine, engine.frameClock, engine.input, ticks, services) {
    loop_.oneStepPerFrame = true;
}

HeadlessRun::~HeadlessRun() {
    Stop();
}

void HeadlessBackend::UploadPending(ResourceStore& store) {
    store.ServeUpload();
}

unsigned HeadlessBackend::CreateTexture(SDL_Surface*, bool) {
    return ++lastName_;
}

void HeadlessBackend::DeleteTexture(unsigned) {}

bool HeadlessRun::Start(const std::string& room) {
    Engine& e = engine_;
    // Set before anything can fail, so that Stop also takes down a start that got halfway.
    started_ = true;
    e.SetGlobals();
    gWindow = nullptr;  // no window: nothing may set a video mode
    gLogger = nullptr;  // a scripted run writes no logs and sends no events
    if (e.fps == 0) e.fps = 60;
    e.frameClock = FrameClock{};
    e.frameClock.fps = e.fps;
    e.frameClock.dt = e.frameClock.lastDt = e.frameClock.FrameTime();
    e.input.SetSources(&events, &pad);
    e.input.Init();
    try {
        e.audio.Init(audioOutput);
        e.musicPlayer.SetOn(true);
        // In place before Init and EnterWorld, so that textures they load already go to the
        // headless backend.
        e.roomManager.Resources().SetBackend(&backend_);
        e.roomManager.Init();
        std::string worldError;
        if (!e.EnterWorld(worldError)) {
            std::fprintf(stderr, "glimmets: no world to play: %s\n", worldError.c_str());
            return false;
        }
        if (!room.empty()) {
            const auto& rooms = e.roomManager.rooms;
            int index = -1;
            // The first room with exactly this name wins. EnterWorld has already entered the
            // starting room, and JumpTo moves on from there.
            for (size_t i = 0; i < rooms.size() && index < 0; ++i)
                if (rooms[i].name == room) index = static_cast<int>(i);
            if (index < 0) {
                std::fprintf(stderr, "glimmets: there is no room \"%s\" in %s\n", room.c_str(),
                             e.worldFile.c_str());
                return false;
            }
            e.roomManager.JumpTo(index);
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "glimmets: error: %s (in %s)\n", error.Message().c_str(),
                     error.Caller().c_str());
        return false;
    }
    loop_.Begin();
    return true;
}

int HeadlessRun::RunSteps(int n, const KeyScript& script) {
    if (!started_) Start();
    const uint64_t before = loop_.stepsRun;
    for (int i = 0; i < n; ++i) {
        // Fed before the frame is counted and run, so actions for frame 0 are in place for the
        // first frame. The count goes on over several calls.
        script.Feed(frame, events);
        ++frame;
        if (!loop_.RunFrame()) break;
    }
    return static_cast<int>(loop_.stepsRun - before);
}

void HeadlessRun::Stop() {
    if (!started_) return;
    // Cleared first, so a second call, such as the destructor's after an explicit Stop, does
    // nothing.
    started_ = false;
    engine_.roomManager.Shutdown();
    // The backend, like the event source and pad detached below, belongs to this run, and the
    // engine outlives it; none of them may stay attached.
    engine_.roomManager.Resources().SetBackend(nullptr);
    engine_.messageManager.Shutdown();
    engine_.input.Shutdown();
    engine_.input.SetSources(nullptr, nullptr);
    engine_.audio.Shutdown();
    engine_.ClearGlobals();
}

}  // namespace Orvane
