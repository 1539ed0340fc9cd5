/*
 * Parses XML text into a document and offers the lookups, copies and text edits made on it. Nodes
 * do not own their strings: parsed ones lie in the buffer beside the document, added ones in the
 * document's memory pool, so both must live as long as the nodes are used. Searches by label go
 * through DisplayName, so they agree with what the panels show.
 */
#include "editor/EditorXml.h"

#include <cstring>
#include <sstream>

#include "core/XmlNesting.h"
#include "core/XmlProperties.h"
#include "core/XmlSource.h"

namespace Orvane {

namespace {

// Without these flags rapidxml drops such nodes and does not compare the names of closing tags.
constexpr int kEditFlags = rapidxml::parse_declaration_node | rapidxml::parse_comment_nodes |
                           rapidxml::parse_doctype_node | rapidxml::parse_pi_nodes |
                           rapidxml::parse_validate_closing_tags;

std::string Text(const char* data, size_t size) {
    return std::string(data, size);
}

bool NameIs(const rapidxml::xml_attribute<>* a, const char* name) {
    const size_t length = std::strlen(name);
    return a->name_size() == length && std::memcmp(a->name(), name, length) == 0;
}

// Zero-terminated, as the parser leaves its own strings.
char* Copy(XmlDocument& into, const char* data, size_t size) {
    // rapidxml reads a null name or value as an empty string.
    if (size == 0) return nullptr;
    char* copy = into.allocate_string(nullptr, size + 1);
    std::memcpy(copy, data, size);
    copy[size] = '\0';
    return copy;
}

}  // namespace

EditableXml::~EditableXml() {
    // The name was registered under this document's address, which another document may get later.
    ForgetXmlDocument(&document_);
}

bool EditableXml::Parse(const std::string& text, const std::string& name) {
    NameXmlDocument(&document_, name);
    error_.clear();
    // The old nodes point into buffer_, so they go before it is refilled. Node pointers from an
    // earlier Parse are invalid from here on.
    document_.clear();
    original_ = text;
    // rapidxml writes into the text while parsing and needs a terminating zero, hence a copy apart
    // from original_.
    buffer_.assign(text.begin(), text.end());
    buffer_.push_back('\0');
    // Checked before parsing because rapidxml calls itself for nested elements, and very deep
    // input could exhaust the stack.
    if (XmlNestingDepth(buffer_.data(), kMaxXmlDepth, XmlDeclaration::Read) > kMaxXmlDepth) {
        error_ = XmlTooDeepError(name);
        return false;
    }
    try {
        document_.parse<kEditFlags>(buffer_.data());
    } catch (const rapidxml::parse_error& e) {
        std::ostringstream what;
        what << name << ": not well-formed XML: " << e.what();
        const char* where = e.where<char>();
        // The range includes the added zero: a fault at the end of a 20 byte text is reported at
        // byte 20.
        if (where && where >= buffer_.data() && where < buffer_.data() + buffer_.size())
            what << " at byte " << (where - buffer_.data());
        error_ = what.str();
        document_.clear();
        return false;
    }
    // Text holding just comments or a declaration parses, but is refused here.
    if (!FirstElement()) {
        error_ = name + ": has no element";
        return false;
    }
    return true;
}

XmlNode* EditableXml::FirstElement() const {
    return Orvane::FirstElement(&document_);
}

std::string DisplayName(const XmlNode* element) {
    if (!element) return std::string();
    // Attribute order decides: type="Spacial" before name="a" gives "Spacial". An empty value is
    // taken too.
    for (auto* a = element->first_attribute(); a; a = a->next_attribute()) {
        if (NameIs(a, "name") || NameIs(a, "type")) return Text(a->value(), a->value_size());
    }
    if (auto* key = FindAttribute(element, "key")) return Text(key->value(), key->value_size());
    return Text(element->name(), element->name_size());
}

// The copy has no parent; the caller must attach it.
XmlNode* DeepClone(XmlDocument& into, const XmlNode* node) {
    XmlNode* copy = into.allocate_node(node->type(), Copy(into, node->name(), node->name_size()),
                                       Copy(into, node->value(), node->value_size()),
                                       node->name_size(), node->value_size());
    for (auto* a = node->first_attribute(); a; a = a->next_attribute()) {
        copy->append_attribute(into.allocate_attribute(Copy(into, a->name(), a->name_size()),
                                                       Copy(into, a->value(), a->value_size()),
                                                       a->name_size(), a->value_size()));
    }
    // Goes over nodes of every kind, so text and comments are copied in order as well.
    for (auto* child = node->first_node(); child; child = child->next_sibling())
        copy->append_node(DeepClone(into, child));
    return copy;
}

rapidxml::xml_attribute<>* FindAttribute(const XmlNode* element, const char* name) {
    if (!element) return nullptr;
    for (auto* a = element->first_attribute(); a; a = a->next_attribute()) {
        if (NameIs(a, name)) return a;
    }
    return nullptr;
}

// An element named "Spacial" without naming attributes and one with type="Spacial" both match that
// label.
XmlNode* ChildLabelled(const XmlNode* element, const std::string& label) {
    for (XmlNode* child = Orvane::FirstElement(element); child; child = NextElement(child)) {
        if (DisplayName(child) == label) return child;
    }
    return nullptr;
}

SpacialElements FindSpacialElements(const XmlNode* object) {
    SpacialElements found;
    const XmlNode* spacial = ChildLabelled(object, "Spacial");
    if (!spacial) return found;
    // A value is a leaf: an element with elements below it is a group of its own.
    auto leaf = [](const XmlNode* parent, const char* label) -> XmlNode* {
        XmlNode* value = parent ? ChildLabelled(parent, label) : nullptr;
        return value && !Orvane::FirstElement(value) ? value : nullptr;
    };
    const XmlNode* position = ChildLabelled(spacial, "position");
    const XmlNode* scale = ChildLabelled(spacial, "scale");
    found.positionX = leaf(position, "x");
    found.positionY = leaf(position, "y");
    found.scaleX = leaf(scale, "x");
    found.scaleY = leaf(scale, "y");
    found.rotation = leaf(spacial, "rotation");
    return found;
}

// Further digits are lost: 1234567 becomes "1.23457e+06".
std::string FormatNumber(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string ValueText(const rapidxml::xml_base<>* node) {
    return node ? Text(node->value(), node->value_size()) : std::string();
}

void SetAttributeText(XmlDocument& document, rapidxml::xml_attribute<>* attribute,
                      const std::string& text) {
    if (!attribute) return;
    // The size passed on leaves out the terminating zero. The replaced text stays in the pool
    // until the document is cleared, so each edit takes a little more memory.
    attribute->value(document.allocate_string(text.c_str(), text.size() + 1), text.size());
}

}  // namespace Orvane
