#pragma once
// The "Lab" fixture room entered and run for one step, and a stand-in for components that the
// rules under test only ask about by name.

#include <string>
#include <utility>

#include "GameplayFixture.h"
#include "core/Component.h"

namespace gameplay_test {

// A component that is known only by its name.
class Mark : public Orvane::Component {
public:
    explicit Mark(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }

private:
    std::string name_;
};

class LabTest : public GameplayTest {
public:
    // The Lab room, after the first step has put the player at its respawn point.
    void EnterLab() {
        Enter("Lab");
        Steps(1);
    }
};

}  // namespace gameplay_test
