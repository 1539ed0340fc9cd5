/*
 * Walks a room's XML and passes what it finds to the caller's hooks in file order. Read dispatches
 * the top-level sections; the properties may name an art file, whose values are merged into them
 * and whose object files are read after the room's own objects. That name is kept in artsFile_
 * between the two steps, so Properties must come before Objects in the room file. Abort checks
 * between elements let a load stop early.
 */
#include "world/RoomFile.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "core/XmlFile.h"
#include "core/XmlProperties.h"
#include "world/WorldFile.h"

namespace Orvane {

using Node = rapidxml::xml_node<>;

namespace {

bool HasText(const Node* node) {
    return node->value_size() > 0;
}

}  // namespace

// Values are matched by position, not by element name, so the order of the targets is part of the
// file format. Elements past the tenth are ignored, and missing ones leave their targets
// unchanged.
bool ApplyArtValues(const std::string& fullPath, RoomProperties& p) {
    XmlFile file;
    if (!file.Load(fullPath)) {
        std::fprintf(stderr, "Art file %s\n", file.error().c_str());
        return false;
    }
    float* targets[] = {&p.nextRoomX,         &p.nextRoomY,         &p.boundRight,
                        &p.boundBottom,       &p.playerRespawnX,    &p.playerRespawnY,
                        &p.companionRespawnX, &p.companionRespawnY, &p.cameraScale,
                        &p.cameraScaleEnd};
    // The index advances over empty elements too: with the first two empty, the third still sets
    // boundRight.
    size_t i = 0;
    for (Node* c = FirstElement(file.root()); c && i < 10; c = NextElement(c), ++i)
        if (HasText(c)) {
            *targets[i] = ReadFloat(c);
            // One coordinate with text is enough to mark the respawn as given.
            if (targets[i] == &p.playerRespawnX || targets[i] == &p.playerRespawnY)
                p.hasPlayerRespawn = true;
        }
    return true;
}

// Unlike ApplyArtValues this goes by key, so order does not matter. A value that is absent or
// empty leaves its output as the caller set it, as does a file that cannot be loaded.
void ReadArtOffset(const std::string& fullPath, float& x, float& y) {
    XmlFile file;
    if (!file.LoadOpening(fullPath, 1)) {
        std::fprintf(stderr, "Art file %s\n", file.error().c_str());
        return;
    }
    for (Node* c = FirstElement(file.root()); c; c = NextElement(c)) {
        if (!HasText(c)) continue;
        const std::string key = PropertyKey(c);
        if (key == "nextOffX") x = ReadFloat(c);
        if (key == "nextOffY") y = ReadFloat(c);
    }
}

RoomFileReader::RoomFileReader(std::string xmlFolder, RoomFileHooks hooks)
    : xmlFolder_(std::move(xmlFolder)), hooks_(std::move(hooks)) {}

// True means the file was loaded, not that it was read to the end: an abort returns true as well,
// so the caller has to check its own flag.
bool RoomFileReader::Read(const std::string& file, RoomProperties& properties,
                          const RoomProperties* previous) {
    XmlFile xml;
    if (!xml.Load(ResolvePath(xmlFolder_, file))) {
        std::fprintf(stderr, "Room file %s\n", xml.error().c_str());
        return false;
    }
    // Cleared only after a successful load, together with the properties, so that the art file of
    // the room read before is not used for this one.
    artsFile_.clear();
    properties = RoomProperties();
    if (hooks_.opened) hooks_.opened();
    for (Node* child = FirstElement(xml.root()); child; child = NextElement(child)) {
        if (Aborted()) return true;
        if (std::strcmp(child->name(), "Properties") == 0)
            ReadProperties(child, properties, previous);
        else if (std::strcmp(child->name(), "Music") == 0)
            ReadMusic(child);
        else if (std::strcmp(child->name(), "Objects") == 0)
            ReadObjects(child);
    }
    return true;
}

void RoomFileReader::ReadProperties(Node* element, RoomProperties& p,
                                    const RoomProperties* previous) {
    // Starts again from the defaults, so a second Properties element replaces the values of the
    // first instead of adding to them.
    p = RoomProperties();
    for (Node* c = FirstElement(element); c; c = NextElement(c)) {
        if (!HasPropertyKey(c)) continue;
        const std::string key = PropertyKey(c);
        if (key == "nextRoom")
            ReadPoint(c, p.nextRoomX, p.nextRoomY);
        else if (key == "playerRespawn") {
            ReadPoint(c, p.playerRespawnX, p.playerRespawnY);
            p.hasPlayerRespawn = true;
        } else if (key == "compRespawn")
            ReadPoint(c, p.companionRespawnX, p.companionRespawnY);
        else if (key == "boundRight")
            p.boundRight = ReadFloat(c);
        else if (key == "boundBottom")
            p.boundBottom = ReadFloat(c);
        else if (key == "cameraScale")
            p.cameraScale = ReadFloat(c);
        else if (key == "cameraScaleEnd")
            p.cameraScaleEnd = ReadFloat(c);
        else if (key == "songKey")
            p.songKey = ReadText(c);
        else if (key == "verticalScale")
            p.verticalScale = ReadBool(c);
        else if (key == "editorArtsFile") {
            // The art values are applied at this point of the walk: they overwrite properties
            // listed before this one and are overwritten by those listed after it.
            artsFile_ = ReadText(c);
            const std::string path = ResolvePath(xmlFolder_, artsFile_);
            std::cout << "Opening " << path << std::endl;
            // An art file that failed here is forgotten, so ReadArtObjects does not try it again.
            if (!ApplyArtValues(path, p)) artsFile_.clear();
        }
    }
    // Done after the loop and before the hook, which needs the final position. With a previous
    // origin of 1000 and an offset of 500, this room starts at 1500.
    if (previous) {
        p.originX = previous->originX + previous->nextRoomX;
        p.originY = previous->originY + previous->nextRoomY;
    }
    // An end scale of -1 means none was given. It is filled in after the loop so that cameraScale
    // counts wherever it stands in the file.
    if (p.cameraScaleEnd == -1) p.cameraScaleEnd = p.cameraScale;
    if (hooks_.propertiesRead) hooks_.propertiesRead(p);
}

void RoomFileReader::ReadMusic(Node* element) {
    for (Node* t = FirstElement(element); t; t = NextElement(t)) {
        if (Aborted()) return;
        // A new entry for each track, so keys left out fall back to the defaults and not to the
        // track before.
        MusicTrackEntry entry;
        for (Node* c = FirstElement(t); c; c = NextElement(c)) {
            if (!HasPropertyKey(c)) continue;
            const std::string key = PropertyKey(c);
            if (key == "file")
                entry.file = ReadText(c);
            else if (key == "alias")
                entry.alias = ReadText(c);
            else if (key == "melody")
                entry.melody = ReadInt(c);
            else if (key == "track")
                entry.track = ReadInt(c);
            else if (key == "loopStart")
                entry.loopStart = ReadInt(c);
            else if (key == "loop")
                entry.loop = ReadBool(c);
        }
        if (hooks_.addTrack) hooks_.addTrack(entry);
    }
}

// An abort returns before the art objects, so they are skipped too.
void RoomFileReader::ReadObjects(Node* element) {
    for (Node* o = FirstElement(element); o; o = NextElement(o)) {
        if (Aborted()) return;
        if (hooks_.object) hooks_.object(o);
    }
    ReadArtObjects();
}

void RoomFileReader::ReadArtObjects() {
    if (artsFile_.empty()) return;
    XmlFile art;
    if (!art.Load(ResolvePath(xmlFolder_, artsFile_))) return;  // reported with its values
    // The art file has two top-level elements side by side: the values come first, and the list of
    // object files is the sibling after them.
    Node* files = art.root() ? NextElement(art.root()) : nullptr;
    for (Node* f = FirstElement(files); f; f = NextElement(f)) {
        if (Aborted()) return;
        ReadObjectFile(ReadText(f));
    }
}

void RoomFileReader::ReadObjectFile(const std::string& file) {
    const std::string path = ResolvePath(xmlFolder_, file);
    std::cout << path << std::endl;
    XmlFile xml;
    if (!xml.Load(path)) {
        // Only this file's objects are missing; the rest of the room still loads.
        std::fprintf(stderr, "Object file %s\n", xml.error().c_str());
        return;
    }
    for (Node* o = FirstElement(xml.root()); o; o = NextElement(o)) {
        if (Aborted()) return;
        // The element belongs to the document parsed into xml, which ends with this call, so the
        // hook must take what it needs before returning.
        if (hooks_.object) hooks_.object(o);
    }
}

}  // namespace Orvane
