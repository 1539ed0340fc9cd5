#pragma once
// Actions that change objects: switch one on or off, remove the list's own object, play a
// sprite-sheet clip, switch on particle emitters, fade an image, switch damping, put the player
// into a scripted mode, let the player leave the room and switch the game's input off or on.
// All but FadeObject are instant; an object or component they name that is not there makes
// them do nothing.

#include <string>

#include "actions/Action.h"

// Keys "target", "activate". Sends Activate (or Deactivate) to the target; a broadcast when no
// object has that name.
class ActivateObject : public Action {
public:
    bool activate = true;
    std::string target;

    std::string Name() const override { return "Activate"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Deletes the list's own object at the end of the step.
class RemoveThis : public Action {
public:
    std::string Name() const override { return "RemoveThis"; }
    void Update() override;
};

// Keys "target" (empty: the list's object), "animation", "startFrame", "multAnimSpeed",
// "baseAnimSpeed", "allSpeedScale", "forceStart". A speed of -1 means not given.
class SetAnimation : public Action {
public:
    int startFrame = -1;
    std::string animation;
    std::string target;
    float multAnimSpeed = -1, baseAnimSpeed = -1, allSpeedScale = -1;
    bool forceStart = false;

    std::string Name() const override { return "SetAnimation"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "target". Switches on every emitter of the target's Particles.
class EnableParticles : public Action {
public:
    std::string target;

    std::string Name() const override { return "EnableParticles"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Keys "target", "fadeTo", "duration" (seconds), "fadeImageAttach". Fades the target's Visual
// (and with fadeImageAttach its attached images) linearly; blocks until the fade has ended.
class FadeObject : public Action {
public:
    std::string target;
    float fadeTo = 0;
    float duration = 1;
    int targetId = 0;  // found in the first step
    int sequenceId = 0;
    float value = 0;  // opacity being moved
    bool finished = false;
    bool fadeImageAttach = false;

    std::string Name() const override { return "FadeObject"; }
    void Update() override;
    void Shutdown() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;

private:
    bool Begin();
};

// Keys "target", "enabled". Switches the target's DampingForce.
class SetDampingEnabled : public Action {
public:
    std::string target;
    bool enabled = true;

    std::string Name() const override { return "SetDampingEnabled"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "mode": "default", "noFlower", "static", "float" or "finale"; any other word does
// nothing.
class ChangePlayerMode : public Action {
public:
    std::string mode;

    std::string Name() const override { return "ChangePlayerMode"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "free". While free the player may leave the room rectangle.
class FreePlayer : public Action {
public:
    bool free = true;

    std::string Name() const override { return "FreePlayer"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "disable". Switches keyboard and pad input off (true) or on again (false).
class DisableInput : public Action {
public:
    bool disable = true;

    std::string Name() const override { return "DisableInput"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};
