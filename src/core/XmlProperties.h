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

// Calls apply(key, property) for every element child of element that is not skipped, in order;
// text and comments between them are no properties. Nothing for no element.
template <typename Apply>
void ForEachProperty(rapidxml::xml_node<>* element, Apply apply) {
    for (auto* p = FirstElement(element); p; p = NextElement(p))
        if (!IsSkippable(p)) apply(PropertyKey(p), p);
}

// Leading decimal number of the node's text; 0 when there is none. A text that is more than a
// number ("abc", "12abc", "1,5", "1.5" for an integer) reads the same and prints one line
// naming the file, the property and the text; blank text reads as 0 without a word.
float ReadFloat(const rapidxml::xml_node<>* node);
int ReadInt(const rapidxml::xml_node<>* node);
// A number beyond the field's range reads as the nearest value in it, with a line.
// Negative numbers read as 0.
unsigned ReadUnsigned(const rapidxml::xml_node<>* node);
// An integer property that must be at least `least`: a smaller value, or a text with no
// number, leaves the field as it was and prints one line saying so.
void ReadIntAtLeast(const rapidxml::xml_node<>* node, int least, int& field);
// An attribute's value as an integer, reported the same way.
int ReadInt(const rapidxml::xml_attribute<>* attribute);
// True only for the exact text "true"; a text other than "true", "false" or blanks prints one
// line.
bool ReadBool(const rapidxml::xml_node<>* node);
// The element's text; a text written as a CDATA section is read too.
std::string ReadText(const rapidxml::xml_node<>* node);

// The same rules on plain text, without a word: for text that comes from no file.
float ParseFloat(const char* text);
long long ParseInteger(const char* text);
// ParseInteger clamped to the range of int.
int ParseInt(const char* text);

// Child properties keyed "x", "y" (and "z") each set that coordinate; a missing one leaves it.
void ReadPoint(const rapidxml::xml_node<>* node, float& x, float& y);
void ReadPoint(const rapidxml::xml_node<>* node, float& x, float& y, float& z);
// The same read as integers, so "1e10" is 1 and no float is cast out of range.
void ReadIntPoint(rapidxml::xml_node<>* node, int& x, int& y);
// Each child's number n sets bit n modulo 32.
void ReadMask(const rapidxml::xml_node<>* node, uint32_t& mask);

// One line on stderr: the file the property was read from, the property (and the named element
// it is in), and what is wrong with it.
void ReportProperty(const rapidxml::xml_node<>* node, const std::string& what);

// Replaces an element's text (the document allocates the copy); a CDATA text stays CDATA.
void SetText(rapidxml::xml_document<>& document, rapidxml::xml_node<>* element,
             const std::string& text);

}  // namespace Orvane
