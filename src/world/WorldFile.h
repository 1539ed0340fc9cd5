#pragma once
// The world file: the chain of rooms, where it begins and where play starts; and the layout pass
// that places every room's origin from the next-room offsets of the rooms before it.

#include <string>
#include <vector>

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
// cannot be read or gives none.
void ReadRoomOffset(const std::string& xmlFolder, const std::string& dataFile, float& x, float& y);

// Sets every room's next-room offset from its room file and lays out the origins: room 0 at
// (0, 0), each next room at the previous origin plus the previous offset.
void LayOutRooms(std::vector<RoomRecord>& rooms, const std::string& xmlFolder);

}  // namespace Orvane
