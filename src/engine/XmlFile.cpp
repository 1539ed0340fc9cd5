/*
 * Turns XML text from a file or from memory into a rapidxml tree. Load and Parse both reset the
 * last result, copy the characters into buffer_ and hand over to ParseBuffer, which parses them in
 * place and fills error_ when there is no usable tree.
 */
#include "engine/XmlFile.h"

#include <sstream>

#include "engine/TextFile.h"

namespace Orvane {

bool XmlFile::Load(const std::string& path) {
    path_ = path;
    error_.clear();
    // Cleared before buffer_ is touched, because the old nodes point into it.
    document_.clear();
    buffer_.clear();
    std::string text;
    switch (ReadWholeFile(path, text)) {
        case FileRead::CannotOpen:
            error_ = path + ": cannot be opened";
            return false;
        case FileRead::CannotRead:
            error_ = path + ": cannot be read";
            return false;
        case FileRead::Ok:
            break;
    }
    buffer_.assign(text.begin(), text.end());
    return ParseBuffer();
}

bool XmlFile::Parse(const std::string& text, const std::string& name) {
    path_ = name;
    error_.clear();
    document_.clear();
    buffer_.assign(text.begin(), text.end());
    return ParseBuffer();
}

bool XmlFile::ParseBuffer() {
    // rapidxml needs text that ends in a zero byte.
    buffer_.push_back('\0');
    try {
        // Default parsing, except that a mismatched closing tag is an error too.
        document_.parse<rapidxml::parse_validate_closing_tags>(buffer_.data());
    } catch (const rapidxml::parse_error& e) {
        std::ostringstream what;
        what << path_ << ": not well-formed XML: " << e.what();
        const char* where = e.where<char>();
        if (where && where >= buffer_.data() && where < buffer_.data() + buffer_.size()) {
            what << " at byte " << (where - buffer_.data());
        }
        error_ = what.str();
        // Drops nodes built before the error, so that root() is null after a failed parse.
        document_.clear();
        return false;
    }
    if (!root()) {
        error_ = path_ + ": has no root element";
        return false;
    }
    return true;
}

rapidxml::xml_node<>* XmlFile::root() const {
    return document_.first_node();
}

}  // namespace Orvane
