/*
 * Turns the world file into a list of rooms in chain order, then places them relative to each
 * other. ReadWorldFile collects the room records by name and follows their next names from
 * firstRoom; LayOutRooms adds up the offsets that ReadRoomOffset takes from the room files. A
 * world file that cannot be used is reported in chain.error, while an unreadable room file only
 * leaves its offset at zero.
 */
#include "world/WorldFile.h"

#include <cstdio>
#include <map>

#include "core/XmlFile.h"
#include "core/XmlProperties.h"
#include "world/RoomFile.h"

namespace Orvane {

using Node = rapidxml::xml_node<>;

namespace {

// The room's name is the key of the element itself. Children with other keys are ignored, and a
// missing next stays empty, which ends the chain at this room.
RoomRecord ReadRoomElement(const Node* element) {
    RoomRecord record;
    record.name = PropertyKey(element);
    for (Node* p = FirstElement(element); p; p = NextElement(p)) {
        if (!HasPropertyKey(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "data")
            record.dataFile = ReadText(p);
        else if (key == "next")
            record.next = ReadText(p);
        else if (key == "nextRoom")
            ReadPoint(p, record.properties.nextRoomX, record.properties.nextRoomY);
    }
    return record;
}

}  // namespace

WorldChain ReadWorldFile(const std::string& path) {
    WorldChain chain;
    XmlFile file;
    if (!file.Load(path)) {
        chain.error = file.error();
        std::fprintf(stderr, "World file %s\n", chain.error.c_str());
        return chain;
    }
    // Found by position: the first element under the root holds the settings, the second the
    // rooms.
    Node* settings = FirstElement(file.root());
    Node* roomList = settings ? NextElement(settings) : nullptr;
    if (!roomList) {
        chain.error = path + ": needs a settings element and a rooms element";
        std::fprintf(stderr, "World file %s\n", chain.error.c_str());
        return chain;
    }

    std::string firstRoom, startingRoom;
    for (Node* p = FirstElement(settings); p; p = NextElement(p)) {
        if (!HasPropertyKey(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "firstRoom") firstRoom = ReadText(p);
        if (key == "startingRoom") startingRoom = ReadText(p);
    }
    if (startingRoom.empty()) startingRoom = firstRoom;

    // A pool by name: each record leaves it when the chain reaches it, so a name met twice
    // ends the chain.
    std::multimap<std::string, RoomRecord> pool;
    for (Node* element = FirstElement(roomList); element; element = NextElement(element)) {
        if (!HasPropertyKey(element)) continue;
        RoomRecord record = ReadRoomElement(element);
        pool.emplace(record.name, record);
    }
    // Each pass removes a record, so the walk ends even when names loop: A to B and back to A
    // gives A, B. A next name without a record ends it silently.
    std::string name = firstRoom;
    while (!name.empty()) {
        auto found = pool.find(name);
        if (found == pool.end()) break;
        chain.rooms.push_back(found->second);
        pool.erase(found);
        name = chain.rooms.back().next;
    }

    // If several rooms bear the starting name, the last one wins.
    for (size_t i = 0; i < chain.rooms.size(); ++i)
        if (chain.rooms[i].name == startingRoom) chain.startIndex = static_cast<int>(i);
    if (chain.startIndex < 0 && !chain.rooms.empty())
        std::fprintf(stderr, "World file %s: the starting room \"%s\" is not in the chain\n",
                     path.c_str(), startingRoom.c_str());
    return chain;
}

void ReadRoomOffset(const std::string& xmlFolder, const std::string& dataFile, float& x, float& y) {
    x = y = 0;
    XmlFile file;
    if (!file.LoadOpening(ResolvePath(xmlFolder, dataFile), 2)) {
        std::fprintf(stderr, "Room file %s\n", file.error().c_str());
        return;
    }
    Node* properties = FirstElement(file.root());
    std::string artsFile;
    for (Node* p = FirstElement(properties); p; p = NextElement(p)) {
        if (!HasPropertyKey(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "nextRoom") {
            for (Node* c = FirstElement(p); c; c = NextElement(c)) {
                if (PropertyKey(c) == "x") x = ReadFloat(c);
                if (PropertyKey(c) == "y") y = ReadFloat(c);
            }
        } else if (key == "editorArtsFile") {
            // Kept until the loop is over, so the arts file is consulted after nextRoom whichever
            // comes first.
            artsFile = ReadText(p);
        }
    }
    if (!artsFile.empty()) ReadArtOffset(ResolvePath(xmlFolder, artsFile), x, y);
}

// Returns how many rooms were placed, which is less than the list's size if stopped ends the work
// early. Rooms are taken in order because each origin builds on the one before: offsets (10, 2)
// and (5, 0) put the first three rooms at (0, 0), (10, 2) and (15, 2).
size_t LayOutRooms(std::vector<RoomRecord>& rooms, const std::string& xmlFolder,
                   const std::function<bool()>& stopped) {
    std::map<std::string, std::pair<float, float>> offsets;  // by room file
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (stopped && stopped()) return i;
        RoomProperties& p = rooms[i].properties;
        // Rooms that share a file have it read once; a failed read is remembered as (0, 0) too.
        auto known = offsets.find(rooms[i].dataFile);
        if (known == offsets.end()) {
            float x, y;
            ReadRoomOffset(xmlFolder, rooms[i].dataFile, x, y);
            known = offsets.emplace(rooms[i].dataFile, std::make_pair(x, y)).first;
        }
        // Replaces the nextRoom values that came from the world file.
        p.nextRoomX = known->second.first;
        p.nextRoomY = known->second.second;
        if (i == 0) {
            p.originX = p.originY = 0;
        } else {
            const RoomProperties& before = rooms[i - 1].properties;
            p.originX = before.originX + before.nextRoomX;
            p.originY = before.originY + before.nextRoomY;
        }
    }
    return rooms.size();
}

}  // namespace Orvane
