// Numbers that are more than a number: read as the property conventions read them, and named
// in one line with their file and property, whichever thread reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <thread>

#include "core/XmlFile.h"
#include "core/XmlProperties.h"
#include "core/XmlSource.h"

namespace {

// Chooses which reader the Read helper below calls. Each reader has its own wording and its own
// rule for bad text.
enum class Kind { Float, Int, Unsigned, AtLeastOne, Bool };

// The text inside a property of a named object in a room file.
std::string Room(const std::string& text) {
    // The text goes in unescaped, so it must be valid as XML content. The object's name and the
    // property's key are the words that the expected messages quote.
    return "<Room><Object name=\"rock\"><Component type=\"Spacial\"><Property key=\"speed\">" +
           text + "</Property></Component></Object></Room>";
}

// Steps from Room to Object to Component and returns its Property. It relies on the exact shape
// that Room builds and checks nothing on the way.
rapidxml::xml_node<>* SpeedOf(Orvane::XmlFile& file) {
    auto* component = Orvane::FirstElement(Orvane::FirstElement(file.root()));
    return Orvane::FirstElement(component);
}

// The value read, as text, and what was printed meanwhile.
std::pair<std::string, std::string> Read(Kind kind, rapidxml::xml_node<>* node) {
    // The capture starts after the parse, so only what the reader prints is collected. Only one
    // capture may be open at a time, so each path through the switch must reach the return that
    // ends it.
    testing::internal::CaptureStderr();
    std::string value;
    switch (kind) {
        case Kind::Float: {
            std::ostringstream text;
            text << Orvane::ReadFloat(node);
            value = text.str();
            break;
        }
        case Kind::Int:
            value = std::to_string(Orvane::ReadInt(node));
            break;
        case Kind::Unsigned:
            value = std::to_string(Orvane::ReadUnsigned(node));
            break;
        case Kind::AtLeastOne: {
            // Starts at a value that none of the texts give, so a result of 4 means the field was
            // left alone.
            int field = 4;
            Orvane::ReadIntAtLeast(node, 1, field);
            value = std::to_string(field);
            break;
        }
        case Kind::Bool:
            value = Orvane::ReadBool(node) ? "true" : "false";
            break;
    }
    return {value, testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(XmlValues, TextThatIsMoreThanANumberReadsAsBeforeAndIsNamed) {
    const std::string where = "Rooms/Values.xml: property \"speed\" of \"rock\": ";
    // A text can be wrong in two ways, and being malformed is named before being out of range:
    // "-3px" read as unsigned gives 0 and is reported as not a whole number. AtLeastOne judges the
    // number read, not the text: "2.5" reads as 2, which is at least 1, so it is stored with a
    // warning, while "0" is a proper number but is refused and 4 is kept. Blank text gives 0 in
    // silence.
    const struct Case {
        Kind kind;
        const char* text;
        const char* value;
        std::string line;  // empty: nothing printed
    } cases[] = {
        {Kind::Float, "abc", "0", "\"abc\" is not a number; read as 0"},
        {Kind::Float, "12abc", "12", "\"12abc\" is not a number; read as 12"},
        {Kind::Float, "1,5", "1", "\"1,5\" is not a number; read as 1"},
        {Kind::Float, "nan", "0", "\"nan\" is not a number; read as 0"},
        {Kind::Float, "0x10", "0", "\"0x10\" is not a number; read as 0"},
        {Kind::Float, "1 2\n3", "1", "\"1 2...\" is not a number; read as 1"},
        {Kind::Float, " -2.5e1 ", "-25", ""},
        {Kind::Float, ".5", "0.5", ""},
        {Kind::Float, "   ", "0", ""},  // no number given at all
        {Kind::Int, "abc", "0", "\"abc\" is not a whole number; read as 0"},
        {Kind::Int, "1.5", "1", "\"1.5\" is not a whole number; read as 1"},
        {Kind::Int, "12abc", "12", "\"12abc\" is not a whole number; read as 12"},
        {Kind::Int, "+7", "7", ""},
        {Kind::Unsigned, "-3", "0", "\"-3\" is out of range; read as 0"},
        {Kind::Unsigned, "-720", "0", "\"-720\" is out of range; read as 0"},
        {Kind::Unsigned, "4294967295", "4294967295", ""},
        {Kind::Unsigned, "4294967296", "4294967295",
         "\"4294967296\" is out of range; read as 4294967295"},
        {Kind::Int, "99999999999", "2147483647",
         "\"99999999999\" is out of range; read as 2147483647"},
        {Kind::Int, "-99999999999", "-2147483648",
         "\"-99999999999\" is out of range; read as -2147483648"},
        {Kind::Int, "-2147483648", "-2147483648", ""},
        {Kind::Unsigned, "3px", "3", "\"3px\" is not a whole number; read as 3"},
        {Kind::Unsigned, "-3px", "0", "\"-3px\" is not a whole number; read as 0"},
        {Kind::Int, "99999999999x", "2147483647",
         "\"99999999999x\" is not a whole number; read as 2147483647"},
        {Kind::AtLeastOne, "-1", "4", "\"-1\" is not a whole number of at least 1; 4 is kept"},
        {Kind::AtLeastOne, "0", "4", "\"0\" is not a whole number of at least 1; 4 is kept"},
        {Kind::AtLeastOne, "NaN", "4", "\"NaN\" is not a whole number of at least 1; 4 is kept"},
        {Kind::AtLeastOne, "2.5", "2", "\"2.5\" is not a whole number; read as 2"},
        {Kind::AtLeastOne, "3", "3", ""},
        {Kind::AtLeastOne, "99999999999", "2147483647",
         "\"99999999999\" is out of range; read as 2147483647"},
        // A boolean is true only for "true"; other words meant as true are named.
        {Kind::Bool, "true", "true", ""},
        {Kind::Bool, "false", "false", ""},
        {Kind::Bool, "", "false", ""},
        {Kind::Bool, "yes", "false", "\"yes\" is neither \"true\" nor \"false\"; read as false"},
        {Kind::Bool, "1", "false", "\"1\" is neither \"true\" nor \"false\"; read as false"},
        {Kind::Bool, "True", "false", "\"True\" is neither \"true\" nor \"false\"; read as false"},
        {Kind::Bool, " true", "false",
         "\" true\" is neither \"true\" nor \"false\"; read as false"},
    };
    for (const Case& c : cases) {
        // A fresh file for each case, so no node or name is carried over from the one before.
        Orvane::XmlFile file;
        ASSERT_TRUE(file.Parse(Room(c.text), "Rooms/Values.xml")) << file.error();
        const auto [value, printed] = Read(c.kind, SpeedOf(file));
        EXPECT_EQ(value, c.value) << c.text;
        // The whole output is compared, so a second line or a repeated warning fails the case as
        // surely as a missing one.
        EXPECT_EQ(printed, c.line.empty() ? "" : where + c.line + "\n") << c.text;
    }
}

TEST(XmlValues, MasksAndAttributesAreNamedToo) {
    Orvane::XmlFile file;
    ASSERT_TRUE(
        file.Parse("<Object pause=\"2x\"><P key=\"lanes\"><Lane>1</Lane><Lane>three</Lane>"
                   "</P></Object>",
                   "Rooms/Lanes.xml"));
    testing::internal::CaptureStderr();
    // The reader also takes an attribute in place of an element. The message then names the
    // attribute and its element, as there is no property key to quote.
    EXPECT_EQ(Orvane::ReadInt(file.root()->first_attribute("pause")), 2);
    uint32_t mask = 0;
    Orvane::ReadMask(Orvane::FirstElement(file.root()), mask);
    // Lane 1 sets bit 1. "three" has no leading number and reads as 0, which sets bit 0, so the
    // mask is 2 + 1 = 3.
    EXPECT_EQ(mask, 0x3u) << "\"three\" reads as 0";
    // The lines come in the order of the reads. A Lane has no key, so it is named by its tag.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Rooms/Lanes.xml: attribute \"pause\" of <Object>: \"2x\" is not a whole number; "
              "read as 2\n"
              "Rooms/Lanes.xml: element <Lane>: \"three\" is not a whole number; read as 0\n");
}

// The name goes with the document: right on any thread, for each of several files open at
// once, and gone with the file.
TEST(XmlValues, TheFileNameFollowsTheDocument) {
    // Both files are open at once, so a single name kept for "the current file" would be wrong for
    // one of them.
    Orvane::XmlFile room, archetype;
    ASSERT_TRUE(room.Parse(Room("1"), "Rooms/A.xml"));
    ASSERT_TRUE(archetype.Parse(Room("2"), "Archetypes/B.xml"));
    std::string onLoader;
    std::thread loader([&] { onLoader = Orvane::XmlSourceOf(SpeedOf(archetype)); });
    // The join comes before onLoader is read, so the two threads never touch the string at the
    // same time. The file was parsed on this thread and its name is asked for on the other.
    loader.join();
    EXPECT_EQ(onLoader, "Archetypes/B.xml");
    EXPECT_EQ(Orvane::XmlSourceOf(SpeedOf(room)), "Rooms/A.xml");
    // Parsing again gives the document its new name, and the old one must not linger.
    ASSERT_TRUE(room.Parse(Room("3"), "Rooms/C.xml"));
    EXPECT_EQ(Orvane::XmlSourceOf(SpeedOf(room)), "Rooms/C.xml");
    // A document that no XmlFile owns has no name on record, and neither has a null node. Both get
    // the same general wording, so a message can always be built.
    rapidxml::xml_document<> loose;
    EXPECT_EQ(Orvane::XmlSourceOf(&loose), "an XML text");
    EXPECT_EQ(Orvane::XmlSourceOf(nullptr), "an XML text");
}
