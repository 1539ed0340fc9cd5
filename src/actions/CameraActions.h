#pragma once
// Actions that direct the view: Zoom, ChangeCameraTarget and FreeCamera work on the Camera of
// the object "camera", TimeShift slows or speeds up game time and FadeToBlack fades in the
// full-screen object "black".

#include <string>

#include "actions/Action.h"

// Keys "zoomTo", "time" (seconds), "reset" (back to the room's own scale), "shouldBlock".
// Instant, or done after time seconds when shouldBlock.
class Zoom : public Action {
public:
    float zoomTo = 1;
    float time = 1;
    bool reset = false;
    bool shouldBlock = false;
    bool finished = false;
    float elapsed = 0;
    bool started = false;

    std::string Name() const override { return "Zoom"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Keys "duration" (seconds of scaled time), "stretchTo". Moves the time scale linearly to
// stretchTo; blocks until it is there.
class TimeShift : public Action {
public:
    int sequenceId = 0;
    bool finished = false;
    float value = 1;  // the time scale being moved
    float stretchTo = 1;
    float duration = 1;

    std::string Name() const override { return "TimeShift"; }
    void Update() override;
    void Shutdown() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "target". Instant: the camera follows that object.
class ChangeCameraTarget : public Action {
public:
    std::string target;

    std::string Name() const override { return "ChangeCameraTarget"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "free". Instant: the camera may leave the room (true) or is kept inside again (false).
class FreeCamera : public Action {
public:
    bool free = true;

    std::string Name() const override { return "FreeCamera"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Fades the object "black" to full opacity over 5 seconds of scaled time.
class FadeToBlack : public Action {
public:
    static constexpr float kSeconds = 5;

    int sequenceId = 0;
    int blackId = 0;  // found in the first step
    bool finished = false;
    float value = 0;  // opacity being moved

    std::string Name() const override { return "FadeToBlack"; }
    void Update() override;
    void Shutdown() override;
};
