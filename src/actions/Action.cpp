/*
 * Implements what the action kinds share: parsing their XML properties and claiming lanes. Keys
 * other than the two lane lists go to the concrete kind, and Block adds to the owning list's mask,
 * which ActionList::Update tests before each later action.
 */
#include "actions/Action.h"

#include "actions/ActionList.h"
#include "core/ObjectManager.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"

void Action::Read(rapidxml::xml_node<>* element) {
    for (auto* p = Orvane::FirstElement(element); p; p = Orvane::NextElement(p)) {
        if (Orvane::IsSkippable(p)) continue;
        const std::string key = Orvane::PropertyKey(p);
        if (key == "lanes") {
            ReadLaneList(p, lanes);
        } else if (key == "blocks") {
            ReadLaneList(p, blocks);
        } else {
            ReadProperty(key, p);
        }
    }
}

void Action::Block() {
    if (list) list->blockedLanes |= blocks;
}

Orvane::Object* Action::ListObject() const {
    return list ? list->owner : nullptr;
}

std::string Action::Where() const {
    const Orvane::Object* object = ListObject();
    return "object \"" + (object ? object->name : std::string()) + "\"";
}

// Bits are only added, so a repeated property merges with the earlier one. Numbers 1 and 3 give a
// mask of 10 (2 + 8), and 33 lands on lane 1 because 33 & 31 is 1.
void ReadLaneList(const rapidxml::xml_node<>* property, uint32_t& mask) {
    if (!property) return;
    for (const rapidxml::xml_node<>* child = property->first_node(); child;
         child = child->next_sibling()) {
        const rapidxml::node_type type = child->type();
        if (type != rapidxml::node_element && type != rapidxml::node_data &&
            type != rapidxml::node_cdata)
            continue;
        const unsigned n = static_cast<unsigned>(Orvane::ReadInt(child));
        mask |= 1u << (n & 31u);
    }
}
