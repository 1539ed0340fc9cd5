#pragma once
// Prints XML trees as the parser builds them, one node per line, four spaces per level.

#include <ostream>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "core/TextFile.h"

namespace Orvane {

void PrintXml(std::ostream& out, const rapidxml::xml_node<>* node);
std::string XmlToString(const rapidxml::xml_node<>* node);
// Escapes the five predefined entities.
std::string EscapeXml(const std::string& text);

}  // namespace Orvane
