// The editor's XML: display names, documents that keep comments, deep copies, catalogues.
#include <gtest/gtest.h>

#include <memory>

#include "EditorFixture.h"
#include "core/ComponentFactory.h"
#include "core/XmlProperties.h"
#include "core/XmlWriter.h"
#include "editor/Catalogue.h"
#include "editor/EditorXml.h"

namespace {

using Orvane::Catalogue;
using Orvane::DisplayName;
using Orvane::EditableXml;

// The first of name and type in attribute order wins, so swapping them changes the result:
// type="Spacial" name="late" gives Spacial, while name="first" type="second" gives first. A key
// counts only when neither is present, even if it is written before the name. Attributes such as
// resource or other are passed over.
TEST(EditorXml, DisplayNameTakesTheFirstNameOrTypeThenTheKeyThenTheElement) {
    struct Case {
        const char* xml;
        const char* name;
    } cases[] = {
        {R"(<Object resource="a.xml" name="rock"/>)", "rock"},
        {R"(<Component type="Spacial" name="late"/>)", "Spacial"},
        {R"(<Object name="first" type="second"/>)", "first"},
        {R"(<Property key="position"/>)", "position"},
        {R"(<Property key="position" name="named"/>)", "named"},
        {R"(<Objects/>)", "Objects"},
        {R"(<Thing other="x"/>)", "Thing"},
    };
    for (const Case& c : cases) {
        EditableXml xml;
        ASSERT_TRUE(xml.Parse(c.xml, "case")) << xml.error();
        EXPECT_EQ(DisplayName(xml.FirstElement()), c.name) << c.xml;
    }
}

TEST(EditorXml, CommentsAndTheDeclarationArePrintedBack) {
    // The text opens with the three bytes of a UTF-8 byte order mark. The printed document lacks
    // them, while original() must return the text exactly as it was given to Parse.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- the first room -->\n"
        "<Room>\n"
        "    <!-- objects follow -->\n"
        "    <Objects note=\"a &amp; b\">text</Objects>\n"
        "</Room>\n";
    EditableXml xml;
    ASSERT_TRUE(xml.Parse(text, "room.xml")) << xml.error();
    EXPECT_EQ(DisplayName(xml.FirstElement()), "Room");
    const std::string printed = Orvane::XmlToString(&xml.document());
    EXPECT_EQ(printed,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<!-- the first room -->\n"
              "<Room>\n"
              "    <!-- objects follow -->\n"
              "    <Objects note=\"a &amp; b\">text</Objects>\n"
              "</Room>\n");
    EXPECT_EQ(xml.original(), text);
}

TEST(EditorXml, MalformedOrEmptyTextIsAnErrorNamingTheFile) {
    // Two ways to fail: the parser rejects the text, or the text parses but leaves nothing to
    // edit. A lone comment is of the second kind, because the editor needs a first element to work
    // from.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"<Room><Objects></Room>", "not well-formed"},
        {"<Room>", "not well-formed"},
        {"", "has no element"},
        {"<!-- only a comment -->", "has no element"},
    };
    for (const Case& c : cases) {
        EditableXml xml;
        EXPECT_FALSE(xml.Parse(c.text, "Rooms/Bad.xml")) << c.text;
        EXPECT_NE(xml.error().find("Rooms/Bad.xml"), std::string::npos) << xml.error();
        EXPECT_NE(xml.error().find(c.says), std::string::npos) << xml.error();
    }
}

// The editor reads the same files as the game, with the declaration read as attributes: a
// deep file is refused before the parser recurses, however it is wrapped.
TEST(EditorXml, DeepNestingIsRefusedBeforeParsing) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    // All three forms must give the same error: plain nesting, nesting behind bracketed <!x [>
    // markup, and nesting behind a declaration whose quoted value contains ?>. The last two would
    // slip through if the depth check and the parser disagreed on where such markup ends.
    for (const std::string& text : {"<Room>" + deep + "</Room>", "<Room><!x [>" + deep + "]</Room>",
                                    "<?xml version='1.0' x='?>'?><Room>" + deep + "</Room>"}) {
        EditableXml xml;
        EXPECT_FALSE(xml.Parse(text, "Rooms/Deep.xml"));
        EXPECT_EQ(xml.error(),
                  "Rooms/Deep.xml: elements nested more than 256 levels deep; not read");
        // A refused document offers no element, so a caller that goes on after the error gets null
        // and not a partial tree.
        EXPECT_EQ(xml.FirstElement(), nullptr);
    }
}

TEST(EditorXml, DeepCloneOutlivesItsSource) {
    // The source lives on the heap so that it can be destroyed before the copy is compared.
    auto source = std::make_unique<EditableXml>();
    ASSERT_TRUE(source->Parse(R"(<Object name="rock"><!-- c --><Component type="Spacial">)"
                              R"(<Property key="x">5</Property></Component></Object>)",
                              "source"));
    // Printed now, as a string of its own, because the source is parsed again and freed before the
    // comparison.
    const std::string expected = Orvane::XmlToString(source->FirstElement());
    EditableXml target;
    ASSERT_TRUE(target.Parse("<Objects/>", "target"));
    // The clone is made in the target's document, which must own the nodes and their text if they
    // are to survive the source.
    target.FirstElement()->append_node(
        Orvane::DeepClone(target.document(), source->FirstElement()));
    // The source's buffer is overwritten and freed: the copy keeps its own text.
    ASSERT_TRUE(source->Parse("<Other name=\"zzzz\"><Gone/></Other>", "source"));
    source.reset();
    EXPECT_EQ(Orvane::XmlToString(Orvane::FirstElement(target.FirstElement())), expected);
}

// Whole numbers print without a decimal point, and digits past the sixth are rounded away:
// 12345678 becomes 1.23457e+07, which reads back as 12345700. A larger value therefore does not
// survive being written and read again.
TEST(EditorXml, NumbersHaveSixSignificantDigits) {
    EXPECT_EQ(Orvane::FormatNumber(123.4567f), "123.457");
    EXPECT_EQ(Orvane::FormatNumber(20), "20");
    EXPECT_EQ(Orvane::FormatNumber(-0.125f), "-0.125");
    EXPECT_EQ(Orvane::FormatNumber(12345678), "1.23457e+07");
}

class CatalogueTest : public edt::EditorTest {};

TEST_F(CatalogueTest, AMissingOrMalformedCatalogueListsNullOnly) {
    edt::WriteFile(folder / "broken.xml", "<Object name='a'><Component></Object>");
    for (const char* name : {"missing.xml", "broken.xml"}) {
        Catalogue catalogue;
        // Capturing starts before Load, since the complaint is written while the file is read.
        testing::internal::CaptureStderr();
        catalogue.Load((folder / name).string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(name), std::string::npos) << err;
        // The NULL choice is there without any file, so the list is never empty, and index 1 is
        // already past its end.
        EXPECT_EQ(catalogue.Choices(), std::vector<std::string>{"NULL"});
        EXPECT_EQ(catalogue.Entry(1), nullptr);
    }
}

// Choices are separate strings, not one joined list, so "rock, big" stays a single choice. The
// leading comment is not an element and takes no index.
TEST_F(CatalogueTest, EachTopLevelElementIsOneChoiceEvenWithACommaInItsName) {
    edt::WriteFile(folder / "c.xml",
                   "<!-- catalogue -->\n<Object name=\"rock, big\"/>\n<Component type=\"Visual\"/>"
                   "\n<Object name=\"tree\"/>\n");
    Catalogue catalogue;
    catalogue.Load((folder / "c.xml").string());
    EXPECT_EQ(catalogue.Choices(),
              (std::vector<std::string>{"NULL", "rock, big", "Visual", "tree"}));
    // An index into Choices is also the index for Entry: 3 is the tree in both. Index 0 is NULL
    // and has no element, and 4 lies past the last choice, so both give null.
    ASSERT_NE(catalogue.Entry(3), nullptr);
    EXPECT_EQ(DisplayName(catalogue.Entry(3)), "tree");
    EXPECT_EQ(catalogue.Entry(0), nullptr);
    EXPECT_EQ(catalogue.Entry(4), nullptr);
}

// The catalogues shipped with the game: every choice names files that exist and components
// the factory makes.
TEST(ShippedCatalogues, ChoicesNameExistingFilesAndBuiltComponents) {
    const std::string xml = std::string(ORVANE_SOURCE_DIR) + "/Data/XML/";
    for (const char* name : {"ARCHETYPES.xml", "ARTASSETARCHETYPES.xml", "COMPONENTS.xml"}) {
        SCOPED_TRACE(name);
        Catalogue catalogue;
        testing::internal::CaptureStderr();
        catalogue.Load(xml + name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Without this, an empty catalogue would pass, because the loops below would have nothing
        // to check.
        EXPECT_GT(catalogue.Size(), 1);
        std::vector<Orvane::XmlNode*> components;
        // Entry 0 stands for NULL, so the walk starts at 1 and includes Size().
        for (int i = 1; i <= catalogue.Size(); ++i) {
            Orvane::XmlNode* entry = catalogue.Entry(i);
            if (auto* resource = Orvane::FindAttribute(entry, "resource")) {
                EXPECT_TRUE(std::filesystem::exists(xml + Orvane::ValueText(resource)))
                    << Orvane::ValueText(resource);
            }
            // A top-level Component is itself the thing to build. Its children are not components,
            // so they must not be collected; for other entries each child element is taken as one.
            if (std::string(entry->name()) == "Component") {
                components.push_back(entry);
                continue;
            }
            for (auto* c = Orvane::FirstElement(entry); c; c = Orvane::NextElement(c))
                components.push_back(c);
        }
        for (Orvane::XmlNode* component : components) {
            const std::string type = Orvane::ValueText(Orvane::FindAttribute(component, "type"));
            const Orvane::ComponentKind* kind = Orvane::FindComponentKind(type);
            // Finding the kind is not enough: its make must be set too.
            EXPECT_TRUE(kind && kind->make) << type << " is not made by the factory";
        }
    }
}

}  // namespace
