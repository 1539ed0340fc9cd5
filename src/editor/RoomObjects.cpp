/*
 * Pairs each object element of a room with the name its object gets and its number among equal
 * names, then answers lookups in both directions. Read fills the list through PlacedName, which
 * follows resource files until a name turns up; Element and Find search that list. The list holds
 * bare pointers into the XML tree, so it must be read again or cleared when the tree changes.
 */
#include "editor/RoomObjects.h"

#include <cstring>
#include <map>

#include "core/XmlProperties.h"

namespace Orvane {

namespace {

// Deeper than any archetype chain the object manager follows; it refuses a loop.
constexpr int kMaxResourceDepth = 32;

// Compares by length because rapidxml need not end a name with a zero byte.
bool NameIs(const rapidxml::xml_base<>* node, const char* name) {
    const size_t length = std::strlen(name);
    return node->name_size() == length && std::memcmp(node->name(), name, length) == 0;
}

// The value of the last attribute of that name: the one the object manager keeps.
std::string LastAttribute(const XmlNode* element, const char* name) {
    std::string value;
    for (auto* a = element->first_attribute(); a; a = a->next_attribute()) {
        if (NameIs(a, name)) value = ValueText(a);
    }
    return value;
}

}  // namespace

std::string PlacedName(const XmlNode* element, const ResourceRoot& rootOf) {
    // The bound ends a chain of files that refer to each other in a loop; the result is then
    // empty.
    for (int depth = 0; element && depth < kMaxResourceDepth; ++depth) {
        std::string name = LastAttribute(element, "name");
        if (!name.empty()) return name;
        const std::string resource = LastAttribute(element, "resource");
        if (resource.empty() || !rootOf) break;
        element = rootOf(resource);
    }
    return std::string();
}

void RoomObjects::Read(const XmlNode* room, const ResourceRoot& rootOf) {
    placed_.clear();
    std::map<std::string, int> seen;
    for (XmlNode* list = FirstElement(room); list; list = NextElement(list)) {
        if (!NameIs(list, "Objects")) continue;
        for (XmlNode* element = FirstElement(list); element; element = NextElement(element)) {
            std::string name = PlacedName(element, rootOf);
            // Elements named A, B, A get 0, 0, 1; the count runs on across several "Objects"
            // lists.
            const int n = seen[name]++;
            placed_.push_back({element, std::move(name), n});
        }
    }
}

XmlNode* RoomObjects::Element(const std::string& name, int n) const {
    for (const Placed& placed : placed_) {
        if (placed.name == name && placed.n == n) return placed.element;
    }
    return nullptr;
}

bool RoomObjects::Find(const XmlNode* element, std::string& name, int& n) const {
    for (const Placed& placed : placed_) {
        if (placed.element != element) continue;
        name = placed.name;
        n = placed.n;
        return true;
    }
    // Without a match, name and n keep the caller's values.
    return false;
}

}  // namespace Orvane
