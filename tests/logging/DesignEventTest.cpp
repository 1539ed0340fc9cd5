/*
 * Compares the JSON written for design events with exact expected text, so spacing and member
 * order count as well as values. The events pass through one helper that supplies three fixed ids,
 * and the expected strings start from the matching prefix, which leaves its object open for each
 * test to finish. Number and string formatting are also checked directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "logging/DesignEvent.h"

namespace {

using Orvane::DesignEvent;

const char* kIds = R"({"user_id": "u1", "session_id": "s1", "build": "pre-Beta")";

std::string Json(const DesignEvent& event) {
    return event.ToJson("u1", "s1", "pre-Beta");
}

TEST(DesignEvent, OnlyEventIdGivesFourMembers) {
    EXPECT_EQ(Json(DesignEvent("Game:Ended")),
              std::string(kIds) + R"(, "event_id": "Game:Ended"})");
}

TEST(DesignEvent, MembersInOrderAreaEventValuePosition) {
    // The setters run in a different order from the expected members, so the output order cannot
    // come from the calls.
    DesignEvent event;
    event.SetPosition(120, -40, 0);
    event.SetValue(12.5f);
    event.SetEventId("Death:BlackHole");
    event.SetArea("forest_2");
    EXPECT_EQ(Json(event), std::string(kIds) +
                               R"(, "area": "forest_2", "event_id": "Death:BlackHole", )"
                               R"("value": 12.5, "x": 120, "y": -40, "z": 0})");
}

TEST(DesignEvent, NumbersInDefaultStreamForm) {
    // Six significant digits are kept, and the exponent form starts at a million: 123456 stays
    // plain while 1234567 becomes 1.23457e+06. JSON has no NaN or infinity, hence the zeros.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {12.5f, "12.5"},
        {300.0f, "300"},
        {1.0f / 3.0f, "0.333333"},
        {1e7f, "1e+07"},
        {0.0001f, "0.0001"},
        {1e-5f, "1e-05"},
        {-2.25f, "-2.25"},
        {123456.0f, "123456"},
        {1234567.0f, "1.23457e+06"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "0"},
        {-std::numeric_limits<float>::infinity(), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Orvane::JsonNumber(c.value), c.text);
    }
}

TEST(DesignEvent, TextIsEscaped) {
    EXPECT_EQ(Orvane::JsonString("plain_Room-1"), "\"plain_Room-1\"");
    EXPECT_EQ(Orvane::JsonString("say \"hi\"\\now"), R"("say \"hi\"\\now")");
    EXPECT_EQ(Orvane::JsonString("line\nend\ttab"), R"("line\nend\ttab")");
    EXPECT_EQ(Orvane::JsonString(std::string("\x01", 1)), R"("\u0001")");
    // Bytes of 0x80 and above, here a two-byte UTF-8 letter, pass through unescaped.
    EXPECT_EQ(Orvane::JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");

    DesignEvent event("Room:\"Quit\"");
    event.SetArea("a\"b");
    EXPECT_EQ(event.ToJson("u\"", "s", "v\n"),
              R"({"user_id": "u\"", "session_id": "s", "build": "v\n", "area": "a\"b", )"
              R"("event_id": "Room:\"Quit\""})");
}

TEST(DesignEvent, NonFinitePositionWrittenAsZero) {
    DesignEvent event("Death:OutOfBounds");
    // Only the bad coordinates become 0; the finite y keeps its value.
    event.SetPosition(std::nanf(""), 5, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Json(event),
              std::string(kIds) + R"(, "event_id": "Death:OutOfBounds", "x": 0, "y": 5, "z": 0})");
}

}  // namespace
