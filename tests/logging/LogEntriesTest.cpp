/*
 * Checks the exact wording of log entries, durations, start stamps and the room time table.
 * Everything is written to string streams or returned as strings, so no running logger, clock or
 * log file takes part. The expected texts fix the format, so a change of wording or spacing has to
 * be made here too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>

#include "logging/LogEntries.h"
#include "logging/LogFile.h"

namespace {

std::string Text(const Orvane::LogEvent& event) {
    std::ostringstream out;
    event.Write(out);
    return out.str();
}

std::string Text(const Orvane::LogStat& stat) {
    std::ostringstream out;
    stat.Write(out);
    return out.str();
}

TEST(LogEntries, EventTexts) {
    EXPECT_EQ(Text(Orvane::AttachEvent("glimmet3")), "Attach to glimmet3");
    EXPECT_EQ(Text(Orvane::IdleState(true)), "20-second idle streak detected");
    EXPECT_EQ(Text(Orvane::IdleState(false)), "Idling ended");
    EXPECT_EQ(Text(Orvane::PauseState(true)), "Game paused");
    EXPECT_EQ(Text(Orvane::PauseState(false)), "Game unpaused");
    EXPECT_EQ(Text(Orvane::SimpleMessage("Player died and respawned")),
              "Player died and respawned");
    // A null message is accepted and writes nothing.
    EXPECT_EQ(Text(Orvane::SimpleMessage(nullptr)), "");
}

TEST(LogEntries, LaunchAngleBroughtIntoOneTurn) {
    // Pairs of input and expected angle, from 0 to 359. In C++ the remainder keeps the sign of the
    // input: -450 % 360 is -90, and one more turn makes 270. INT_MIN leaves -128, hence 232.
    const int cases[][2] = {{-90, 270}, {725, 5},       {-360, 0},     {0, 0},
                            {359, 359}, {360, 0},       {-1, 359},     {-450, 270},
                            {720, 0},   {INT_MIN, 232}, {INT_MAX, 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(Text(Orvane::LaunchEvent(c[0])), "Launched at angle " + std::to_string(c[1]));
    }
}

TEST(LogEntries, AttachedCountPlural) {
    Orvane::AttachedCount count("hub");
    count.count = 1;
    EXPECT_EQ(Text(count), "Attached to hub 1 time");
    count.count = 3;
    EXPECT_EQ(Text(count), "Attached to hub 3 times");
    count.count = 0;
    EXPECT_EQ(Text(count), "Attached to hub 0 times");
}

TEST(LogFile, DurationsAndStartStamp) {
    // Milliseconds are cut down to whole seconds, not rounded: 65500 gives 65 s, or 1 min 5 s.
    // Hours run on past 24 and may take three digits.
    EXPECT_EQ(Orvane::FormatDuration(65500), "00 : 01 : 05");
    EXPECT_EQ(Orvane::FormatDuration(999), "00 : 00 : 00");
    EXPECT_EQ(Orvane::FormatDuration(3600000 + 59 * 60000 + 59999), "01 : 59 : 59");
    EXPECT_EQ(Orvane::FormatDuration(100u * 3600000), "100 : 00 : 00");

    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March and prints as 03.
    time.tm_year = 2013 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 7;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(Orvane::FormatStartStamp(time), "03.07.2013.14.05.09");
}

TEST(LogFile, RoomNamesPaddedToTheLongest) {
    std::vector<std::unique_ptr<Orvane::RoomLog>> rooms;
    rooms.push_back(std::make_unique<Orvane::RoomLog>("a"));
    rooms.push_back(std::make_unique<Orvane::RoomLog>("forest"));
    rooms[0]->play = 2000;
    rooms[1]->pause = 3000;
    std::ostringstream out;
    Orvane::WriteLogFile(out, {}, rooms);
    // The longest name has 6 letters and two spaces follow it, so "a" gets 7 spaces. Play and
    // pause time both count towards a room's figure.
    EXPECT_NE(out.str().find("\n\na       00 : 00 : 02\nforest  00 : 00 : 03\n\n"),
              std::string::npos)
        << out.str();
}

}  // namespace
