#pragma once
// Actions that only wait, blocking their lanes until something happens: a time has passed, the
// flower has opened, the list's object touched a named object, a key went down, the Glimmet
// threw its holder, or a named object's path ended. What they wait for is looked up again every
// step; while it is not there they go on waiting.

#include <string>

#include "actions/Action.h"

// Key "duration" (seconds of scaled time). Done once more than duration has passed.
class Wait : public Action {
public:
    float elapsed = 0, duration = 0;

    std::string Name() const override { return "Wait"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Done once the FlowerOpening of the object "flowerTop" has opened.
class WaitForFlower : public Action {
public:
    std::string Name() const override { return "WaitForFlower"; }
    void Update() override;
};

// Key "target". Done once a contact of the list's object with the target object began.
class DetectCollision : public Action {
public:
    std::string target;
    int targetId = 0;      // found by name, then kept while that object lives
    int seenTargetId = 0;  // the target object as the last step found it; 0 for none
    bool hit = false;

    std::string Name() const override { return "DetectCollision"; }
    void Update() override;
    void HandleMessage(const Orvane::Message& message) override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "key" (an SDL 1.2 key code, 0 to 322). Done in the step the key goes down; Return also
// answers to the pad's A button. A code outside the key table is refused when read.
class DetectKey : public Action {
public:
    int key = 0;

    std::string Name() const override { return "DetectKey"; }
    void Update() override;
    bool Usable() const override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Done once a GlimmetLaunched reached the list, also one that came before its first step.
class DetectPlayerLaunch : public Action {
public:
    bool launched = false;
    bool subscribed = false;

    std::string Name() const override { return "DetectPlayerLaunch"; }
    void Update() override;
    void HandleMessage(const Orvane::Message& message) override;
};

// Key "target". Done once the target object's Pathing has finished.
class DetectPathFinish : public Action {
public:
    std::string target;

    std::string Name() const override { return "DetectPathFinish"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};
