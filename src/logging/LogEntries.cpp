/*
 * Writes each log entry as a short phrase without time stamp or line end, which the caller has to
 * add.
 */
#include "logging/LogEntries.h"

namespace Orvane {

void AttachEvent::Write(std::ostream& out) const {
    out << "Attach to " << name;
}

void IdleState::Write(std::ostream& out) const {
    if (on) {
        out << kIdleStreakMs / 1000 << "-second idle streak detected";
    } else {
        out << "Idling ended";
    }
}

void PauseState::Write(std::ostream& out) const {
    out << (paused ? "Game paused" : "Game unpaused");
}

int WrapDegrees(int angle) {
    // The remainder keeps the sign of angle: -30 stays -30 and then becomes 330, while 725 gives
    // 5.
    int wrapped = angle % 360;
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

void LaunchEvent::Write(std::ostream& out) const {
    out << "Launched at angle " << WrapDegrees(angle);
}

// The entry holds only a pointer, so the message has to stay alive until the log is written.
void SimpleMessage::Write(std::ostream& out) const {
    out << text;
}

void AttachedCount::Write(std::ostream& out) const {
    out << "Attached to " << name << " " << count << " time";
    if (count != 1) out << "s";
}

}  // namespace Orvane
