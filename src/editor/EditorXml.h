#pragma once
// The editor's view of XML: documents that keep what they were read with (comments, the
// declaration), element names for the panels, deep copies between documents, and the text of
// numbers written back.

#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Orvane {

using XmlNode = rapidxml::xml_node<>;
using XmlDocument = rapidxml::xml_document<>;

// An XML file read for editing: the text buffer the document points into and the document.
// Several top-level elements are allowed.
class EditableXml {
public:
    EditableXml() = default;
    ~EditableXml();
    EditableXml(const EditableXml&) = delete;
    EditableXml& operator=(const EditableXml&) = delete;

    // Parses text (a byte-order mark at the start is skipped). Comments, the declaration,
    // processing instructions and the document type are kept as nodes, so that writing the
    // document out again keeps them. False, with error() naming `name` and the fault, when the
    // text is not well-formed XML (a closing tag must repeat its opening tag's name).
    bool Parse(const std::string& text, const std::string& name);

    XmlDocument& document() { return document_; }
    // The first top-level element, or null.
    XmlNode* FirstElement() const;
    const std::string& error() const { return error_; }
    // The text the document was parsed from.
    const std::string& original() const { return original_; }

private:
    std::vector<char> buffer_;
    XmlDocument document_;
    std::string original_;
    std::string error_;
};

// The label the editor gives an element: the value of its first attribute named "name" or
// "type", else of its "key" attribute (how properties are named in the shipped files), else
// the element's own name.
std::string DisplayName(const XmlNode* element);

// A copy of node and everything below it whose names and values live in `into`, so the copy
// outlasts the document it was taken from.
XmlNode* DeepClone(XmlDocument& into, const XmlNode* node);

// The first attribute of that name, or null.
rapidxml::xml_attribute<>* FindAttribute(const XmlNode* element, const char* name);
// The first child element whose display name is `label`, or null.
XmlNode* ChildLabelled(const XmlNode* element, const std::string& label);

// The Spacial values of an object element (each may be missing): under its "Spacial"
// component, "x" and "y" of "position" and of "scale", and "rotation".
struct SpacialElements {
    XmlNode* positionX = nullptr;
    XmlNode* positionY = nullptr;
    XmlNode* scaleX = nullptr;
    XmlNode* scaleY = nullptr;
    XmlNode* rotation = nullptr;
};
SpacialElements FindSpacialElements(const XmlNode* object);

// A number as the editor writes it: the stream's default notation, six significant digits.
std::string FormatNumber(float value);

// The value of an attribute or element as text.
std::string ValueText(const rapidxml::xml_base<>* node);
// Sets an attribute's value; the document keeps the copy.
void SetAttributeText(XmlDocument& document, rapidxml::xml_attribute<>* attribute,
                      const std::string& text);

}  // namespace Orvane
