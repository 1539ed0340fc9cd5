/*
 * Checks the XML layer from text to tree and back: loading and parsing, reading property values
 * out of elements, and printing a document or writing a file. Most cases parse a short inline text
 * through Root or Reprint, then compare the values read or the exact text printed. Nodes belong to
 * the XmlFile they came from, so each case keeps its file alive while it uses them. The cases that
 * need real files make them in the temporary folder under names with the process id, and remove
 * them at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "EngineTestSupport.h"
#include "core/XmlFile.h"
#include "core/XmlProperties.h"
#include "core/XmlWriter.h"

using OrvaneTest::FixturePath;

namespace {

// A failed parse is recorded as a test failure but does not stop the caller, which then gets
// whatever root the file holds. The pointer is good only while the file lives and is not parsed
// again.
rapidxml::xml_node<>* Root(Orvane::XmlFile& file, const std::string& xml) {
    EXPECT_TRUE(file.Parse(xml, "inline")) << file.error();
    return file.root();
}

// The element children of root, in order.
std::vector<rapidxml::xml_node<>*> Children(rapidxml::xml_node<>* root) {
    std::vector<rapidxml::xml_node<>*> children;
    // FirstElement and NextElement step over text and comments, so an index into the result counts
    // elements only. Line breaks inside a raw string therefore do not shift the positions.
    for (auto* c = Orvane::FirstElement(root); c; c = Orvane::NextElement(c))
        children.push_back(c);
    return children;
}

// Parses in the default mode, so comments do not reach the printed text. The string returned is
// complete before the local file and its nodes go away.
std::string Reprint(const std::string& xml) {
    Orvane::XmlFile file;
    Root(file, xml);
    return Orvane::XmlToString(&file.document());
}

}  // namespace

TEST(XmlFile, MalformedFileNamesItsPathAndNeverThrows) {
    Orvane::XmlFile file;
    EXPECT_FALSE(file.Load(FixturePath("malformed.xml")));
    EXPECT_NE(file.error().find("malformed.xml"), std::string::npos) << file.error();
    EXPECT_EQ(file.root(), nullptr);
}

TEST(XmlFile, MissingFileAndEmptyTextAreErrors) {
    Orvane::XmlFile file;
    EXPECT_FALSE(file.Load(FixturePath("no_such_file.xml")));
    EXPECT_NE(file.error().find("no_such_file.xml"), std::string::npos);
    EXPECT_FALSE(file.Parse("", "empty.xml"));
    EXPECT_NE(file.error().find("empty.xml"), std::string::npos);
    // One XmlFile takes all of these in turn, so a failed parse must also leave the object fit for
    // the next one. The texts cover an unclosed tag, a wrong closing tag, an unquoted attribute
    // value, stray brackets and a document with no element.
    for (const char* bad : {"<a>", "<a></b>", "<a b=c/>", "<<", "text only"}) {
        EXPECT_FALSE(file.Parse(bad, "bad")) << bad;
    }
}

// Wraps the inner text in the given number of elements: Nested(2, "x") gives "<a><a>x</a></a>". An
// element inside the innermost one adds a level, so Nested(200, "<b/>") is 201 deep.
std::string Nested(size_t levels, const std::string& inner = "") {
    std::string text;
    for (size_t i = 0; i < levels; ++i)
        text += "<a>";
    text += inner;
    for (size_t i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

// The parser recurses once per level: a hostile file must be refused before it runs.
TEST(XmlFile, DeepNestingIsRefusedBeforeParsingWithTheFileNamed) {
    Orvane::XmlFile file;
    EXPECT_FALSE(file.Parse(Nested(100000), "Rooms/deep.xml"));
    // The refusal counts as Malformed, the same kind of problem as bad syntax, while a file that
    // cannot be opened is CannotRead.
    EXPECT_EQ(file.problem(), Orvane::XmlFile::Problem::Malformed);
    EXPECT_NE(file.error().find("Rooms/deep.xml"), std::string::npos) << file.error();
    EXPECT_NE(file.error().find("nested more than 256 levels"), std::string::npos) << file.error();
    EXPECT_EQ(file.root(), nullptr);
    // The limit is inclusive: exactly kMaxXmlDepth levels still parse and one more is refused.
    // This also shows that the refusal above leaves the object usable.
    EXPECT_TRUE(file.Parse(Nested(Orvane::kMaxXmlDepth), "limit.xml")) << file.error();
    EXPECT_FALSE(file.Parse(Nested(Orvane::kMaxXmlDepth + 1), "over.xml"));
    // Deep but well within the limit after a wide run of siblings.
    EXPECT_TRUE(file.Parse("<r>" + std::string(5000, ' ') + Nested(200, "<b/><c x='1'/>") + "</r>",
                           "wide.xml"))
        << file.error();
}

// Only elements count, an empty one too: markup inside comments, sections, declarations and
// attribute values opens nothing.
TEST(XmlFile, NestingCountsOnlyElements) {
    // The depth is the largest number of elements open at once, with an empty element counting as
    // one level. In "<a><b><c/></b></a>" that is 3, while three empty siblings in a row never get
    // past 1.
    struct Case {
        const char* text;
        size_t depth;
    } cases[] = {
        {"<a><b><c/></b></a>", 3},
        {"<a/><b/><c/>", 1},
        {"<?xml version=\"1.0\"?><a><?pi <x><y>?></a>", 1},
        {"<a><!-- <x><y><z> --></a>", 1},
        {"<a><![CDATA[<x><y><z>]]></a>", 1},
        {"<!DOCTYPE a [<!ENTITY e \"<x>\">]><a/>", 1},
        {"<a b=\"x/\"><c d='>'/><e f=\"<g>\"/></a>", 2},
        {"<a>text > more <b>x</b></a>", 2},
        {"</a><a><b>", 0},  // the parser stops at the stray closing tag
    };
    // The limit of 100 lies above every depth in the table, so the count is exact and not cut off.
    for (const Case& c : cases)
        EXPECT_EQ(Orvane::XmlNestingDepth(c.text, 100), c.depth) << c.text;
    // Counting ends at the first level past the limit, so 1000 levels with a limit of 10 give 11.
    // A caller can tell "too deep" from the result being greater than the limit, but not how deep
    // the text really is.
    EXPECT_EQ(Orvane::XmlNestingDepth(Nested(1000).c_str(), 10), 11u);  // stops past the limit
}

TEST(XmlFile, AFolderIsReportedAsSuchAndNeverThrows) {
    Orvane::XmlFile file;
    const std::string folder = FixturePath("");
    EXPECT_FALSE(file.Load(folder));
    EXPECT_EQ(file.problem(), Orvane::XmlFile::Problem::CannotRead);
    EXPECT_NE(file.error().find(folder + ": cannot be read (is a folder)"), std::string::npos)
        << file.error();
    // The same object is used again, so the message must now describe this failure and not the
    // folder before it.
    EXPECT_FALSE(file.Load(FixturePath("no_such_file.xml")));
    EXPECT_NE(file.error().find("cannot be opened (No such file or directory)"), std::string::npos)
        << file.error();
    // A FIFO would hold the reader until something writes to it.
    const std::string fifo = std::filesystem::temp_directory_path().string() + "/orvane-fifo-" +
                             std::to_string(::getpid()) + ".xml";
    // Nothing ever opens the writing end, so a reader that opened the FIFO in the ordinary
    // blocking way would hang the whole test run. The kind of file has to be found out before the
    // open can block.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(file.Load(fifo));
    EXPECT_NE(file.error().find(fifo + ": cannot be read (is not a regular file)"),
              std::string::npos)
        << file.error();
    std::filesystem::remove(fifo);
}

// Only the start of the file is read and parsed, up to the end of the first element at the
// depth asked for; what follows may be anything. A fault before that point is reported as a
// whole-file load reports it.
TEST(XmlFile, LoadOpeningReadsUpToTheEndOfTheFirstElementAtItsDepth) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("orvane_opening_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // About 50000 objects followed by text that is not XML. A load that parsed the whole file
    // would fail on it, so success shows that reading stopped in time.
    std::string tail;
    for (int i = 0; i < 50000; ++i)
        tail += "<Object resource=\"Archetypes/Rock.xml\"/>\n";
    tail += "</Objects><<< not XML & never read";
    const std::string properties = "<Properties><P key=\"x\">1920</P></Properties>";
    // The cases put the stopping point in different places. The comment of 300000 characters
    // pushes the first element far into the file, so no small fixed amount read from the start is
    // enough. In "no properties" the root closes before any child opens, which is a success
    // without a child. "cut short" ends before Properties closes, so it is an error.
    const struct {
        const char* name;
        std::string text;
        std::size_t depth;
        const char* wanted;  // the root's first child (depth 2) or the root (depth 1), or ""
        const char* error;   // or the error, when nothing is wanted
    } cases[] = {
        {"room", "<Room>" + properties + "<Objects>" + tail, 2, "Properties", ""},
        {"after a long comment",
         "<?xml version=\"1.0\"?>\n<Room><!--" + std::string(300000, '-').replace(0, 1, " ") +
             " -->" + properties + "<Objects>" + tail,
         2, "Properties", ""},
        {"no properties", "<Room/>" + tail, 2, "", ""},
        {"art", "<Values><nextOffX>5</nextOffX></Values><Files>" + tail, 1, "Values", ""},
        {"mismatched", "<Room><Properties><P key=\"x\">1</Q></Properties>" + tail, 2, "",
         "not well-formed XML"},
        {"deep", "<Room><Properties>" + Nested(300) + "</Properties>" + tail, 2, "",
         "elements nested more than 256 levels deep"},
        {"cut short", "<Room><Properties><P key=\"x\">1</P>", 2, "", "not well-formed XML"},
        {"empty", "", 2, "", "has no root element"},
    };
    for (const auto& c : cases) {
        const std::string path = (folder / (std::string(c.name) + ".xml")).string();
        std::ofstream(path, std::ios::binary) << c.text;
        Orvane::XmlFile file;
        const bool loaded = file.LoadOpening(path, c.depth);
        // A case with an error text expects failure, and the loop moves on because there is no
        // tree to look at.
        if (*c.error) {
            EXPECT_FALSE(loaded) << c.name;
            EXPECT_EQ(file.problem(), Orvane::XmlFile::Problem::Malformed) << c.name;
            EXPECT_NE(file.error().find(path + ": " + c.error), std::string::npos)
                << c.name << ": " << file.error();
            continue;
        }
        ASSERT_TRUE(loaded) << c.name << ": " << file.error();
        // Depth 1 asks for the root itself and depth 2 for its first child. For "<Room/>" at depth
        // 2 the child is null, which the next check turns into the empty name the table holds.
        rapidxml::xml_node<>* wanted =
            c.depth == 1 ? file.root() : Orvane::FirstElement(file.root());
        EXPECT_EQ(wanted ? std::string(wanted->name()) : "", c.wanted) << c.name;
        if (wanted) {
            // The document must end with the wanted element. The Objects or Files element after it
            // in the text must not show up as a sibling.
            EXPECT_EQ(Orvane::NextElement(wanted), nullptr) << c.name << ": nothing after";
        }
    }
    Orvane::XmlFile file;
    // A missing file is a reading problem here too, unlike the Malformed cases above.
    EXPECT_FALSE(file.LoadOpening((folder / "missing.xml").string(), 2));
    EXPECT_EQ(file.problem(), Orvane::XmlFile::Problem::CannotRead);
    fs::remove_all(folder);
}

TEST(XmlFile, CommentsAreKeptOnlyWhenAsked) {
    const std::string text = "<!-- top -->\n<s><!-- inner --><p key=\"k\">v</p></s>";
    Orvane::XmlFile file;
    ASSERT_TRUE(file.Parse(text, "c.xml", Orvane::XmlFile::Mode::KeepMarkup));
    ASSERT_NE(file.root(), nullptr);
    // With markup kept, the document's first node is the comment, so root has to step over it to
    // reach the element. The next check asks the same of FirstElement for the comment inside.
    EXPECT_STREQ(file.root()->name(), "s");
    EXPECT_EQ(Orvane::ReadText(Orvane::FirstElement(file.root())), "v");
    EXPECT_EQ(Orvane::XmlToString(&file.document()),
              "<!-- top -->\n<s>\n    <!-- inner -->\n    <p key=\"k\">v</p>\n</s>\n");
    // Parsing again into the same file replaces the document, and the default mode then drops both
    // comments.
    ASSERT_TRUE(file.Parse(text, "c.xml"));
    EXPECT_EQ(Orvane::XmlToString(&file.document()), "<s>\n    <p key=\"k\">v</p>\n</s>\n");
}

TEST(XmlFile, DocumentOutlivesTheSourceText) {
    Orvane::XmlFile file;
    {
        // The text is destroyed at the closing brace. rapidxml nodes point into the buffer that
        // was parsed, so the file must hold its own copy or the reads below would touch freed
        // memory.
        std::string text = "<root><child key=\"k\">value &amp; more</child></root>";
        ASSERT_TRUE(file.Parse(text, "inline"));
    }
    auto* child = Orvane::FirstElement(file.root());
    EXPECT_EQ(Orvane::PropertyKey(child), "k");
    EXPECT_EQ(Orvane::ReadText(child), "value & more");
}

TEST(XmlProperties, KeyIsTheFirstAttributeWhateverItsName) {
    Orvane::XmlFile file;
    auto* root =
        Root(file, R"(<p><Anything zzz="speed" key="other">3</Anything><NoKey>1</NoKey></p>)");
    // The first element's first attribute is "zzz", so its value "speed" is the key, and the
    // attribute that is really called "key" is ignored. An element without attributes has no key
    // and reads as the empty string.
    auto* first = Orvane::FirstElement(root);
    EXPECT_EQ(Orvane::PropertyKey(first), "speed");
    auto* second = Orvane::NextElement(first);
    EXPECT_FALSE(Orvane::HasPropertyKey(second));
    EXPECT_EQ(Orvane::PropertyKey(second), "");
}

TEST(XmlProperties, NumbersAreTheLeadingDecimal) {
    struct Case {
        const char* text;
        float asFloat;
        long long asInt;
    };
    // Both readers take the longest number at the start and give 0 when there is none. They part
    // over "1e3": the float reader takes the exponent and gives 1000, the integer reader stops at
    // the "e" and gives 1. "-3.5" likewise gives -3, as the digits end at the point. Hexadecimal,
    // "inf" and "nan" are not numbers here, so "0x1F" gives only its leading 0.
    const Case cases[] = {
        {"12", 12, 12},  {"-3.5", -3.5f, -3}, {"  7px", 7, 7},  {"abc", 0, 0},
        {"", 0, 0},      {"0x1F", 0, 0},      {"1e3", 1000, 1}, {"+4", 4, 4},
        {".5", 0.5f, 0}, {"inf", 0, 0},       {"nan", 0, 0},    {"-", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Orvane::ParseFloat(c.text), c.asFloat) << c.text;
        EXPECT_EQ(Orvane::ParseInteger(c.text), c.asInt) << c.text;
    }
}

TEST(XmlProperties, ReadersFollowTheConventions) {
    Orvane::XmlFile file;
    auto* root = Root(file, R"(<p>
        <P k="a">true</P><P k="b">True</P><P k="c"> true</P><P k="d">-5</P><P k="e">99999999999</P>
    </p>)");
    auto p = Children(root);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_TRUE(Orvane::ReadBool(p[0]));
    // Only the exact text "true" is true: a capital letter or a leading space makes it false.
    EXPECT_FALSE(Orvane::ReadBool(p[1]));
    EXPECT_FALSE(Orvane::ReadBool(p[2]));
    EXPECT_EQ(Orvane::ReadInt(p[3]), -5);
    // Out of range values stop at the nearest end of the type and do not wrap: -5 becomes 0 when
    // unsigned, and 99999999999 becomes the largest int.
    EXPECT_EQ(Orvane::ReadUnsigned(p[3]), 0u);
    EXPECT_EQ(Orvane::ReadInt(p[4]), 2147483647);
}

TEST(XmlProperties, EmptyTextWithoutChildrenIsSkippable) {
    Orvane::XmlFile file;
    // "a" and "b" are two spellings of the same empty element. "c" holds the text "0", which is a
    // value, and "d" has no text of its own but has a child, so neither may be skipped.
    auto* root = Root(file, R"(<p><P k="a"/><P k="b"></P><P k="c">0</P>
        <P k="d"><P k="x">1</P></P></p>)");
    auto p = Children(root);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(Orvane::IsSkippable(p[0]));
    EXPECT_TRUE(Orvane::IsSkippable(p[1]));
    EXPECT_FALSE(Orvane::IsSkippable(p[2]));
    EXPECT_FALSE(Orvane::IsSkippable(p[3]));
}

TEST(XmlProperties, PointsSetOnlyTheCoordinatesGiven) {
    Orvane::XmlFile file;
    auto* root = Root(file, R"(<P k="pos"><P k="y">4</P><P k="z">-2</P><P k="w">9</P></P>)");
    // All start at 1 so that an untouched coordinate can be told from one that was read. The
    // element gives no x, and its "w" names no coordinate and is ignored.
    float x = 1, y = 1, z = 1;
    Orvane::ReadPoint(root, x, y, z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(z, -2);
    float x2 = 5, y2 = 5;
    // The form with two coordinates reads the same element and passes over its z.
    Orvane::ReadPoint(root, x2, y2);
    EXPECT_EQ(x2, 5);
    EXPECT_EQ(y2, 4);
    // An empty coordinate is an empty property: it leaves the value as it was.
    Orvane::XmlFile empties;
    auto* sparse = Root(empties, R"(<P k="size"><P k="x"/><P k="y"></P><P k="z"/></P>)");
    Orvane::ReadPoint(sparse, x, y, z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(z, -2);
}

// The one walk every component's Read uses: element children in order, stray text and comments
// between them passed over (they have no key), empty properties skipped.
TEST(XmlProperties, ForEachPropertyVisitsTheElementsThatAreNotEmpty) {
    const std::string text =
        R"(<c>stray<P k="a">1</P><!-- a note --><P k="b"/><NoKey>2</NoKey>more)"
        R"(<P k="c"><P k="x">1</P></P><P k="d"></P></c>)";
    // Keeping markup puts the comment into the tree as a node of its own, and the walk must give
    // the same list with and without it.
    for (auto mode : {Orvane::XmlFile::Mode::Default, Orvane::XmlFile::Mode::KeepMarkup}) {
        Orvane::XmlFile file;
        ASSERT_TRUE(file.Parse(text, "walk.xml", mode)) << file.error();
        std::vector<std::string> seen;
        Orvane::ForEachProperty(file.root(), [&](const std::string& key, rapidxml::xml_node<>* p) {
            seen.push_back(key + "=" + std::string(p->name()));
        });
        // "b" and "d" are empty and are left out. The element without a key is still visited, with
        // an empty key, so a callback must be ready for one.
        EXPECT_EQ(seen, (std::vector<std::string>{"a=P", "=NoKey", "c=P"}));
    }
    int calls = 0;
    // A null parent is allowed and has no properties, so callers need not check for a missing
    // element first.
    Orvane::ForEachProperty(nullptr, [&](const std::string&, rapidxml::xml_node<>*) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(XmlProperties, IntPointsReadWholeNumbersAndLeaveWhatIsMissing) {
    Orvane::XmlFile file;
    auto* root = Root(file, R"(<P k="section"><P k="x">1e10</P><P k="z">4</P><P k="y"/></P>)");
    int x = 7, y = 7;
    // The text "1e10" gives a warning, which is captured only to keep it out of the test log. Only
    // its leading 1 is a whole number, and the empty y keeps its 7.
    testing::internal::CaptureStderr();
    Orvane::ReadIntPoint(root, x, y);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 7);
}

TEST(XmlProperties, MasksSetBitsModulo32) {
    Orvane::XmlFile file;
    // The bit number is taken modulo 32: 33 sets bit 1, and -1 sets bit 31.
    auto* root = Root(file, R"(<P k="lanes"><L>0</L><L>3</L><L>33</L><L>-1</L></P>)");
    uint32_t mask = 0;
    Orvane::ReadMask(root, mask);
    EXPECT_EQ(mask, (1u << 0) | (1u << 3) | (1u << 1) | (1u << 31));
}

TEST(XmlWriter, SettingsDocumentPrintsAsFourLines) {
    EXPECT_EQ(Reprint(R"(<Settings><S key="width">1280</S><S key="title">Glimmets</S></Settings>)"),
              "<Settings>\n"
              "    <S key=\"width\">1280</S>\n"
              "    <S key=\"title\">Glimmets</S>\n"
              "</Settings>\n");
}

TEST(XmlWriter, EmptyElementsEndTheTag) {
    EXPECT_EQ(Reprint(R"(<a key="k"></a>)"), "<a key=\"k\"/>\n");
    EXPECT_EQ(Reprint("<a/>"), "<a/>\n");
}

TEST(XmlWriter, NestingIndentsByFourSpaces) {
    EXPECT_EQ(Reprint("<a><b><c>t</c></b></a>"),
              "<a>\n    <b>\n        <c>t</c>\n    </b>\n</a>\n");
}

TEST(XmlWriter, TextsAreEscaped) {
    // The printer escapes all five special characters in text, so quotes that were plain in the
    // source come back as entities. The meaning is the same, but the bytes differ.
    EXPECT_EQ(Reprint("<a>1 &lt; 2 &amp; 'x' &gt; \"y\"</a>"),
              "<a>1 &lt; 2 &amp; &apos;x&apos; &gt; &quot;y&quot;</a>\n");
}

TEST(XmlWriter, AttributeQuotesAvoidTheValuesDoubleQuote) {
    // A value holding a double quote is put between single quotes, so the apostrophe inside it
    // must be escaped. Without a double quote, as in the next check, double quotes are used and
    // the apostrophe stays plain.
    EXPECT_EQ(Reprint(R"(<a v='say "hi" &amp; it&apos;s'/>)"),
              "<a v='say \"hi\" &amp; it&apos;s'/>\n");
    EXPECT_EQ(Reprint(R"(<a v="it's &lt;"/>)"), "<a v=\"it's &lt;\"/>\n");
}

TEST(XmlWriter, MixedContentPutsEachChildOnItsLine) {
    // Text beside an element gets an indented line of its own, while text alone stays between its
    // tags.
    EXPECT_EQ(Reprint("<a>text<b/></a>"), "<a>\n    text\n    <b/>\n</a>\n");
}

TEST(XmlWriter, SetTextReplacesOrAddsTheText) {
    Orvane::XmlFile file;
    auto* root = Root(file, R"(<r><s k="a">old</s><s k="b"/></r>)");
    auto* a = Orvane::FirstElement(root);
    auto* b = Orvane::NextElement(a);
    // The first element has a text to replace and the second has none yet. The new text is given
    // plain: the "&" becomes an entity only when the document is printed.
    Orvane::SetText(file.document(), a, "new & improved");
    Orvane::SetText(file.document(), b, "7");
    EXPECT_EQ(Orvane::XmlToString(&file.document()),
              "<r>\n    <s k=\"a\">new &amp; improved</s>\n    <s k=\"b\">7</s>\n</r>\n");
}

TEST(XmlWriter, AtomicWriteReplacesWholeOrNotAtAll) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("orvane_xml_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string path = (folder / "out.xml").string();
    ASSERT_TRUE(Orvane::WriteFileAtomically(path, "first"));
    ASSERT_TRUE(Orvane::WriteFileAtomically(path, "second"));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "second");
    testing::internal::CaptureStderr();
    // The folder "missing" does not exist, so the write fails, reports the path on the error
    // stream and returns false.
    EXPECT_FALSE(Orvane::WriteFileAtomically((folder / "missing" / "x.xml").string(), "x"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing"), std::string::npos);
    size_t files = 0;
    for (auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file();
    // Only out.xml may remain after two writes that worked and one that failed.
    EXPECT_EQ(files, 1u);  // no temporary left behind
    fs::remove_all(folder);
}
