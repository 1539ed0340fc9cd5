#pragma once
// Which element of the room file placed each live object, so that a move is written there and
// never into an archetype file that other rooms use too. While the editor is open the room is
// loaded alone from the file the editor read: one object per element of its object lists, in
// document order, each named as the object manager names it (its own name, else its
// archetype's). Objects of one name are loaded in the order of their elements, so the n-th
// live object of a name, by id, is the n-th element of that name.

#include <functional>
#include <string>
#include <vector>

#include "editor/EditorXml.h"

namespace Orvane {

// The first element of an opened resource file, or null when it is not open.
using ResourceRoot = std::function<const XmlNode*(const std::string& file)>;

// The name the object manager gives the object an element places: the element's last "name"
// attribute unless empty, else that of its "resource" file's element, and so on; empty when
// none names it.
std::string PlacedName(const XmlNode* element, const ResourceRoot& rootOf);

class RoomObjects {
public:
    // Lists the object elements of every "Objects" element under the room's element.
    void Read(const XmlNode* room, const ResourceRoot& rootOf);
    void Clear() { placed_.clear(); }

    // The n-th element (from 0) that places an object of that name, or null.
    XmlNode* Element(const std::string& name, int n) const;
    // The name and number of the object that element places; false when it places none.
    bool Find(const XmlNode* element, std::string& name, int& n) const;

private:
    struct Placed {
        XmlNode* element;
        std::string name;
        int n;  // elements of the same name before it
    };
    std::vector<Placed> placed_;
};

}  // namespace Orvane
