/*
 * Walks the sibling elements of a rapidxml tree; a null node gives null, so a loop over a missing
 * parent runs zero times and needs no check.
 */
#pragma once
// Element children only (text nodes skipped).

#include <rapidxml/rapidxml.hpp>

namespace Orvane {

inline rapidxml::xml_node<>* NextElementOf(rapidxml::xml_node<>* node) {
    while (node && node->type() != rapidxml::node_element) node = node->next_sibling();
    return node;
}
inline rapidxml::xml_node<>* FirstElement(const rapidxml::xml_node<>* node) {
    return node ? NextElementOf(node->first_node()) : nullptr;
}
inline rapidxml::xml_node<>* NextElement(const rapidxml::xml_node<>* node) {
    return node ? NextElementOf(node->next_sibling()) : nullptr;
}

}  // namespace Orvane
