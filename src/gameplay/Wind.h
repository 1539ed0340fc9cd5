#pragma once
// Wind blows left, right or not at all. A trigger (message 8 with "left" or "right"; any other
// text calms it) or a death sets the direction: the grass of the object "GrassSkewer" is
// retuned, the wind sounds of the own SfxManager play or stop, the target objects are told
// (message 11 with "none", "left" or "right") and the word is printed.

#include <string>
#include <vector>

#include "core/Component.h"

namespace Orvane {
class SfxManager;
}

class Wind : public Orvane::Component {
public:
    int direction = 0;  // 0 none, 1 left, 2 right
    std::vector<std::string> targetNames;
    std::vector<int> targetIds;  // found at Start; 0 for a name not found

    std::string Name() const override { return "Wind"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    void SetDirection(int newDirection);

private:
    Orvane::SfxManager* sfx_ = nullptr;
};
