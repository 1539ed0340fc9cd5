/*
 * Turns a rapidxml tree back into text by walking it recursively. PrintXml starts PrintNode at
 * level 0; PrintNode hands elements to PrintElement, which calls PrintNode again for children one
 * level deeper, so the two depend on each other. Texts and attribute values pass through
 * WriteEscaped, while comments, CDATA, doctypes and processing instructions are written as stored.
 * XmlToString and EscapeXml collect the same output in a string.
 */
#include "core/XmlWriter.h"

#include <cstdio>
#include <sstream>

namespace Orvane {

namespace {

using Node = rapidxml::xml_node<>;

// rapidxml names and values come as a pointer and a length and need not end in a zero, so the size
// decides where the copy stops.
std::string Text(const char* data, size_t size) {
    return std::string(data, size);
}

// quote: the character the value is quoted with (the other one is written raw); 0 for texts.
void WriteEscaped(std::ostream& out, const char* data, size_t size, char quote) {
    for (size_t i = 0; i < size; ++i) {
        char c = data[i];
        switch (c) {
            case '&':
                out << "&amp;";
                break;
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            case '"':
                if (quote == '\'')
                    out << c;
                else
                    out << "&quot;";
                break;
            case '\'':
                if (quote == '"')
                    out << c;
                else
                    out << "&apos;";
                break;
            default:
                out << c;
        }
    }
}

void WriteAttributes(std::ostream& out, const Node* node) {
    for (const rapidxml::xml_attribute<>* a = node->first_attribute(); a; a = a->next_attribute()) {
        std::string value = Text(a->value(), a->value_size());
        // Double quotes are used unless the value holds one. So say "hi" is written as 'say "hi"'
        // with its quotes raw, and a value with both kinds gets single quotes outside and &apos;
        // for the inner ones.
        char quote = value.find('"') == std::string::npos ? '"' : '\'';
        out << ' ' << Text(a->name(), a->name_size()) << '=' << quote;
        WriteEscaped(out, value.data(), value.size(), quote);
        out << quote;
    }
}

void PrintNode(std::ostream& out, const Node* node, int level);

// Decides the layout of an element: one child element is enough to put the children on lines of
// their own. CDATA counts as text here.
bool OnlyTextAndComments(const Node* element) {
    for (const Node* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_data && child->type() != rapidxml::node_cdata &&
            child->type() != rapidxml::node_comment)
            return false;
    }
    return true;
}

void PrintInline(std::ostream& out, const Node* node) {
    if (node->type() == rapidxml::node_comment)
        out << "<!--" << Text(node->value(), node->value_size()) << "-->";
    else if (node->type() == rapidxml::node_cdata)
        out << "<![CDATA[" << Text(node->value(), node->value_size()) << "]]>";
    else
        WriteEscaped(out, node->value(), node->value_size(), 0);
}

void PrintElement(std::ostream& out, const Node* node, const std::string& indent, int level) {
    std::string name = Text(node->name(), node->name_size());
    out << indent << '<' << name;
    WriteAttributes(out, node);
    const Node* child = node->first_node();
    if (!child && node->value_size() == 0) {
        out << "/>\n";
        return;
    }
    out << '>';
    // The element's own value is written only without children. rapidxml copies the first text
    // child into the value when parsing, so writing both would double that text.
    if (!child) {
        WriteEscaped(out, node->value(), node->value_size(), 0);
    } else if (OnlyTextAndComments(node)) {
        // Kept on the line: a text read back must not gain the indentation.
        for (; child; child = child->next_sibling())
            PrintInline(out, child);
    } else {
        out << '\n';
        for (; child; child = child->next_sibling())
            PrintNode(out, child, level + 1);
        out << indent;
    }
    out << "</" << name << ">\n";
}

void PrintNode(std::ostream& out, const Node* node, int level) {
    std::string indent(static_cast<size_t>(4 * level), ' ');
    std::string value = Text(node->value(), node->value_size());
    switch (node->type()) {
        case rapidxml::node_document:
            for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
                // Same level, since the document itself prints nothing: its top elements start in
                // column 0 and their child elements at four spaces.
                PrintNode(out, child, level);
            }
            break;
        case rapidxml::node_element:
            PrintElement(out, node, indent, level);
            break;
        case rapidxml::node_data:
            out << indent;
            WriteEscaped(out, value.data(), value.size(), 0);
            out << '\n';
            break;
        case rapidxml::node_cdata:
            out << indent << "<![CDATA[" << value << "]]>\n";
            break;
        case rapidxml::node_declaration:
            out << indent << "<?xml";
            WriteAttributes(out, node);
            out << "?>\n";
            break;
        case rapidxml::node_comment:
            out << indent << "<!--" << value << "-->\n";
            break;
        case rapidxml::node_doctype:
            out << indent << "<!DOCTYPE " << value << ">\n";
            break;
        case rapidxml::node_pi:
            out << indent << "<?" << Text(node->name(), node->name_size()) << ' ' << value
                << "?>\n";
            break;
    }
}

}  // namespace

void PrintXml(std::ostream& out, const rapidxml::xml_node<>* node) {
    // A null node prints nothing, so XmlToString gives an empty string for it.
    if (node) PrintNode(out, node, 0);
}

std::string XmlToString(const rapidxml::xml_node<>* node) {
    std::ostringstream out;
    PrintXml(out, node);
    return out.str();
}

// With no surrounding quote given, both quote characters are escaped, so the result fits a text or
// an attribute value: a<"b" gives a&lt;&quot;b&quot;.
std::string EscapeXml(const std::string& text) {
    std::ostringstream out;
    WriteEscaped(out, text.data(), text.size(), 0);
    return out.str();
}

}  // namespace Orvane
