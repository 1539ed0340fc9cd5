/*
 * Formats the session summary as text and puts text into files. WriteLogFile prints the global
 * times, an aligned list of room totals and then each room in full through WriteRoom, with the
 * entries writing their own text. It works out no times beyond a room's Total, so the counters in
 * each RoomLog must be filled in before it is called. WriteTextFile knows nothing of the content:
 * it opens the file and hands the stream to a callback.
 */
#include "logging/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace Orvane {

namespace {

std::string TwoDigits(long value) {
    std::ostringstream text;
    // setw sets only a minimum width: 7 gives 07, 100 stays 100.
    text << std::setw(2) << std::setfill('0') << value;
    return text.str();
}

void WriteTimes(std::ostream& out, unsigned total, unsigned play, unsigned pause, unsigned idle) {
    out << "  Time Played:  " << FormatDuration(total) << "\n";
    out << "    Play Time:  " << FormatDuration(play) << "\n";
    out << "    Pause Time: " << FormatDuration(pause) << "\n";
    out << "    Idle Time:  " << FormatDuration(idle) << "\n";
}

void WriteRoom(std::ostream& out, const RoomLog& room) {
    out << "Room " << room.name << ":\n";
    WriteTimes(out, room.Total(), room.play, room.pause, room.idle);
    out << "  Events:\n";
    for (const auto& event : room.events) {
        out << "    (" << event->seconds << ") ";
        event->Write(out);
        out << "\n";
    }
    out << "  Stats:\n";
    for (const auto& stat : room.stats) {
        out << "    ";
        stat->Write(out);
        out << "\n";
    }
    out << "\n";
}

}  // namespace

std::string FormatStartStamp(const std::tm& time) {
    std::ostringstream text;
    // tm counts months from 0 and years from 1900.
    text << TwoDigits(time.tm_mon + 1) << '.' << TwoDigits(time.tm_mday) << '.' << std::setw(4)
         << std::setfill('0') << time.tm_year + 1900 << '.' << TwoDigits(time.tm_hour) << '.'
         << TwoDigits(time.tm_min) << '.' << TwoDigits(time.tm_sec);
    return text.str();
}

std::string FormatDuration(unsigned milliseconds) {
    unsigned seconds = milliseconds / 1000;
    // 3725999 ms are 3725 whole seconds and give 01 : 02 : 05; hours are not wrapped into days.
    return TwoDigits(seconds / 3600) + " : " + TwoDigits(seconds / 60 % 60) + " : " +
           TwoDigits(seconds % 60);
}

void WriteLogFile(std::ostream& out, const GameTimes& game,
                  const std::vector<std::unique_ptr<RoomLog>>& rooms) {
    out << "Global:\n";
    WriteTimes(out, game.total, game.play, game.pause, game.idle);
    out << "\n";
    // The longest name sets the width, which keeps the subtraction below from going under zero.
    std::size_t width = 0;
    for (const auto& room : rooms)
        width = std::max(width, room->name.size());
    for (const auto& room : rooms) {
        out << room->name << std::string(width - room->name.size(), ' ') << "  "
            << FormatDuration(room->Total()) << "\n";
    }
    out << "\n";
    for (const auto& room : rooms)
        WriteRoom(out, *room);
}

bool WriteTextFile(const std::string& path, const std::function<void(std::ostream&)>& write,
                   bool append) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The error is not looked at here: if the folder is still missing, opening the file fails and
    // is reported below.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    std::ofstream file(path, std::ios::out | (append ? std::ios::app : std::ios::trunc));
    if (!file) {
        std::cerr << "Cannot write the log file " << path << "\n";
        return false;
    }
    write(file);
    // Flushed before the test, since a full disk may show only when buffered text is written out.
    file.flush();
    if (!file) {
        std::cerr << "Writing the log file " << path << " failed\n";
        return false;
    }
    return true;
}

}  // namespace Orvane
