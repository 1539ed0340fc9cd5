/*
 * Reads the level-select XML into a list of the levels already unlocked. ReadLevelFile loads the
 * file, checks the root and hands one Level after another to ReadLevel, which fills a fresh record
 * and tells whether it is usable. Faults in the file end in a line on stderr and a shorter or
 * empty list, so the caller has no error to handle.
 */
#include "menus/LevelFile.h"

#include <cstdio>

#include "core/XmlFile.h"
#include "core/XmlProperties.h"

namespace Orvane {

namespace {

// The length is passed because rapidxml does not promise a zero-terminated name.
std::string ElementName(const rapidxml::xml_node<>* node) {
    return std::string(node->name(), node->name_size());
}

// False when the level lacks what it needs to be placed in the list.
bool ReadLevel(const rapidxml::xml_node<>* level, LevelRecord& out) {
    // Flags rather than a test for 0, since 0 is also a value the file may give.
    bool key = false, opens = false;
    for (auto* c = FirstElement(level); c; c = NextElement(c)) {
        if (IsSkippable(c)) continue;
        const std::string name = ElementName(c);
        if (name == "Title") {
            out.title = ReadText(c);
        } else if (name == "Key") {
            out.key = ReadInt(c);
            key = true;
        } else if (name == "Opens") {
            out.opens = ReadInt(c);
            opens = true;
        } else if (name == "Image") {
            out.image = ReadText(c);
        } else if (name == "Position") {
            for (auto* p = FirstElement(c); p; p = NextElement(p)) {
                if (IsSkippable(p)) continue;
                if (ElementName(p) == "X") out.x = ReadFloat(p);
                if (ElementName(p) == "Y") out.y = ReadFloat(p);
            }
        }
    }
    return key && opens;
}

}  // namespace

std::vector<LevelRecord> ReadLevelFile(const std::string& path, int unlocked) {
    std::vector<LevelRecord> levels;
    XmlFile file;
    if (!file.Load(path)) {
        std::fprintf(stderr, "Level file %s; no levels are listed\n", file.error().c_str());
        return levels;
    }
    const rapidxml::xml_node<>* root = file.root();
    if (ElementName(root) != "LevelSelect") {
        std::fprintf(stderr,
                     "Level file %s: the root element is <%s>, not <LevelSelect>; no levels are "
                     "listed\n",
                     path.c_str(), ElementName(root).c_str());
        return levels;
    }
    int index = 0;
    for (auto* level = FirstElement(root); level; level = NextElement(level)) {
        if (ElementName(level) != "Level" || IsSkippable(level)) continue;
        // Counted before the level is read: a rejected second level is reported as 2, and the next
        // one is still 3.
        ++index;
        LevelRecord record;
        if (!ReadLevel(level, record)) {
            std::fprintf(stderr, "Level file %s: level %d has no Key or no Opens; left out\n",
                         path.c_str(), index);
            continue;
        }
        // With unlocked at 2, keys 1 and 2 are listed and key 3 is dropped without a message.
        if (record.key <= unlocked) levels.push_back(record);
    }
    return levels;
}

}  // namespace Orvane
