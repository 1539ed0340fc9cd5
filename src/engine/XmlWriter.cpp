/*
 * Turns a rapidxml tree into indented text, and saves text to disk by replacing a file. PrintXml
 * starts PrintNode at level 0; PrintNode picks the form by node type and hands elements to
 * PrintElement, which calls PrintNode again for children one level deeper. Attribute values and
 * texts pass through WriteEscaped, while CDATA, comments and the like are written as they are.
 * Printing keeps no state besides the stream and the level.
 */
#include "engine/XmlWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace Orvane {

namespace {

using Node = rapidxml::xml_node<>;

// Takes a size because rapidxml names and values need not end in a zero byte.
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
        // Double quotes unless the value holds one: say "hi" is put between single quotes and
        // keeps its double quotes raw, and an apostrophe in such a value is then escaped.
        char quote = value.find('"') == std::string::npos ? '"' : '\'';
        out << ' ' << Text(a->name(), a->name_size()) << '=' << quote;
        WriteEscaped(out, value.data(), value.size(), quote);
        out << quote;
    }
}

void PrintNode(std::ostream& out, const Node* node, int level);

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
    // The element's own value is written only when it has no children. Default parsing stores a
    // text both as a data child and as the element's value, so writing both would double it.
    if (!child) {
        WriteEscaped(out, node->value(), node->value_size(), 0);
    } else if (!child->next_sibling() && child->type() == rapidxml::node_data) {
        // A single text child stays on the line of its tags, so that no line break or indent gets
        // into the text.
        WriteEscaped(out, child->value(), child->value_size(), 0);
    } else {
        // With several children, or one that is not text, each starts on its own line, so a text
        // among elements gains white space around it.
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
                // The document node prints nothing itself, so its children stay at its level.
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
    if (node) PrintNode(out, node, 0);
}

std::string XmlToString(const rapidxml::xml_node<>* node) {
    std::ostringstream out;
    PrintXml(out, node);
    return out.str();
}

std::string EscapeXml(const std::string& text) {
    std::ostringstream out;
    WriteEscaped(out, text.data(), text.size(), 0);
    return out.str();
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    // The process id in the name keeps two processes that write the same path from sharing a
    // temporary file.
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot be written (%s)\n", temporary.c_str(),
                     std::strerror(errno));
        return false;
    }
    const char* data = text.data();
    size_t left = text.size();
    // Holds the first failure's errno, because the later close and remove may overwrite errno
    // itself.
    int error = 0;
    while (left > 0 && error == 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // On the disk before the rename, so that a crash cannot put an empty file in place of
    // the old one.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        std::fprintf(stderr, "%s: writing failed (%s)\n", temporary.c_str(), std::strerror(error));
        std::remove(temporary.c_str());
        return false;
    }
    // The rename swaps the name in one step: whoever opens path gets the old content or the new,
    // not a part.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot replace the file (%s)\n", path.c_str(),
                     std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Orvane
