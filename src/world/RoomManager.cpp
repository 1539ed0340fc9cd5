#include "world/RoomManager.h"

namespace Orvane {
RoomManager* gRoomManager = nullptr;
}
