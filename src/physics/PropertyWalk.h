#pragma once

#include <string>

#include <rapidxml/rapidxml.hpp>

#include "core/XmlProperties.h"

namespace Orvane {

// Calls apply(key, property) for every property of a component element that is not skipped.
template <typename Apply>
void ForEachProperty(rapidxml::xml_node<>* element, Apply apply) {
    if (!element) return;
    for (auto* p = element->first_node(); p; p = p->next_sibling())
        if (!IsSkippable(p)) apply(PropertyKey(p), p);
}

}  // namespace Orvane
