#pragma once
// The entries of a room's log record: timed events and statistics, each writing its own text.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Orvane {

// Time without activity after which the player counts as idle.
constexpr unsigned kIdleStreakMs = 20000;

// A timed entry, stamped with the room time in whole seconds when it is added.
class LogEvent {
public:
    unsigned seconds = 0;

    virtual void Write(std::ostream& out) const = 0;
    virtual ~LogEvent() = default;
};

class LogStat {
public:
    virtual void Write(std::ostream& out) const = 0;
    virtual ~LogStat() = default;
};

class AttachEvent : public LogEvent {
public:
    explicit AttachEvent(std::string objectName) : name(std::move(objectName)) {}
    void Write(std::ostream& out) const override;
    std::string name;
};

class IdleState : public LogEvent {
public:
    explicit IdleState(bool isOn) : on(isOn) {}
    void Write(std::ostream& out) const override;
    bool on;
};

class PauseState : public LogEvent {
public:
    explicit PauseState(bool isPaused) : paused(isPaused) {}
    void Write(std::ostream& out) const override;
    bool paused;
};

class LaunchEvent : public LogEvent {
public:
    explicit LaunchEvent(int degrees) : angle(degrees) {}
    void Write(std::ostream& out) const override;
    int angle;
};

class SimpleMessage : public LogEvent {
public:
    explicit SimpleMessage(const char* message) : text(message ? message : "") {}
    void Write(std::ostream& out) const override;
    const char* text;
};

class AttachedCount : public LogStat {
public:
    explicit AttachedCount(std::string objectName) : name(std::move(objectName)) {}
    void Write(std::ostream& out) const override;
    std::string name;
    int count = 0;
};

// An angle in whole degrees brought into 0 to 359.
int WrapDegrees(int angle);

// What happened in one room; times are filled when the room is closed.
struct RoomLog {
    explicit RoomLog(std::string roomName) : name(std::move(roomName)) {}

    std::string name;
    unsigned play = 0, pause = 0, idle = 0;  // milliseconds
    std::vector<std::unique_ptr<LogEvent>> events;
    std::vector<std::unique_ptr<LogStat>> stats;

    unsigned Total() const { return play + pause + idle; }
};

}  // namespace Orvane
