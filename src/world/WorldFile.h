#pragma once
// The world file: the chain of rooms, where it begins and where play starts; and the layout pass
// that places every room's origin from the next-room offsets of the rooms before it.

#include <functional>
#include <string>
#include <vector>

#include "core/StopSignal.h"
#include "core/TextFile.h"
#include "world/RoomRecord.h"

namespace Orvane {

struct WorldChain {
    std::vector<RoomRecord> rooms;  // in play order
    int startIndex = -1;            // the starting room; -1 when no room of the chain has its name
    // Why the file gave no chain at all (it cannot be read, does not parse or lacks its two
    // elements); empty when it was read.
    std::string error;
};

// Reads the world file at that full path. A file that cannot be used gives an empty chain and
// its error, with a line on stderr.
WorldChain ReadWorldFile(const std::string& path);

// The next-room offset a room file gives (its art file's offsets win). (0, 0) when the file
// cannot be read or gives none. Only the start of the room file is read, up to the end of its
// properties (its first element), and of the art file up to the end of its first element.
void ReadRoomOffset(const std::string& xmlFolder, const std::string& dataFile, float& x, float& y);

// Sets every room's next-room offset from its room file and lays out the origins: room 0 at
// (0, 0), each next room at the previous origin plus the previous offset. A room file named by
// several rooms is read once. Before each room it asks `stopped`, and gives up when it says so
// (by default, once the loop's stop is requested): the rooms not reached are left as they
// were. Returns how many rooms it laid out.
size_t LayOutRooms(std::vector<RoomRecord>& rooms, const std::string& xmlFolder,
                   const std::function<bool()>& stopped = LoopStopRequested);

}  // namespace Orvane
