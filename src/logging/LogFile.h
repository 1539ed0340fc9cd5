#pragma once
// The plain-text session log and the files it goes into.

#include <ctime>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "logging/LogEntries.h"

namespace Orvane {

struct GameTimes {
    unsigned total = 0, play = 0, pause = 0, idle = 0;  // milliseconds
};

// Month, day, year, hour, minute and second separated by dots: 03.07.2013.14.05.09.
std::string FormatStartStamp(const std::tm& time);

// Whole seconds of a millisecond count as "hh : mm : ss".
std::string FormatDuration(unsigned milliseconds);

// The session summary: global times, one line per room, then every room's times and entries.
void WriteLogFile(std::ostream& out, const GameTimes& game,
                  const std::vector<std::unique_ptr<RoomLog>>& rooms);

// Creates the file's folder when missing, then opens the file (overwritten, or added to with
// append) and lets write fill it. False, with a line on stderr, when the file cannot be written.
bool WriteTextFile(const std::string& path, const std::function<void(std::ostream&)>& write,
                   bool append = false);

}  // namespace Orvane
