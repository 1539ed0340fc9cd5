/*
 * Reads an x/y pair through the property loop; of repeated keys the last one wins.
 */
#include "visuals/PropertyLoop.h"

namespace Orvane {

void ReadIntPoint(rapidxml::xml_node<>* node, int& x, int& y) {
    ForEachElementProperty(node, [&](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "x") x = ReadInt(p);
        if (key == "y") y = ReadInt(p);
    });
}

}  // namespace Orvane
