#pragma once
// Headless runs of the small rooms in tests/gameplay/fixtures/Companions: the companion and its
// gate, the room killer and its victims, the race, the finale and the flower. Every room sits
// at the origin, so positions read in room coordinates.

#include <string>

#include "RoomFlowSupport.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"

namespace gameplay_test {

class CompanionsTest : public RoomFlowTest {
public:
    CompanionsTest() : RoomFlowTest("tests/gameplay/fixtures/Companions/") {}

    float X(const std::string& name) { return PlaceOf(name).working.x; }
    float Y(const std::string& name) { return PlaceOf(name).working.y; }
    void Place(const std::string& name, float x, float y) {
        Spacial& s = PlaceOf(name);
        s.working.x = s.committed.x = x;
        s.working.y = s.committed.y = y;
    }
    // A message to the object from no sender, as an action or a trigger would send it.
    void Tell(const std::string& name, Orvane::MessageType type, const std::string& text = "") {
        Post(type, text, nullptr, Find(name));
    }
    void Broadcast(Orvane::MessageType type, const std::string& text = "") {
        Post(type, text, nullptr, nullptr);
    }
    // Whether a live object of that name remains (flagged ones count as gone).
    bool Exists(const std::string& name) {
        Orvane::Object* o = engine->objectManager.FindByName(name);
        return o && !o->markedForDeletion;
    }
    void SetTimeScale(float scale) { engine->frameClock.targetTimeScale = scale; }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

}  // namespace gameplay_test
