#pragma once
// Headless runs of the rooms in tests/actions/fixtures, with scripted objects added to the
// running room from XML text, as a room file would give them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "../gameplay/RoomFlowSupport.h"
#include "actions/ActionList.h"
#include "core/Dostep.h"

namespace actions_test {

// An action that writes down the steps it runs in: done after `steps` updates (never for 0).
class CountingAction : public Action {
public:
    struct Log {
        int step = 0;                        // the test's step counter
        std::vector<std::vector<int>> runs;  // per action, the steps it ran in
        int shutdowns = 0;
    };

    CountingAction(Log& log, int steps, uint32_t waitsOn, uint32_t holds)
        : log_(log), index_(log.runs.size()), steps_(steps) {
        log.runs.emplace_back();
        lanes = waitsOn;
        blocks = holds;
    }
    std::string Name() const override { return "Counting"; }
    void Update() override {
        log_.runs[index_].push_back(log_.step);
        if (steps_ != 0 && static_cast<int>(log_.runs[index_].size()) >= steps_) {
            done = true;
        } else {
            Block();
        }
    }
    void Shutdown() override { ++log_.shutdowns; }

private:
    Log& log_;
    size_t index_;
    int steps_;
};

class ActionsTest : public gameplay_test::RoomFlowTest {
public:
    ActionsTest() : RoomFlowTest("tests/actions/fixtures/") {}

    void SetUp() override { Enter("Stage"); }

    // A live object built from the XML text of an object element, read as if it belonged to
    // the current room. It runs from the next step.
    Orvane::Object* Script(const std::string& objectXml) {
        Orvane::RoomManager& rooms = engine->roomManager;
        // The loader must not be reading a room meanwhile: it numbers objects too.
        rooms.Loader().WaitUntilDone(
            [&rooms] { rooms.Resources().Backend().UploadPending(rooms.Resources()); });
        rooms.loadingRoomProperties = rooms.CurrentRoomProperties();
        std::vector<char> text(objectXml.begin(), objectXml.end());
        text.push_back('\0');
        rapidxml::xml_document<> document;
        document.parse<rapidxml::parse_validate_closing_tags>(text.data());
        auto* object = new Orvane::Object;
        object->id = ++rooms.objectIdCounter;
        object->roomGeneration = rooms.currentGeneration;
        engine->objectManager.LoadObject(*object, document.first_node());
        engine->objectManager.AddLive(object);
        object->Start();
        return object;
    }
    // The same, for an object holding only a Spacial at (x, y) and an ActionList of these
    // action elements.
    Orvane::Object* ScriptList(const std::string& name, const std::string& actions, float x = 0,
                               float y = 0) {
        return Script("<Object name=\"" + name +
                      "\"><Component type=\"Spacial\"><Property key=\"position\">"
                      "<Property key=\"x\">" +
                      std::to_string(x) + "</Property><Property key=\"y\">" + std::to_string(y) +
                      "</Property></Property></Component><Component type=\"ActionList\">" +
                      actions + "</Component></Object>");
    }

    // A live object with only a Spacial at (x, y).
    Orvane::Object* Spot(const std::string& name, float x, float y) {
        return Script("<Object name=\"" + name +
                      "\"><Component type=\"Spacial\"><Property key=\"position\">"
                      "<Property key=\"x\">" +
                      std::to_string(x) + "</Property><Property key=\"y\">" + std::to_string(y) +
                      "</Property></Property></Component></Object>");
    }

    ActionList& ListOf(Orvane::Object* object) {
        auto* list = object ? object->GetComponentAs<ActionList>("ActionList") : nullptr;
        EXPECT_NE(list, nullptr);
        static ActionList none;
        return list ? *list : none;
    }
    size_t Left(Orvane::Object* object) { return ListOf(object).actions.size(); }

    // Runs single steps until the list is empty; the number of steps, or -1 after `limit`.
    int StepsUntilEmpty(Orvane::Object* object, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (Left(object) == 0) return i;
        }
        return -1;
    }

    float TimeScale() const { return engine->frameClock.timeScale; }
};

// An action element of that kind with the properties given as XML text.
inline std::string Act(const std::string& kind, const std::string& properties) {
    return "<Action kind=\"" + kind + "\">" + properties + "</Action>";
}
// A property element.
inline std::string Prop(const std::string& key, const std::string& value) {
    return "<Property key=\"" + key + "\">" + value + "</Property>";
}
inline std::string Vec(const std::string& key, float x, float y) {
    return Prop(key, Prop("x", std::to_string(x)) + Prop("y", std::to_string(y)));
}
// A lane list of these numbers.
inline std::string Lanes(const std::string& key, std::initializer_list<int> numbers) {
    std::string children;
    for (int n : numbers)
        children += "<Lane>" + std::to_string(n) + "</Lane>";
    return Prop(key, children);
}

}  // namespace actions_test
