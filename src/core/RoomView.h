#pragma once
// What the areas below the world read of its rooms: the properties of the current room and of
// the room file being loaded. The world's room manager installs itself as the RoomView.

#include <string>

#include "core/Provided.h"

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

class RoomView {
public:
    virtual ~RoomView() = default;
    // Defaults when no room is entered.
    virtual const RoomProperties& CurrentRoomProperties() const = 0;
    virtual const RoomProperties& LoadingRoomProperties() const = 0;
    virtual int CurrentRoomIndex() const = 0;
    virtual std::string CurrentRoomName() const = 0;
    // Raised by every room-file load.
    virtual int LoadGeneration() const = 0;
};

using Rooms = Provided<RoomView>;

// The current room's and the loading room's properties; defaults without rooms.
const RoomProperties& CurrentRoom();
const RoomProperties& LoadingRoom();

}  // namespace Orvane
