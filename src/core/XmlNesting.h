#pragma once
// How deeply the elements of an XML text nest, found without building a tree, so that a text
// too deep for the recursive parser can be refused before it runs.

#include <cstddef>
#include <string>

namespace Orvane {

// Elements nested deeper than this are refused before parsing: the parser recurses once per
// level, and no real file comes near it.
constexpr std::size_t kMaxXmlDepth = 256;

// How the parser's flags treat "<?xml ...?>": skipped to the first "?>" (the default), or read
// as attributes (parse_declaration_node), whose quoted values may hold "?>".
enum class XmlDeclaration { Skipped, Read };

// The depth of the element tree (an element with no parent is at depth 1) the parser (rapidxml,
// with its declaration flag as given) reaches on the text, counted up to limit + 1 (the scan stops
// there). It reads the text the way the parser does, character for character: comments, CDATA
// sections, processing instructions, a DOCTYPE with its bracketed subset and any other "<!...>" are
// skipped exactly as far as the parser skips them, and the scan ends where the parser would give
// up. One pass, no look-ahead beyond a few characters.
std::size_t XmlNestingDepth(const char* text, std::size_t limit,
                            XmlDeclaration declaration = XmlDeclaration::Skipped);

// The refusal line for a text nested deeper than kMaxXmlDepth.
std::string XmlTooDeepError(const std::string& name);

}  // namespace Orvane
