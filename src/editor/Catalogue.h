#pragma once
// One of the editor's catalogue files: a file of several top-level elements (archetypes, art
// assets or components), each one choice in a panel's list. Choice 0 is "NULL", choice i the
// i-th element.

#include <memory>
#include <string>
#include <vector>

#include "editor/EditorXml.h"

namespace Orvane {

class Catalogue {
public:
    // Reads the file. A file that is missing or not well-formed gives a line on stderr and the
    // list "NULL" only.
    void Load(const std::string& path);
    // "NULL" and the display names of the elements, in file order. Each name is a list item
    // of its own, so a comma in a name does not split it.
    const std::vector<std::string>& Choices() const { return choices_; }
    // The element of choice i (from 1), or null.
    XmlNode* Entry(int choice) const;
    int Size() const { return static_cast<int>(entries_.size()); }

private:
    std::unique_ptr<EditableXml> file_;
    std::vector<XmlNode*> entries_;
    std::vector<std::string> choices_{"NULL"};
};

}  // namespace Orvane
