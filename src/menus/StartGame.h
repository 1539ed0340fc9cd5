#pragma once
// The title screen, on the object "startGame". Enabled by the last splash screen, it waits for
// Enter, pad A or pad Start and then asks the main menu to open (OpenMainMenu); Escape while
// it waits ends the program. When the main menu answers with StartAtRoom it plays a sound,
// fades the menu music out, fades the object "black" in over the screen and changes room.

#include <string>

#include "core/Component.h"

class Visual;

class StartGame : public Orvane::Component {
public:
    bool inputEnabled = false;
    bool menuAsked = false;
    bool fading = false;
    bool done = false;
    float fadeValue = 0;
    int blackId = 0;
    int sequence = 0;
    std::string startRoom;

    std::string Name() const override { return "StartGame"; }
    void Reset() override;
    void Update() override;
    void Shutdown() override;
    // StartAtRoom: the fade to the named room.
    void HandleMessage(const Orvane::Message& message) override;
    // Finds "black" and subscribes to StartAtRoom.
    void Start() override;

private:
    void Play(const std::string& sound);
    Visual* BlackVisual() const;
    void RequestRoom();
};
