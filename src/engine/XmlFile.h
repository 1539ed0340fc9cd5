#pragma once
// An XML file parsed into a rapidxml document that lives as long as this object (the
// document's strings point into the buffer held here). Never throws.

#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Orvane {

class XmlFile {
public:
    XmlFile() = default;
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    // Reads and parses the file (default parsing: elements, attributes, texts). False when it
    // cannot be read, is not well-formed or has no root element; error() then says why.
    bool Load(const std::string& path);
    // Parses text held in memory; name is used in the error text.
    bool Parse(const std::string& text, const std::string& name);

    // The document's first element, or null.
    rapidxml::xml_node<>* root() const;
    rapidxml::xml_document<>& document() { return document_; }
    // Names the file and what is wrong; empty after a successful load.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    bool ParseBuffer();

    std::vector<char> buffer_;
    rapidxml::xml_document<> document_;
    std::string path_;
    std::string error_;
};

}  // namespace Orvane
