#include "core/XmlSource.h"

#include <map>
#include <mutex>

namespace Orvane {

namespace {

// Documents are parsed on the loader thread and read on the main thread too.
struct Names {
    std::mutex mutex;
    std::map<const rapidxml::xml_document<>*, std::string> byDocument;
};

// Never destroyed: a file held by a static object may go away after the other statics.
Names& DocumentNames() {
    static Names* names = new Names;
    return *names;
}

}  // namespace

void NameXmlDocument(const rapidxml::xml_document<>* document, const std::string& name) {
    Names& names = DocumentNames();
    std::lock_guard<std::mutex> lock(names.mutex);
    names.byDocument[document] = name;
}

void ForgetXmlDocument(const rapidxml::xml_document<>* document) {
    Names& names = DocumentNames();
    std::lock_guard<std::mutex> lock(names.mutex);
    names.byDocument.erase(document);
}

std::string XmlSourceOf(const rapidxml::xml_node<>* node) {
    const rapidxml::xml_document<>* document = node ? node->document() : nullptr;
    Names& names = DocumentNames();
    std::lock_guard<std::mutex> lock(names.mutex);
    auto it = names.byDocument.find(document);
    return it != names.byDocument.end() ? it->second : "an XML text";
}

}  // namespace Orvane
