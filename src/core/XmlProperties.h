#pragma once
// The property conventions every component's Read follows. A property is a child element whose
// key is the value of its first attribute and whose value is its text.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Orvane {

// Element children only (text nodes are skipped).
rapidxml::xml_node<>* FirstElement(const rapidxml::xml_node<>* node);
rapidxml::xml_node<>* NextElement(const rapidxml::xml_node<>* node);

// Value of the node's first attribute; empty when it has none.
std::string PropertyKey(const rapidxml::xml_node<>* node);
// True when the node has no attribute (such a property has no key).
bool HasPropertyKey(const rapidxml::xml_node<>* node);
// Empty text and no child element: the property leaves its field as it was.
bool IsSkippable(const rapidxml::xml_node<>* node);

// Leading decimal number of the node's text; 0 when there is none.
float ReadFloat(const rapidxml::xml_node<>* node);
int ReadInt(const rapidxml::xml_node<>* node);
// Negative numbers read as 0.
unsigned ReadUnsigned(const rapidxml::xml_node<>* node);
// True only for the exact text "true".
bool ReadBool(const rapidxml::xml_node<>* node);
std::string ReadText(const rapidxml::xml_node<>* node);

// The same rules on plain text.
float ParseFloat(const char* text);
long long ParseInteger(const char* text);
// ParseInteger clamped to the range of int.
int ParseInt(const char* text);

// Child properties keyed "x", "y" (and "z") each set that coordinate; a missing one leaves it.
void ReadPoint(const rapidxml::xml_node<>* node, float& x, float& y);
void ReadPoint(const rapidxml::xml_node<>* node, float& x, float& y, float& z);
// Each child's number n sets bit n modulo 32.
void ReadMask(const rapidxml::xml_node<>* node, uint32_t& mask);

// Replaces an element's text (the document allocates the copy).
void SetText(rapidxml::xml_document<>& document, rapidxml::xml_node<>* element,
             const std::string& text);

}  // namespace Orvane
