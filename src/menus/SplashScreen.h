#pragma once
// One screen of the chain the game opens on: it fades in, holds, fades out and hands over to
// the next object with the Show message. The master screen starts the chain by itself; the end
// screen enables the title screen ("startGame"). Enter, Space, Escape, a mouse button, pad A or
// pad Start skips the whole chain at once. A creditsEnd screen starts shown, fades out, holds
// and passes on.

#include <string>

#include "core/Component.h"

class Visual;

class SplashScreen : public Orvane::Component {
public:
    std::string nextName;  // key "nextObj"
    int nextId = 0;
    float opacity = 0;  // written to the own Visual every update
    bool sendNext = false;
    bool master = false;  // key "master"
    bool end = false;     // key "end"
    bool skipped = false;
    bool started = false;
    int sequence = 0;
    bool skippable = true;    // key "skippable"
    bool creditsEnd = false;  // key "creditsEnd"
    float waitTime = 2;       // key "waitTime", seconds held

    std::string Name() const override { return "SplashScreen"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    // Show starts the screen; Show "skip" skips it and passes the skip on.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    Visual* OwnVisual() const;
    void Show(const std::string& text);
    void PostNext(const std::string& text);
    void EnableTitle();
    bool SkipPressed() const;
};
