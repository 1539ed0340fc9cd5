// The nesting check against the parser it guards: on generated documents full of the markup
// that the parser skips, the check must never report less than the depth of the tree the
// parser builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "core/XmlFile.h"
#include "core/XmlNesting.h"

namespace {

using Orvane::XmlDeclaration;

constexpr int kDefaultFlags = rapidxml::parse_validate_closing_tags;
constexpr int kEditorFlags = rapidxml::parse_declaration_node | rapidxml::parse_comment_nodes |
                             rapidxml::parse_doctype_node | rapidxml::parse_pi_nodes |
                             rapidxml::parse_validate_closing_tags;

std::size_t TreeDepth(const rapidxml::xml_node<>* node) {
    std::size_t deepest = 0;
    for (auto* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element)
            deepest = std::max(deepest, 1 + TreeDepth(child));
    }
    return deepest;
}

// The depth of the parsed tree, or -1 when the parser refuses the text.
template <int Flags>
long ParsedDepth(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    try {
        document.parse<Flags>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        return -1;
    }
    return static_cast<long>(TreeDepth(&document));
}

// Random documents mixing elements with everything the parser skips, their contents drawn
// from the characters that end or open markup, so that any construct skipped too far or not
// far enough shows as a depth the check gets wrong.
class DocumentMaker {
public:
    DocumentMaker(unsigned seed, bool declarationsRead)
        : random_(seed), declarationsRead_(declarationsRead) {}

    std::string Document() {
        std::string text;
        if (Chance(3)) text += Declaration();
        if (Chance(3)) text += "<!DOCTYPE r " + Subset() + Noise("\"'-ab", 4) + ">";
        for (int i = Below(3); i > 0; --i)
            text += Blanks() + Skipped();
        text += Blanks() + Element(0) + Blanks();
        if (Chance(2)) text += Skipped();
        return text;
    }

    // The text with a few characters inserted or taken out, so that constructs lose their
    // ends or gain unexpected ones.
    std::string Mutated(std::string text) {
        static const std::string kInserted = "<>[]\"'-?!/= ";
        for (int i = 1 + Below(3); i > 0 && !text.empty(); --i) {
            const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
            if (Chance(2))
                text.insert(at, 1, kInserted[static_cast<std::size_t>(Below(12))]);
            else
                text.erase(at, 1);
        }
        return text;
    }

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    bool Chance(int oneIn) { return Below(oneIn) == 0; }

    // Up to `length` characters from `from`, never containing `end` (nor making it with it).
    std::string Noise(const std::string& from, int length, const std::string& end = "") {
        for (;;) {
            std::string text;
            for (int i = Below(length + 1); i > 0; --i)
                text += from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
            if (end.empty() || (text + end).find(end) == text.size()) return text;
        }
    }

    std::string Blanks() { return Noise(" \n\t", 2); }

    // Names may hold quotes and '<': the parser reads them as name characters.
    std::string Name() {
        static const char* const kNames[] = {"a", "b", "Room", "a\"b", "x'", "p<q", "n-1"};
        return kNames[Below(7)];
    }

    std::string Attribute() {
        static const char* const kNames[] = {"k", "x\"y", "q'", "key"};
        const char quote = Chance(2) ? '"' : '\'';
        const std::string value =
            Noise(std::string("<>/[]-?! ab") + (quote == '"' ? '\'' : '"'), 6);
        return std::string(kNames[Below(4)]) + Noise(" ", 1) + "=" + Noise(" ", 1) + quote + value +
               quote;
    }

    std::string Declaration() {
        std::string text = "<?xml version=\"1.0\"";
        // A value holding "?>" ends the declaration early unless declarations are read.
        if (declarationsRead_) text += " a='" + Noise("?><[]\"", 5) + "'";
        return text + Noise(" ", 2) + "?>";
    }

    // A DOCTYPE's bracketed subset: anything, brackets balanced.
    std::string Subset(int level = 0) {
        std::string text = "[";
        for (int i = Below(4); i > 0; --i)
            text += level < 3 && Chance(3) ? Subset(level + 1) : Noise("<>\"'!-ab ", 5);
        return text + "]";
    }

    std::string Skipped() {
        static const std::string kAny = "<>[]\"'-?!/= ab";
        switch (Below(5)) {
            case 0:
                return "<!--" + Noise(kAny, 8, "-->") + "-->";
            case 1:
                return "<![CDATA[" + Noise(kAny, 8, "]]>") + "]]>";
            case 2:
                return "<?pi " + Noise(kAny, 8, "?>") + "?>";
            case 3:
                return "<!x" + Noise("<[]\"'-?!/= ab", 8) + ">";  // an unknown declaration
            default:
                return "<!DOCTYPEx" + Noise("<[]\"'ab", 4) + ">";  // not a DOCTYPE: no blank
        }
    }

    std::string Element(int depth) {
        const std::string name = Name();
        std::string text = "<" + name;
        for (int i = Below(3); i > 0; --i)
            text += " " + Attribute();
        text += Blanks();
        if (Chance(6)) return text + "/>";
        text += ">";
        const int items = depth > 12 ? 0 : Below(5);
        for (int i = 0; i < items; ++i) {
            switch (Below(3)) {
                case 0:
                    text += Element(depth + 1);
                    break;
                case 1:
                    text += Noise(">[]\"'-?!/= ab", 6);  // text: anything but '<' and '&'
                    break;
                default:
                    text += Skipped();
            }
        }
        if (Chance(4)) text += Chain(Below(30));
        return text + "</" + name + Blanks() + ">";
    }

    std::string Chain(int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<c>";
        for (int i = 0; i < levels; ++i)
            text += "</c>";
        return text;
    }

    std::mt19937 random_;
    bool declarationsRead_;
};

template <int Flags>
void CheckAgainstParser(XmlDeclaration declaration, unsigned seed) {
    DocumentMaker maker(seed, declaration == XmlDeclaration::Read);
    int mutantsAccepted = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string document = maker.Document();
        std::vector<std::string> texts = {document};
        for (int m = 0; m < 4; ++m)
            texts.push_back(maker.Mutated(document));
        for (std::size_t t = 0; t < texts.size(); ++t) {
            const long parsed = ParsedDepth<Flags>(texts[t]);
            // The generator must make what the parser reads, or the test proves nothing.
            if (parsed < 0 && t == 0) ADD_FAILURE() << "the parser refuses:\n" << texts[t];
            if (parsed < 0) continue;  // refused: no tree to compare with
            if (t > 0) ++mutantsAccepted;
            const std::size_t checked =
                Orvane::XmlNestingDepth(texts[t].c_str(), 1000, declaration);
            ASSERT_GE(checked, static_cast<std::size_t>(parsed)) << "seed " << seed << ":\n"
                                                                 << texts[t];
            // On text the parser takes, the check is exact.
            ASSERT_EQ(checked, static_cast<std::size_t>(parsed)) << texts[t];
        }
    }
    EXPECT_GT(mutantsAccepted, 1000);
}

std::string Deep(std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += "<a>";
    for (std::size_t i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

}  // namespace

TEST(XmlNesting, NeverBelowTheParsersDepthOnGeneratedDocuments) {
    for (unsigned seed : {1u, 2u, 3u})
        CheckAgainstParser<kDefaultFlags>(XmlDeclaration::Skipped, seed);
    CheckAgainstParser<kDefaultFlags | rapidxml::parse_comment_nodes>(XmlDeclaration::Skipped, 4);
}

TEST(XmlNesting, NeverBelowTheEditorParsersDepthOnGeneratedDocuments) {
    for (unsigned seed : {5u, 6u})
        CheckAgainstParser<kEditorFlags>(XmlDeclaration::Read, seed);
}

// Each construct around a deep run of elements: the parser reads the run as elements, so the
// check must count it, and refuse the file with the usual line.
TEST(XmlNesting, MarkupThatLooksLikeItHidesElementsIsRefused) {
    const std::string deep = Deep(100000);
    const struct {
        const char* before;
        const char* after;
    } walls[] = {
        {"<!x [>", "]"},               // an unknown declaration ends at its first '>'
        {"<!DOCTYPEx [>", "]"},        // so does one whose keyword has no blank after it
        {"<!-- -- ><!-->", "-->"},     // the comment ended before the run
        {"<![CDATA[ ]]><!x[", "]]>"},  // so did the section
        {"<?pi <!-- ?>", "-->"},       // and the instruction
        {"<a x\"='1'/>", "\""},        // a quote inside an attribute's name opens nothing
        {"<a\"b/>", "\""},             // nor one inside an element's name
        {"<a k='\"'/>", "'"},          // nor a quote of the other kind inside a value
    };
    for (const auto& wall : walls) {
        const std::string text = std::string("<r>") + wall.before + deep + wall.after + "</r>";
        EXPECT_GT(Orvane::XmlNestingDepth(text.c_str(), Orvane::kMaxXmlDepth), Orvane::kMaxXmlDepth)
            << wall.before;
        Orvane::XmlFile file;
        EXPECT_FALSE(file.Parse(text, "Rooms/wall.xml")) << wall.before;
        EXPECT_EQ(file.error(),
                  "Rooms/wall.xml: elements nested more than 256 levels deep; not read");
    }
}

// Where the parser skips a construct, its contents count for nothing, however deep; the
// element after it is the one level.
TEST(XmlNesting, WhatTheParserSkipsCountsForNothing) {
    const std::string deep = Deep(1000);
    const struct {
        const char* before;
        const char* after;
        XmlDeclaration declaration;
    } skipped[] = {
        {"<!--", "-->", XmlDeclaration::Skipped},
        {"<![CDATA[", "]]>", XmlDeclaration::Skipped},
        {"<?pi ", "?>", XmlDeclaration::Skipped},
        {"<!DOCTYPE r [", "]>", XmlDeclaration::Skipped},
        {"<!DOCTYPE r [[<!x [>", "]]]>", XmlDeclaration::Skipped},
        {"<?xml v='", "'?>", XmlDeclaration::Read},
        {"<r a='", "'/>", XmlDeclaration::Skipped},
    };
    for (const auto& s : skipped) {
        const std::string text = std::string(s.before) + deep + s.after + "<b/>";
        EXPECT_EQ(Orvane::XmlNestingDepth(text.c_str(), 10, s.declaration), 1u) << s.before;
    }
}

namespace {

// A node and everything under it as the parser built it.
std::string Printed(const rapidxml::xml_node<>* node) {
    if (!node) return "(none)";
    std::string text = std::to_string(node->type()) + "<" +
                       std::string(node->name(), node->name_size()) + ">" +
                       std::string(node->value(), node->value_size());
    for (auto* a = node->first_attribute(); a; a = a->next_attribute())
        text += " " + std::string(a->name(), a->name_size()) + "=" +
                std::string(a->value(), a->value_size());
    for (auto* child = node->first_node(); child; child = child->next_sibling())
        text += "(" + Printed(child) + ")";
    return text;
}

const rapidxml::xml_node<>* FirstElementOf(const rapidxml::xml_node<>* node) {
    auto* child = node ? node->first_node() : nullptr;
    while (child && child->type() != rapidxml::node_element)
        child = child->next_sibling();
    return child;
}

// The element the opening must hold whole: the root (depth 1) or its first child element.
std::string Wanted(const std::string& text, std::size_t depth, bool& parsed) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    parsed = true;
    try {
        document.parse<kDefaultFlags>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        parsed = false;
        return "";
    }
    const auto* root = FirstElementOf(&document);
    return (root ? std::string(root->name(), root->name_size()) : "") + ": " +
           Printed(depth == 1 ? root : FirstElementOf(root));
}

}  // namespace

// On every text the parser reads, the opening found for depth 1 or 2, with its open elements
// closed, parses into the same root and the same element at that depth as the whole text.
TEST(XmlOpening, ParsesAsTheStartOfTheWholeTextOnGeneratedDocuments) {
    DocumentMaker maker(7, false);
    int checked = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string document = maker.Document();
        for (int m = 0; m < 3; ++m) {
            const std::string text = m == 0 ? document : maker.Mutated(document);
            for (std::size_t depth : {1u, 2u}) {
                bool parsed = false;
                const std::string wanted = Wanted(text, depth, parsed);
                if (!parsed) continue;
                ++checked;
                const Orvane::XmlOpening opening =
                    Orvane::FindXmlOpening(text.c_str(), text.size(), depth);
                // Without a root element there is nothing to find: all the text is needed.
                const bool hasRoot = wanted.compare(0, 2, ": ") != 0;
                if (!hasRoot) {
                    EXPECT_EQ(opening.scan, Orvane::XmlOpening::Scan::RanOut) << text;
                    continue;
                }
                ASSERT_EQ(opening.scan, Orvane::XmlOpening::Scan::Found) << depth << ":\n" << text;
                ASSERT_LE(opening.end, text.size());
                ASSERT_LT(opening.open.size(), depth);
                std::string start = text.substr(0, opening.end);
                for (auto name = opening.open.rbegin(); name != opening.open.rend(); ++name)
                    start += "</" + *name + ">";
                bool startParsed = false;
                EXPECT_EQ(Wanted(start, depth, startParsed), wanted) << depth << ":\n" << text;
                ASSERT_TRUE(startParsed) << depth << ":\n" << start;
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

// A text cut short before the element ends asks for more; one the parser would refuse before
// then, or one nested too deeply, is stopped.
TEST(XmlOpening, ACutTextRunsOutAndABrokenOneStops) {
    using Scan = Orvane::XmlOpening::Scan;
    const struct {
        const char* text;
        Scan scan;
    } cases[] = {
        {"<Room><Properties><P key=\"x\">1</P>", Scan::RanOut},
        {"<Room><Properties><P key=\"x", Scan::RanOut},
        {"<Room><!-- </Properties> ", Scan::RanOut},
        {"<Room><Properties/>", Scan::Found},
        {"<Room/>", Scan::Found},
        {"<Room>text</Room>", Scan::Found},
        {"<Room><Properties><P key=x>", Scan::Stopped},
        {"text<Room/>", Scan::Stopped},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Orvane::FindXmlOpening(c.text, std::strlen(c.text), 2).scan, c.scan) << c.text;
    }
    // The parser ends the text at a NUL byte, so the scan stops there too.
    const std::string nul = std::string("<Room><Properties>") + '\0' + "<P/></Properties></Room>";
    EXPECT_EQ(Orvane::FindXmlOpening(nul.c_str(), nul.size(), 2).scan, Scan::Stopped);
    const std::string deep = "<Room><Properties>" + Deep(300);
    EXPECT_EQ(Orvane::FindXmlOpening(deep.c_str(), deep.size(), 2).scan, Scan::Stopped);
}
