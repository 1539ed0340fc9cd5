#pragma once
// Which file a parsed document holds, so that a value read far from its loader (a component's
// Read on the loader thread, an action's properties) can name the file it came from. The name
// lives with the document, not with the thread, so it is right on every thread and for every
// archetype a file pulls in.

#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Orvane {

// Records (or replaces) the name of the file the document is parsed from.
void NameXmlDocument(const rapidxml::xml_document<>* document, const std::string& name);
// Called before the document goes away.
void ForgetXmlDocument(const rapidxml::xml_document<>* document);

// The name of the file the node was read from; "an XML text" when its document has none.
std::string XmlSourceOf(const rapidxml::xml_node<>* node);

}  // namespace Orvane
