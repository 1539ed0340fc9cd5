/*
 * Loads a catalogue file into two lists that are filled together, the elements and the names shown
 * for them, and finds an element by its place in the panel's list.
 */
#include "editor/Catalogue.h"

#include <cstdio>

#include "core/TextFile.h"
#include "core/XmlProperties.h"

namespace Orvane {

void Catalogue::Load(const std::string& path) {
    file_ = std::make_unique<EditableXml>();
    entries_.clear();
    choices_.assign(1, "NULL");
    std::string text;
    if (ReadWholeFile(path, text) != FileRead::Ok) {
        std::fprintf(stderr, "editor: catalogue %s cannot be read; its list is empty\n",
                     path.c_str());
        return;
    }
    if (!file_->Parse(text, path)) {
        std::fprintf(stderr, "editor: %s; its list is empty\n", file_->error().c_str());
        return;
    }
    for (XmlNode* e = file_->FirstElement(); e; e = NextElement(e)) {
        entries_.push_back(e);
        choices_.push_back(DisplayName(e));
    }
}

XmlNode* Catalogue::Entry(int choice) const {
    // choices_ has "NULL" in front, so choice 3 is entries_[2]; 0, negative and too large choices
    // give null.
    if (choice < 1 || choice > Size()) return nullptr;
    return entries_[static_cast<size_t>(choice - 1)];
}

}  // namespace Orvane
