#pragma once
// The property loop of the drawing components: element children only, empty ones skipped.

#include <string>

#include <rapidxml/rapidxml.hpp>

#include "core/XmlProperties.h"

namespace Orvane {

// Calls f(key, property) for every element child of element that is not skipped.
template <class F>
void ForEachElementProperty(rapidxml::xml_node<>* element, F f) {
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        if (!IsSkippable(p)) f(PropertyKey(p), p);
    }
}

// Child properties "x" and "y" read as integers, so "1e10" is 1 and no float is cast out of
// range; a missing one leaves its value.
void ReadIntPoint(rapidxml::xml_node<>* node, int& x, int& y);

}  // namespace Orvane
