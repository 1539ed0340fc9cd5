#pragma once
// How deeply the elements of an XML text nest, found without building a tree, so that a text
// too deep for the recursive parser can be refused before it runs; and, by the same walk, how
// much of a text holds its first elements, so that a reader of a file's start can stop there.

#include <cstddef>
#include <string>
#include <vector>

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

// How far a text must be read to hold its first element at a depth (1: the root element, 2: the
// root's first child element), found by the same walk as the depth.
struct XmlOpening {
    enum class Scan {
        Found,    // the first element at that depth, or the element holding it, ends at `end`
        RanOut,   // the text ends before that: more of it is needed
        Stopped,  // the parser would fail before that, or the text is nested too deeply
    };
    Scan scan = Scan::RanOut;
    std::size_t end = 0;  // just past the '>' that ends it, when found
    // The names of the elements still open at `end`, outermost first: closing them there makes
    // a text the parser reads as it reads the start of the whole one.
    std::vector<std::string> open;
};

// text[length] must be '\0' (the end of a std::string's c_str(), say); the walk reads the text
// as the parser does with its default flags.
XmlOpening FindXmlOpening(const char* text, std::size_t length, std::size_t depth);

// The refusal line for a text nested deeper than kMaxXmlDepth.
std::string XmlTooDeepError(const std::string& name);

}  // namespace Orvane
