#pragma once
// An XML file parsed into a rapidxml document that lives as long as this object (the
// document's strings point into the buffer held here). Never throws.

#include <cstddef>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "core/TextFile.h"
#include "core/XmlNesting.h"

namespace Orvane {

class XmlFile {
public:
    enum class Mode {
        Default,  // elements, attributes and texts
        // Comments, the XML declaration and a DOCTYPE too, so that a file printed back keeps
        // them.
        KeepMarkup,
    };
    enum class Problem { None, CannotRead, Malformed };

    XmlFile() = default;
    ~XmlFile();
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    // Reads and parses the file. False when it cannot be read, is not well-formed, is nested
    // too deeply or has no root element; error() then says why and problem() which it was.
    bool Load(const std::string& path, Mode mode = Mode::Default);
    // Reads the file only as far as its first element at that depth ends (1: the root element,
    // 2: the root's first child element, or the root when it has none) and parses that much,
    // with the elements still open there closed. For a reader that needs only the start of a
    // file however large it is; a fault past that point goes unseen. Errors as for Load.
    bool LoadOpening(const std::string& path, std::size_t depth);
    // Parses text held in memory; name is used in the error text.
    bool Parse(const std::string& text, const std::string& name, Mode mode = Mode::Default);

    // The document's first element, or null.
    rapidxml::xml_node<>* root() const;
    rapidxml::xml_document<>& document() { return document_; }
    // Names the file and what is wrong; empty after a successful load.
    const std::string& error() const { return error_; }
    Problem problem() const { return problem_; }
    const std::string& path() const { return path_; }

private:
    bool ParseBuffer(Mode mode);
    bool Fail(Problem problem, const std::string& what);
    // Forgets the document and any error, for a new one from path.
    void Clear(const std::string& path);
    bool FailToRead(FileRead read, const std::string& reason);

    std::vector<char> buffer_;
    rapidxml::xml_document<> document_;
    std::string path_;
    std::string error_;
    Problem problem_ = Problem::None;
};

}  // namespace Orvane
