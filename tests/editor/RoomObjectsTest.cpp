// Which room element placed a live object: the editor names each element as the object manager
// names the object it loads, and counts the elements of one name in document order.
#include <gtest/gtest.h>

#include <map>

#include "EditorFixture.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/XmlProperties.h"
#include "editor/RoomObjects.h"

namespace {

using Orvane::EditableXml;

// Keeps every archetype twice: as a file for the object manager to load, and parsed in memory for
// the editor's resolver. Both sides must see the same text, or a difference in names would say
// nothing about the naming rules.
class RoomObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("glimmets-placed-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        objects.xmlFolder = folder.string() + "/";
        // The archetype files the cases name, also read by the editor's resolver below.
        Archetype("Named.xml", R"(<Object name="beam"/>)");
        Archetype("Chain.xml", R"(<Object resource="Named.xml"/>)");
        Archetype("ChainRenamed.xml", R"(<Object resource="Named.xml" name="shaft"/>)");
        Archetype("EmptyName.xml", R"(<Object name="" resource="Named.xml"/>)");
        Archetype("Nameless.xml", R"(<Object/>)");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The parsed document is kept in the map because the resolver hands out pointers into it; they
    // stay good only while the entry lives.
    void Archetype(const std::string& file, const std::string& text) {
        edt::WriteFile(folder / file, text);
        auto xml = std::make_unique<EditableXml>();
        ASSERT_TRUE(xml->Parse(text, file));
        archetypes[file] = std::move(xml);
    }

    // The returned function holds a pointer to the fixture, so it must not outlive the test. An
    // unknown file gives null, which is how the Missing.xml case reaches the editor.
    Orvane::ResourceRoot RootOf() const {
        return [this](const std::string& file) -> const Orvane::XmlNode* {
            auto found = archetypes.find(file);
            return found == archetypes.end() ? nullptr : found->second->FirstElement();
        };
    }

    std::filesystem::path folder;
    Orvane::ObjectManager objects;
    std::map<std::string, std::unique_ptr<EditableXml>> archetypes;
};

// The object manager is the judge: whatever name it gives the loaded object, the editor must
// give the element, or a move lands on another object's element.
TEST_F(RoomObjectsTest, AnElementIsNamedAsTheLoadedObjectIs) {
    // No expected names are written here, since each comes from the loaded object. The cases cover
    // names taken through one or two archetypes, empty names, repeated attributes in both orders,
    // and archetypes that are nameless or missing.
    const char* const cases[] = {
        R"(<Object name="rock0"/>)",
        R"(<Object resource="Named.xml"/>)",
        R"(<Object resource="Named.xml" name="own"/>)",
        R"(<Object name="own" resource="Named.xml"/>)",
        R"(<Object resource="Named.xml" name=""/>)",
        R"(<Object name="first" name="last"/>)",
        R"(<Object name="first" name=""  resource="Named.xml"/>)",
        R"(<Object resource="Chain.xml"/>)",
        R"(<Object resource="ChainRenamed.xml"/>)",
        R"(<Object resource="EmptyName.xml"/>)",
        R"(<Object resource="Nameless.xml"/>)",
        R"(<Object resource="Missing.xml"/>)",
        R"(<Object resource="Nameless.xml" resource="Named.xml"/>)",
        R"(<Object/>)",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EditableXml element;
        ASSERT_TRUE(element.Parse(text, "case"));
        // A fresh object for each case, so a name left by the previous one cannot hide a mistake.
        Orvane::Object loaded;
        testing::internal::CaptureStderr();  // the missing file is reported
        objects.LoadObject(loaded, element.FirstElement());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Orvane::PlacedName(element.FirstElement(), RootOf()), loaded.name);
    }
}

TEST_F(RoomObjectsTest, ElementsOfOneNameAreCountedInDocumentOrderOverEveryList) {
    EditableXml room;
    // Two elements have no name of their own and become beam through Named.xml. With the one in
    // the second list, beam counts 0, 1, 2 across both lists, and the rock between them does not
    // disturb the count. The rock under Properties is not counted.
    ASSERT_TRUE(room.Parse(R"(<Room>
        <Objects>
            <Object resource="Named.xml"/>
            <Object name="rock"/>
            <Object resource="Named.xml"><Component type="Spacial"/></Object>
        </Objects>
        <Properties><Object name="rock"/></Properties>
        <Objects><Object name="beam"/></Objects>
    </Room>)",
                           "room"));
    Orvane::RoomObjects placed;
    placed.Read(room.FirstElement(), RootOf());
    // Looking up the first and last Objects by name steps over the Properties element between
    // them.
    Orvane::XmlNode* lists[2] = {room.FirstElement()->first_node("Objects"),
                                 room.FirstElement()->last_node("Objects")};
    Orvane::XmlNode* first = Orvane::FirstElement(lists[0]);
    Orvane::XmlNode* rock = Orvane::NextElement(first);
    Orvane::XmlNode* third = Orvane::NextElement(rock);
    Orvane::XmlNode* last = Orvane::FirstElement(lists[1]);
    EXPECT_EQ(placed.Element("beam", 0), first);
    EXPECT_EQ(placed.Element("beam", 1), third);
    EXPECT_EQ(placed.Element("beam", 2), last);
    EXPECT_EQ(placed.Element("beam", 3), nullptr);
    EXPECT_EQ(placed.Element("rock", 0), rock);
    EXPECT_EQ(placed.Element("rock", 1), nullptr);  // not in a list of objects
    std::string name;
    // Starts at a value no count can have, so the 1 checked below must come from Find.
    int n = -1;
    // Find is the reverse of Element: from an element back to its name and its number among those
    // of that name.
    ASSERT_TRUE(placed.Find(third, name, n));
    EXPECT_EQ(name, "beam");
    EXPECT_EQ(n, 1);
    // The room element itself was not placed by a list, so it has no name and number to give.
    EXPECT_FALSE(placed.Find(room.FirstElement(), name, n));
    // After Clear a lookup gives null, although the room document and its elements still exist.
    placed.Clear();
    EXPECT_EQ(placed.Element("beam", 0), nullptr);
}

}  // namespace
