#pragma once
// Headless runs of the small rooms in tests/gameplay/fixtures/Motion: one room per family of
// moving things, each room 10000 units right of the one before, so that positions read in room
// coordinates show the room origin.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "RoomFlowSupport.h"
#include "core/MessageManager.h"

namespace gameplay_test {

class MotionTest : public GameplayTest {
public:
    // The texts of the messages of that type in the log, in order.
    static std::vector<std::string> TextsOf(const std::vector<Heard>& log,
                                            Orvane::MessageType type) {
        std::vector<std::string> texts;
        for (const Heard& h : log)
            if (h.type == type) texts.push_back(h.text);
        return texts;
    }

    MotionTest() : GameplayTest("tests/gameplay/fixtures/Motion/") {}

    // World x of a room x in the room of that index in the fixture's chain.
    static float RoomX(int roomIndex, float x) { return 10000.0f * roomIndex + x; }

    float X(const std::string& name) { return PlaceOf(name).working.x; }
    float Y(const std::string& name) { return PlaceOf(name).working.y; }

    // A broadcast with no sender, as a checkpoint or a death sends it.
    void Broadcast(Orvane::MessageType type, const std::string& text = "") {
        Post(type, text, nullptr, nullptr);
    }
    // A message to the object, from no sender.
    void Tell(const std::string& name, Orvane::MessageType type, const std::string& text = "") {
        Post(type, text, nullptr, Find(name));
    }
};

}  // namespace gameplay_test
