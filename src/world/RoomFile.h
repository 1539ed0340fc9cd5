#pragma once
// Reading of one room file: its properties, its music tracks and its object elements (the
// objects' own creation is left to the caller). Runs on the loader thread.

#include <functional>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "world/RoomRecord.h"

namespace Orvane {

struct MusicTrackEntry {
    std::string file;
    std::string alias;
    int melody = -1;
    int track = -1;
    int loopStart = 0;
    bool loop = true;
};

struct RoomFileHooks {
    std::function<bool()> aborted;  // tested before each element; true stops the reading there
    std::function<void()> opened;   // the file was read and parsed; its reading begins
    // The properties of the room are complete (the objects that follow are placed by them).
    std::function<void(const RoomProperties&)> propertiesRead;
    std::function<void(const MusicTrackEntry&)> addTrack;
    // One object element, of the room file or of one of its art object files.
    std::function<void(rapidxml::xml_node<>* element)> object;
};

class RoomFileReader {
public:
    RoomFileReader(std::string xmlFolder, RoomFileHooks hooks);

    // Reads the room file into `properties`. `previous` holds the room before it in the chain
    // (none for the first room): its origin and offset place this room. False when the file
    // cannot be read (a line on stderr says why); nothing is changed then.
    bool Read(const std::string& file, RoomProperties& properties, const RoomProperties* previous);

private:
    bool Aborted() const { return hooks_.aborted && hooks_.aborted(); }
    void ReadProperties(rapidxml::xml_node<>* element, RoomProperties& properties,
                        const RoomProperties* previous);
    void ReadMusic(rapidxml::xml_node<>* element);
    void ReadObjects(rapidxml::xml_node<>* element);
    void ReadArtObjects();
    void ReadObjectFile(const std::string& file);

    std::string xmlFolder_;
    RoomFileHooks hooks_;
    std::string artsFile_;  // the art file named by the Properties, empty for none
};

// Applies the ten values of an art file's first element (those with text): next room x, y,
// bound right, bottom, player respawn x, y, companion respawn x, y, camera scale, scale end.
// False (and a line on stderr) when the art file cannot be read.
bool ApplyArtValues(const std::string& fullPath, RoomProperties& properties);
// Only the next-room offset of an art file (its `nextOffX` and `nextOffY`), read from the
// start of the file up to the end of its first element.
void ReadArtOffset(const std::string& fullPath, float& x, float& y);

}  // namespace Orvane
