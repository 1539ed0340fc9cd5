#pragma once
// Prints XML trees as the parser builds them, one node per line, four spaces per level.

#include <ostream>
#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Orvane {

void PrintXml(std::ostream& out, const rapidxml::xml_node<>* node);
std::string XmlToString(const rapidxml::xml_node<>* node);
// Escapes the five predefined entities.
std::string EscapeXml(const std::string& text);

// Writes text to a temporary file in the same folder and renames it over path. False (with a
// line on stderr) on failure; the old file is then left whole.
bool WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace Orvane
