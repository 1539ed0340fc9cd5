#pragma once
// The records of the world file's chain of rooms.

#include <string>

#include "core/RoomView.h"

namespace Orvane {

struct RoomRecord {
    std::string name;
    std::string dataFile;
    std::string next;
    RoomProperties properties;
};

}  // namespace Orvane
