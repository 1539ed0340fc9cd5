#pragma once
// The records of the world file's chain of rooms.

#include <string>

namespace Orvane {

struct RoomProperties {
    float originX = 0, originY = 0;
    float playerRespawnX = 0, playerRespawnY = 0;
    bool hasPlayerRespawn = false;  // the room file gives a player respawn point
    float companionRespawnX = 0, companionRespawnY = 0;
    float boundRight = 0;
    float boundBottom = 0;
    float cameraScale = 1;
    float cameraScaleEnd = -1;  // -1 after reading becomes cameraScale
    float nextRoomX = 0, nextRoomY = 0;
    std::string songKey = "ebm";
    bool verticalScale = false;
};

struct RoomRecord {
    std::string name;
    std::string dataFile;
    std::string next;
    RoomProperties properties;
};

}  // namespace Orvane
