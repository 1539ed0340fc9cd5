#include "core/XmlFile.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "core/TextFile.h"

namespace Orvane {

namespace {

// Moves p past the next occurrence of end, or to the end of the text.
const char* SkipPast(const char* p, const char* end) {
    const char* found = std::strstr(p, end);
    return found ? found + std::strlen(end) : p + std::strlen(p);
}

// A <!DOCTYPE ...> or other <!...> node: to its '>', brackets nested as the parser counts them.
const char* SkipDeclaration(const char* p) {
    while (*p && *p != '>') {
        if (*p != '[') {
            ++p;
            continue;
        }
        int brackets = 1;
        for (++p; *p && brackets > 0; ++p) {
            if (*p == '[') ++brackets;
            if (*p == ']') --brackets;
        }
    }
    return *p ? p + 1 : p;
}

}  // namespace

std::size_t XmlNestingDepth(const char* p, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    while (*p) {
        if (*p++ != '<') continue;
        if (*p == '?') {
            p = SkipPast(p, "?>");
        } else if (std::strncmp(p, "!--", 3) == 0) {
            p = SkipPast(p + 3, "-->");
        } else if (std::strncmp(p, "![CDATA[", 8) == 0) {
            p = SkipPast(p + 8, "]]>");
        } else if (*p == '!') {
            p = SkipDeclaration(p);
        } else if (*p == '/') {
            if (depth > 0) --depth;
            p = SkipPast(p, ">");
        } else {
            // A start tag: to its '>' outside quoted attribute values; "/>" opens nothing.
            char quote = 0, last = 0;
            for (; *p && (quote || *p != '>'); last = *p++) {
                if (quote ? *p == quote : (*p == '"' || *p == '\'')) quote = quote ? 0 : *p;
            }
            if (!*p) break;
            ++p;
            if (last == '/') continue;
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        }
    }
    return deepest;
}

bool XmlFile::Fail(Problem problem, const std::string& what) {
    problem_ = problem;
    error_ = what;
    document_.clear();
    return false;
}

bool XmlFile::Load(const std::string& path, Mode mode) {
    path_ = path;
    error_.clear();
    problem_ = Problem::None;
    document_.clear();
    buffer_.clear();
    std::string text, reason;
    switch (ReadWholeFile(path, text, &reason)) {
        case FileRead::CannotOpen:
            return Fail(Problem::CannotRead, path + ": cannot be opened (" + reason + ")");
        case FileRead::CannotRead:
            return Fail(Problem::CannotRead, path + ": cannot be read (" + reason + ")");
        case FileRead::Ok:
            break;
    }
    buffer_.assign(text.begin(), text.end());
    return ParseBuffer(mode);
}

bool XmlFile::Parse(const std::string& text, const std::string& name, Mode mode) {
    path_ = name;
    error_.clear();
    problem_ = Problem::None;
    document_.clear();
    buffer_.assign(text.begin(), text.end());
    return ParseBuffer(mode);
}

bool XmlFile::ParseBuffer(Mode mode) {
    buffer_.push_back('\0');
    if (XmlNestingDepth(buffer_.data(), kMaxXmlDepth) > kMaxXmlDepth) {
        return Fail(Problem::Malformed, path_ + ": elements nested more than " +
                                            std::to_string(kMaxXmlDepth) +
                                            " levels deep; not read");
    }
    try {
        // Default parsing, except that a mismatched closing tag is an error too.
        constexpr int kFlags = rapidxml::parse_validate_closing_tags;
        if (mode == Mode::KeepComments)
            document_.parse<kFlags | rapidxml::parse_comment_nodes>(buffer_.data());
        else
            document_.parse<kFlags>(buffer_.data());
    } catch (const rapidxml::parse_error& e) {
        std::ostringstream what;
        what << path_ << ": not well-formed XML: " << e.what();
        const char* where = e.where<char>();
        if (where && where >= buffer_.data() && where < buffer_.data() + buffer_.size()) {
            what << " at byte " << (where - buffer_.data());
        }
        return Fail(Problem::Malformed, what.str());
    }
    if (!root()) return Fail(Problem::Malformed, path_ + ": has no root element");
    return true;
}

rapidxml::xml_node<>* XmlFile::root() const {
    rapidxml::xml_node<>* node = document_.first_node();
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();  // comments kept before the root
    return node;
}

}  // namespace Orvane
