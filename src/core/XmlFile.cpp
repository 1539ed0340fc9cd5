/*
 * Turns a file, the start of a file or a string in memory into a rapidxml tree, with failures
 * given by return value and error text. Each way in first drops the former document, then fills
 * buffer_ and hands over to ParseBuffer, unless the read fails. Parsing works in place, so names
 * and values in the tree point into buffer_ and last only until the next load.
 */
#include "core/XmlFile.h"

#include <sstream>

#include "core/TextFile.h"
#include "core/XmlSource.h"

namespace Orvane {

XmlFile::~XmlFile() {
    // Pairs with NameXmlDocument in ParseBuffer, which is given the same address; another document
    // may occupy it once this object is gone.
    ForgetXmlDocument(&document_);
}

bool XmlFile::Fail(Problem problem, const std::string& what) {
    problem_ = problem;
    error_ = what;
    // A parse that throws can leave part of a tree behind; clearing it makes root() null after a
    // failure.
    document_.clear();
    return false;
}

void XmlFile::Clear(const std::string& path) {
    path_ = path;
    error_.clear();
    problem_ = Problem::None;
    document_.clear();
    buffer_.clear();
}

bool XmlFile::FailToRead(FileRead read, const std::string& reason) {
    const char* what = read == FileRead::CannotOpen ? ": cannot be opened (" : ": cannot be read (";
    return Fail(Problem::CannotRead, path_ + what + reason + ")");
}

bool XmlFile::Load(const std::string& path, Mode mode) {
    Clear(path);
    std::string text, reason;
    const FileRead read = ReadWholeFile(path, text, &reason);
    if (read != FileRead::Ok) return FailToRead(read, reason);
    buffer_.assign(text.begin(), text.end());
    return ParseBuffer(mode);
}

bool XmlFile::LoadOpening(const std::string& path, std::size_t depth) {
    Clear(path);
    std::string text, reason;
    XmlOpening opening;
    // No text has this size, so if the read never calls enough, the check below still runs the
    // scan once.
    std::size_t scanned = std::string::npos;
    auto enough = [&](const std::string& soFar) {
        opening = FindXmlOpening(soFar.c_str(), soFar.size(), depth);
        scanned = soFar.size();
        return opening.scan != XmlOpening::Scan::RanOut;
    };
    const FileRead read = ReadFileUntil(path, text, enough, &reason);
    if (read != FileRead::Ok) return FailToRead(read, reason);
    if (scanned != text.size()) enough(text);  // the end of the file was not asked about
    // Not found: all that was read goes to the parser, which says what is wrong with it.
    if (opening.scan == XmlOpening::Scan::Found) {
        // At depth 2, "<a><b>1</b><c/>" is cut at 11 to "<a><b>1</b>" and the loop adds "</a>".
        // The innermost element has to be closed first, hence the reverse order.
        text.resize(opening.end);
        for (auto name = opening.open.rbegin(); name != opening.open.rend(); ++name)
            text += "</" + *name + ">";
    }
    buffer_.assign(text.begin(), text.end());
    return ParseBuffer(Mode::Default);
}

bool XmlFile::Parse(const std::string& text, const std::string& name, Mode mode) {
    Clear(name);
    buffer_.assign(text.begin(), text.end());
    return ParseBuffer(mode);
}

bool XmlFile::ParseBuffer(Mode mode) {
    NameXmlDocument(&document_, path_);  // so that values read from it can name the file
    buffer_.push_back('\0');
    // The count stops one past the limit, so 256 levels pass and 257 are refused. This has to come
    // before the recursive parse, and after the '\0' that ends the scan.
    if (XmlNestingDepth(buffer_.data(), kMaxXmlDepth) > kMaxXmlDepth) {
        return Fail(Problem::Malformed, XmlTooDeepError(path_));
    }
    try {
        // Default parsing, except that a mismatched closing tag is an error too.
        constexpr int kFlags = rapidxml::parse_validate_closing_tags;
        constexpr int kMarkup = rapidxml::parse_comment_nodes | rapidxml::parse_declaration_node |
                                rapidxml::parse_doctype_node;
        if (mode == Mode::KeepMarkup)
            document_.parse<kFlags | kMarkup>(buffer_.data());
        else
            document_.parse<kFlags>(buffer_.data());
    } catch (const rapidxml::parse_error& e) {
        std::ostringstream what;
        what << path_ << ": not well-formed XML: " << e.what();
        const char* where = e.where<char>();
        // The terminator is part of buffer_, so a fault at the very end of an n-byte text is
        // reported as byte n.
        if (where && where >= buffer_.data() && where < buffer_.data() + buffer_.size()) {
            what << " at byte " << (where - buffer_.data());
        }
        return Fail(Problem::Malformed, what.str());
    }
    // Empty or blank text parses without an error, so a missing root needs its own check.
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
