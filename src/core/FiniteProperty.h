#pragma once
// Numbers that other values are computed from in loops or trigonometry must be finite: a
// decimal too large for a float reads as infinite and would hang or poison what it feeds.

#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Orvane {

// Sets field to the property's number when that is finite and returns true. Otherwise the
// field keeps its value, and one line on stderr (ReportProperty) names the file, the property,
// its text and who reads it (for example `AutoRotate on object "door"`).
bool ReadFiniteFloat(const rapidxml::xml_node<>* property, const std::string& who, float& field);

}  // namespace Orvane
