/*
 * Hands out the installed room view's properties, or one shared set of defaults without a view, so
 * callers need no null check.
 */
#include "core/RoomView.h"

namespace Orvane {

namespace {
const RoomProperties kNoRoom;
}  // namespace

const RoomProperties& CurrentRoom() {
    const RoomView* rooms = Rooms::Get();
    return rooms ? rooms->CurrentRoomProperties() : kNoRoom;
}

const RoomProperties& LoadingRoom() {
    const RoomView* rooms = Rooms::Get();
    return rooms ? rooms->LoadingRoomProperties() : kNoRoom;
}

}  // namespace Orvane
