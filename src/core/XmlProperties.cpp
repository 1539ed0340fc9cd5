/*
 * Reads typed values out of property elements leniently: text that does not fit still yields a
 * value or leaves the field alone, and a line on stderr usually says which. DecimalPrefix decides
 * how much of a text is a number, ParseFloat and ParseInteger convert just that part in silence,
 * and the Read functions narrow the result and compare it with the text to decide on a report.
 * SetText is the writing side; it shares CdataText with ReadText, so both agree on what counts as
 * a CDATA text.
 */
#include "core/XmlProperties.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/XmlSource.h"

namespace Orvane {

namespace {

const char* SkipBlanks(const char* text) {
    // The cast matters: isspace is undefined for a negative char, which a byte of UTF-8 text can
    // be.
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

// Length of the leading decimal number (sign, digits, point, exponent); 0 when there is none.
size_t DecimalPrefix(const char* text, bool allowFraction) {
    // With a fraction allowed, "-.5" gives 3, "1.5e3x" gives 5 and "." gives 0; without one, "1.5"
    // gives 1. At least one digit is needed before or after the point.
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (allowFraction && text[i] == '.') {
        ++i;
        while (std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (allowFraction && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is taken only when a digit follows, so "1e" and "1e+" count as just "1".
        size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-') ++j;
        if (std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            i = j;
        }
    }
    return i;
}

const char* TextOf(const rapidxml::xml_node<>* node) {
    // A missing node reads like blank text, so the number readers return 0 for it and report
    // nothing.
    return node ? node->value() : "";
}

// Something other than one number and blanks; blank text holds no number and is not counted.
bool HasMoreThanANumber(const char* text, bool allowFraction) {
    text = SkipBlanks(text);
    if (*text == '\0') return false;
    const size_t length = DecimalPrefix(text, allowFraction);
    return length == 0 || *SkipBlanks(text + length) != '\0';
}

// The text as a line can quote it: its first line, cut short.
std::string Quoted(const char* text) {
    constexpr size_t kLongest = 40;
    std::string quoted(text, std::strcspn(text, "\r\n"));
    // The second test catches text dropped after a line break, so "..." marks that cut as well.
    // Exactly 40 characters on one line are quoted whole.
    if (quoted.size() > kLongest || quoted.size() < std::strlen(text))
        quoted = quoted.substr(0, kLongest) + "...";
    return "\"" + quoted + "\"";
}

template <class Number>
std::string NumberText(Number value) {
    // A stream prints the float 0.5 as "0.5", where std::to_string would give "0.500000".
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string NotANumber(const char* text, bool allowFraction, const std::string& readAs) {
    return Quoted(text) + (allowFraction ? " is not a number" : " is not a whole number") +
           "; read as " + readAs;
}

// The nearest enclosing element with a "name" attribute (an object, a sound), as "of \"x\"".
std::string NamedOwner(const rapidxml::xml_node<>* node) {
    // The search starts at the parent, so a property's own "name" attribute is not taken for its
    // owner's.
    for (const rapidxml::xml_node<>* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (n->type() != rapidxml::node_element) continue;
        if (const rapidxml::xml_attribute<>* name = n->first_attribute("name"))
            return " of \"" + std::string(name->value(), name->value_size()) + "\"";
    }
    return "";
}

int ClampToInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

unsigned ClampToUnsigned(long long value) {
    if (value < 0) return 0;
    if (value > static_cast<long long>(UINT_MAX)) return UINT_MAX;
    return static_cast<unsigned>(value);
}

// The fit for ReadMask, which accepts the whole range: ReadWhole then reports stray text but no
// range error.
long long AsIs(long long value) {
    return value;
}

// The node's integer brought into the field's range by fit; a report says what it reads as.
template <class Fit>
auto ReadWhole(const rapidxml::xml_node<>* node, Fit fit) {
    const char* text = TextOf(node);
    const long long number = ParseInteger(text);
    const auto value = fit(number);
    // At most one line is printed, and stray text takes precedence over range. For an int,
    // "3000000000" is reported and read as 2147483647; for an unsigned, "-5" is reported and read
    // as 0. Comparing as long long keeps the sign, so the clamp shows.
    if (HasMoreThanANumber(text, false))
        ReportProperty(node, NotANumber(text, false, NumberText(value)));
    else if (static_cast<long long>(value) != number)
        ReportProperty(node, Quoted(text) + " is out of range; read as " + NumberText(value));
    return value;
}

}  // namespace

void ReportProperty(const rapidxml::xml_node<>* node, const std::string& what) {
    if (node && node->type() != rapidxml::node_element && node->parent())
        node = node->parent();  // a text inside a property speaks for it
    // Gives lines such as: a.xml: property "x" of "Hero": "1,5" is not a whole number; read as 1.
    // A node without attributes is named by its tag instead.
    const std::string property = HasPropertyKey(node)
                                     ? "property \"" + PropertyKey(node) + "\""
                                     : "element <" + std::string(node ? node->name() : "") + ">";
    std::fprintf(stderr, "%s: %s%s: %s\n", XmlSourceOf(node).c_str(), property.c_str(),
                 NamedOwner(node).c_str(), what.c_str());
}

float ParseFloat(const char* text) {
    if (!text) return 0;
    text = SkipBlanks(text);
    size_t length = DecimalPrefix(text, true);
    if (length == 0) return 0;
    // Only the prefix is handed over, since strtof alone would also accept "0x10", "inf" and
    // "nan". Here "0x10" reads as 0 and "inf" has no number.
    std::string number(text, length);
    return std::strtof(number.c_str(), nullptr);
}

long long ParseInteger(const char* text) {
    if (!text) return 0;
    text = SkipBlanks(text);
    size_t length = DecimalPrefix(text, false);
    if (length == 0) return 0;
    std::string number(text, length);
    // Past the range of long long, strtoll returns the nearest limit, so the clamps that follow
    // still give the right end of the field's range.
    return std::strtoll(number.c_str(), nullptr, 10);
}

rapidxml::xml_node<>* FirstElement(const rapidxml::xml_node<>* node) {
    rapidxml::xml_node<>* child = node ? node->first_node() : nullptr;
    while (child && child->type() != rapidxml::node_element)
        child = child->next_sibling();
    return child;
}

rapidxml::xml_node<>* NextElement(const rapidxml::xml_node<>* node) {
    rapidxml::xml_node<>* next = node ? node->next_sibling() : nullptr;
    while (next && next->type() != rapidxml::node_element)
        next = next->next_sibling();
    return next;
}

std::string PropertyKey(const rapidxml::xml_node<>* node) {
    // The attribute's position counts, not its name. An empty result means either no attribute or
    // an empty first value; HasPropertyKey tells them apart.
    const rapidxml::xml_attribute<>* first = node ? node->first_attribute() : nullptr;
    return first ? std::string(first->value(), first->value_size()) : std::string();
}

bool HasPropertyKey(const rapidxml::xml_node<>* node) {
    return node && node->first_attribute() != nullptr;
}

bool IsSkippable(const rapidxml::xml_node<>* node) {
    if (!node) return true;
    // A property with child elements but no text of its own, such as a point, is therefore not
    // skipped.
    return node->value_size() == 0 && FirstElement(node) == nullptr;
}

float ReadFloat(const rapidxml::xml_node<>* node) {
    const char* text = TextOf(node);
    const float value = ParseFloat(text);
    if (HasMoreThanANumber(text, true))
        ReportProperty(node, NotANumber(text, true, NumberText(value)));
    return value;
}

int ParseInt(const char* text) {
    return ClampToInt(ParseInteger(text));
}

int ReadInt(const rapidxml::xml_node<>* node) {
    return ReadWhole(node, ClampToInt);
}

void ReadIntAtLeast(const rapidxml::xml_node<>* node, int least, int& field) {
    const char* text = TextOf(node);
    const int value = ParseInt(text);
    // The prefix test is needed when least is 0 or less, because "abc" parses as 0 and would pass
    // the first test. Blank text is reported here too, unlike in ReadInt.
    if (value < least || DecimalPrefix(SkipBlanks(text), false) == 0) {
        ReportProperty(node, Quoted(text) + " is not a whole number of at least " +
                                 std::to_string(least) + "; " + std::to_string(field) + " is kept");
        return;
    }
    // From here the field does change: with a least of 1, "4x" is reported and stores 4.
    if (HasMoreThanANumber(text, false))
        ReportProperty(node, NotANumber(text, false, std::to_string(value)));
    else if (value != ParseInteger(text))
        ReportProperty(node, Quoted(text) + " is out of range; read as " + std::to_string(value));
    field = value;
}

int ReadInt(const rapidxml::xml_attribute<>* attribute) {
    if (!attribute) return 0;
    const char* text = attribute->value();
    const int value = ParseInt(text);
    if (HasMoreThanANumber(text, false)) {
        // ReportProperty works from a node and would name the element's key, so the line is built
        // here to name the attribute.
        const rapidxml::xml_node<>* element = attribute->parent();
        std::fprintf(stderr, "%s: attribute \"%s\" of <%s>: %s\n", XmlSourceOf(element).c_str(),
                     attribute->name(), element ? element->name() : "",
                     NotANumber(text, false, NumberText(value)).c_str());
    }
    return value;
}

unsigned ReadUnsigned(const rapidxml::xml_node<>* node) {
    return ReadWhole(node, ClampToUnsigned);
}

bool ReadBool(const rapidxml::xml_node<>* node) {
    const char* text = TextOf(node);
    // The match is exact, blanks included: " true" reads as false and is reported.
    const bool value = std::strcmp(text, "true") == 0;
    // "yes", "1" or "True" look meant as true: say that they are not.
    if (!value && std::strcmp(text, "false") != 0 && *SkipBlanks(text) != '\0')
        ReportProperty(node, Quoted(text) + " is neither \"true\" nor \"false\"; read as false");
    return value;
}

namespace {

// The element's text when all of it is written as a CDATA section; null otherwise.
rapidxml::xml_node<>* CdataText(const rapidxml::xml_node<>* element) {
    // Rapidxml copies ordinary text into the element's value but leaves CDATA in a child node, so
    // an element that has a value is not CDATA text.
    if (!element || element->value_size() != 0) return nullptr;
    rapidxml::xml_node<>* cdata = nullptr;
    for (rapidxml::xml_node<>* child = element->first_node(); child;
         child = child->next_sibling()) {
        // Any ordinary text beside the section rules it out, wherever it stands. Of several
        // sections, the first is returned.
        if (child->type() == rapidxml::node_data) return nullptr;
        if (child->type() == rapidxml::node_cdata && !cdata) cdata = child;
    }
    return cdata;
}

}  // namespace

std::string ReadText(const rapidxml::xml_node<>* node) {
    if (const rapidxml::xml_node<>* cdata = CdataText(node))
        return std::string(cdata->value(), cdata->value_size());
    return node ? std::string(node->value(), node->value_size()) : std::string();
}

// Each coordinate is a property of its own, so an empty one is skipped too.
void ReadPoint(const rapidxml::xml_node<>* node, float& x, float& y) {
    for (const rapidxml::xml_node<>* child = FirstElement(node); child;
         child = NextElement(child)) {
        if (IsSkippable(child)) continue;
        std::string key = PropertyKey(child);
        if (key == "x") x = ReadFloat(child);
        if (key == "y") y = ReadFloat(child);
    }
}

void ReadPoint(const rapidxml::xml_node<>* node, float& x, float& y, float& z) {
    ReadPoint(node, x, y);
    // A second pass over the same children, as the two-coordinate overload ignores "z". When a key
    // repeats, the last one wins.
    for (const rapidxml::xml_node<>* child = FirstElement(node); child;
         child = NextElement(child)) {
        if (!IsSkippable(child) && PropertyKey(child) == "z") z = ReadFloat(child);
    }
}

void ReadIntPoint(rapidxml::xml_node<>* node, int& x, int& y) {
    ForEachProperty(node, [&](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "x") x = ReadInt(p);
        if (key == "y") y = ReadInt(p);
    });
}

void ReadMask(const rapidxml::xml_node<>* node, uint32_t& mask) {
    for (const rapidxml::xml_node<>* child = FirstElement(node); child;
         child = NextElement(child)) {
        long long n = ReadWhole(child, AsIs);
        // The double remainder brings negative numbers into 0 to 31, as shifting by anything else
        // is undefined: 33 sets bit 1 and -1 sets bit 31. Bits already in mask stay set.
        mask |= 1u << static_cast<unsigned>(((n % 32) + 32) % 32);
    }
}

void SetText(rapidxml::xml_document<>& document, rapidxml::xml_node<>* element,
             const std::string& text) {
    if (!element) return;
    // The extra byte copies the terminator, which callers of value() need when they read it as a C
    // string. The copy lives as long as the document's memory pool.
    char* copy = document.allocate_string(text.c_str(), text.size() + 1);
    // A text written as CDATA stays CDATA, unless the new text could not be.
    if (rapidxml::xml_node<>* cdata = CdataText(element)) {
        // "]]>" inside the text would end the section early when printed, so such a text becomes
        // ordinary text, which the printer escapes.
        if (text.find("]]>") == std::string::npos) {
            cdata->value(copy, text.size());
            return;
        }
        element->remove_node(cdata);
    }
    // The text is held twice: readers take the element's value, while the printer goes by the
    // child nodes when there are any. Changing only one would make them disagree.
    element->value(copy, text.size());
    for (rapidxml::xml_node<>* child = element->first_node(); child;
         child = child->next_sibling()) {
        if (child->type() == rapidxml::node_data) {
            child->value(copy, text.size());
            return;
        }
    }
    if (!element->first_node()) return;  // the element's own value is printed
    // The remaining children are elements, comments and the like; without a text node among them
    // the new value would not be printed. It goes after them.
    element->append_node(
        document.allocate_node(rapidxml::node_data, nullptr, copy, 0, text.size()));
}

}  // namespace Orvane
