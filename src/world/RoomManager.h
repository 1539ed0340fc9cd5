#pragma once
// Walks the chain of rooms: loads ahead on the loader thread, starts and retires rooms.

#include <string>
#include <vector>

#include "world/RoomRecord.h"

namespace Orvane {

class RoomManager {
public:
    std::vector<RoomRecord> rooms;
    int currentRoom = 0;
    int currentGeneration = 0;
    int preloadCursor = 0;
    int preloadAhead = 1;
    int keepBehind = 1;
    int loadGeneration = 0;
    RoomProperties loadingRoomProperties;  // properties of the room file being loaded
    int pendingAdvances = 0;
    int jumpRequest = -1;
    bool unloadRequest = false;

    std::string CurrentRoomName() const { return RoomName(currentRoom); }
    std::string RoomName(int index) const {
        return index >= 0 && index < static_cast<int>(rooms.size()) ? rooms[index].name
                                                                     : std::string();
    }
    // Properties of the current room (defaults when no room is entered).
    const RoomProperties& CurrentRoomProperties() const {
        static const RoomProperties none;
        return currentRoom >= 0 && currentRoom < static_cast<int>(rooms.size())
                   ? rooms[currentRoom].properties
                   : none;
    }
};

extern RoomManager* gRoomManager;

}  // namespace Orvane
