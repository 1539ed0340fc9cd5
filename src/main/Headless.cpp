#include "main/Headless.h"

#include <SDL/SDL.h>

#include <cctype>
#include <cstdio>
#include <sstream>

#include "main/Engine.h"

namespace Orvane {

namespace {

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

}  // namespace

int KeyCodeFromName(const std::string& name) {
    const std::string wanted = Lower(Trim(name));
    if (AllDigits(wanted)) {
        if (wanted.size() > 3) return -1;
        const int code = std::stoi(wanted);
        return code < kKeyCount ? code : -1;
    }
    for (int k = 1; k < kKeyCount; ++k) {
        const char* n = SDL_GetKeyName(static_cast<SDLKey>(k));
        if (n && wanted == n) return k;
    }
    return -1;
}

bool KeyScript::Parse(const std::string& text, std::string& error) {
    std::map<int, std::vector<KeyAction>> parsed;
    std::string entry;
    std::string normalized = text;
    for (char& c : normalized)
        if (c == ',' || c == ';') c = '\n';
    std::istringstream lines(normalized);
    while (std::getline(lines, entry)) {
        entry = Trim(entry);
        if (entry.empty()) continue;
        std::istringstream in(entry);
        std::string frameText, action, key;
        in >> frameText >> action;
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

bool HeadlessRun::Start(const std::string& room) {
    Engine& e = engine_;
    e.SetGlobals();
    gWindow = nullptr;  // no window: nothing may set a video mode
    gGraphics = nullptr;
    if (e.fps == 0) e.fps = 60;
    e.frameClock = FrameClock{};
    e.frameClock.fps = e.fps;
    e.frameClock.dt = e.frameClock.lastDt = e.frameClock.FrameTime();
    e.input.SetSources(&events, &pad);
    e.input.Init();
    e.objectManager.xmlFolder = e.xmlFolder;
    // TODO(wire): Audio::Init, RoomManager::Init and LoadWorld(worldFile, ...) once audio and
    // rooms land
    // TODO(wire): RoomManager::RequestJumpByName(room) once rooms lands
    if (!room.empty()) {
        std::fprintf(stderr, "glimmets: room \"%s\" cannot be entered: rooms are not loaded yet\n",
                     room.c_str());
        started_ = true;
        return false;
    }
    loop_.Begin();
    started_ = true;
    return true;
}

int HeadlessRun::RunSteps(int n, const KeyScript& script) {
    if (!started_) Start();
    const uint64_t before = loop_.stepsRun;
    for (int i = 0; i < n; ++i) {
        script.Feed(frame, events);
        ++frame;
        if (!loop_.RunFrame()) break;
    }
    return static_cast<int>(loop_.stepsRun - before);
}

void HeadlessRun::Stop() {
    if (!started_) return;
    started_ = false;
    // TODO(wire): RoomManager::Shutdown once rooms lands
    engine_.messageManager.Shutdown();
    engine_.input.Shutdown();
    engine_.input.SetSources(nullptr, nullptr);
    // TODO(wire): Audio::Shutdown once audio lands
    engine_.ClearGlobals();
}

}  // namespace Orvane
