/*
 * Checks how an object is built from an XML element and the archetype files it names: which value
 * wins, what is refused, and what is reported. Most tests pass the element as text to Load, which
 * parses it and runs LoadObject on a fresh object; archetypes come from the fixture folder. An
 * element's attributes are applied first, then its archetype, then its own components on top.
 * Broken, missing or cyclic archetypes are reported on stderr and the rest of the element still
 * loads.
 */
#include "EngineTestSupport.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"

using OrvaneTest::EngineCoreTest;
using OrvaneTest::FixturePath;

namespace {

class ObjectLoadTest : public EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        // Set after the base's SetUp, so that archetype names are looked up among the test
        // fixtures.
        objects.xmlFolder = FixturePath("");
    }

    // Applies an object element given as text to a fresh object.
    std::unique_ptr<Orvane::Object> Load(const std::string& xml) {
        // The parsed document ends with this call, so the returned object can't rely on anything
        // that still points into it.
        Orvane::XmlFile file;
        // EXPECT and not ASSERT, which can't be used in a function that returns a value; the check
        // of root() below covers a failed parse.
        EXPECT_TRUE(file.Parse(xml, "room")) << file.error();
        auto object = std::make_unique<Orvane::Object>();
        if (file.root()) objects.LoadObject(*object, file.root());
        return object;
    }

    Spacial* SpacialOf(const Orvane::Object& object) {
        return object.GetComponentAs<Spacial>("Spacial");
    }
};

}  // namespace

// The archetype sets name "a", pause 2 and persist 2. Only the name given by the element survives;
// its pause 1 and persist 5 are overwritten when the archetype runs after them.
TEST_F(ObjectLoadTest, ElementNameWinsArchetypePauseAndPersistWin) {
    auto object = Load(R"(<Object resource="named_a.xml" name="b" pause="1" persist="5"/>)");
    EXPECT_EQ(object->name, "b");
    EXPECT_EQ(object->pauseLevel, 2);
    EXPECT_EQ(object->persist, 2);
}

TEST_F(ObjectLoadTest, AttributesAfterTheResourceStillApplyBeforeIt) {
    // Attributes are taken in document order, then the archetype runs.
    auto object = Load(R"(<Object pause="1" resource="named_a.xml"/>)");
    EXPECT_EQ(object->name, "a");
    EXPECT_EQ(object->pauseLevel, 2);
}

TEST_F(ObjectLoadTest, PersistMinusOneKeepsTheArchetypeValue) {
    auto object = Load(R"(<Object persist="-1" resource="named_a.xml"/>)");
    EXPECT_EQ(object->persist, 2);
    auto plain = Load(R"(<Object persist="-1"/>)");
    EXPECT_EQ(plain->persist, -1);
}

// Numbers too large for an int stop at its limits instead of wrapping. The object was made in room
// generation 5, and 5 + 2147483647 would overflow an int, so a wrapped sum would make it look
// expired at generation 7. Generation -1 expires it whatever its persist value.
TEST_F(ObjectLoadTest, HugePersistOutlivesEveryRoomInsteadOfOverflowing) {
    Orvane::Object* object = AddObject("o");
    object->roomGeneration = 5;
    Orvane::XmlFile file;
    ASSERT_TRUE(file.Parse(R"(<Object persist="99999999999" pause="-99999999999"/>)", "room"));
    objects.LoadObject(*object, file.root());
    EXPECT_EQ(object->persist, 2147483647);
    EXPECT_EQ(object->pauseLevel, -2147483647 - 1);
    objects.MarkExpired(7);
    EXPECT_FALSE(object->markedForDeletion);
    objects.MarkExpired(-1);
    EXPECT_TRUE(object->markedForDeletion);
}

// A permanent flag inside an archetype is ignored, and only the exact spelling "true" counts. The
// name "keeper" shows that the archetype was really read, so the flag was passed over and not just
// missed.
TEST_F(ObjectLoadTest, OnlyTheOutermostPermanentCounts) {
    EXPECT_FALSE(Load(R"(<Object resource="permanent_only.xml"/>)")->permanent);
    EXPECT_TRUE(Load(R"(<Object permanent="true" resource="named_a.xml"/>)")->permanent);
    EXPECT_FALSE(Load(R"(<Object permanent="True"/>)")->permanent);
    EXPECT_EQ(Load(R"(<Object resource="permanent_only.xml"/>)")->name, "keeper");
}

// The archetype has already made a Spacial, so the element's Spacial goes into that same
// component. Only the properties it names change: x becomes 7, while y, w and h stay as the
// archetype set them.
TEST_F(ObjectLoadTest, RepeatedComponentIsReusedWithLaterValuesOnTop) {
    auto object = Load(R"(<Object resource="named_a.xml">
        <Component type="Spacial">
            <Property key="position"><Property key="x">7</Property></Property>
        </Component>
    </Object>)");
    ASSERT_EQ(object->components.size(), 1u);
    Spacial* spacial = SpacialOf(*object);
    ASSERT_NE(spacial, nullptr);
    EXPECT_EQ(spacial->working.x, 7);   // the room element's value
    EXPECT_EQ(spacial->working.y, 6);   // the archetype's, untouched
    EXPECT_EQ(spacial->working.w, 30);  // a second Reset would have cleared it
    EXPECT_EQ(spacial->working.h, 40);
}

// The component's archetype sets the rotation to 90, and the element's own 10 is applied after it.
// The scale, which the element doesn't mention, stays at 2 and 3.
TEST_F(ObjectLoadTest, ComponentArchetypeIsReadFirst) {
    auto object = Load(R"(<Object>
        <Component type="Spacial" resource="spacial_archetype.xml">
            <Property key="rotation">10</Property>
        </Component>
    </Object>)");
    Spacial* spacial = SpacialOf(*object);
    ASSERT_NE(spacial, nullptr);
    EXPECT_EQ(spacial->working.rotation, 10);
    EXPECT_EQ(spacial->working.scaleX, 2);
    EXPECT_EQ(spacial->working.scaleY, 3);
}

TEST_F(ObjectLoadTest, ArchetypeNamesWithBackslashesResolve) {
    auto object =
        Load(R"(<Object><Component type="Spacial" resource=".\spacial_archetype.xml"/></Object>)");
    ASSERT_NE(SpacialOf(*object), nullptr);
    EXPECT_EQ(SpacialOf(*object)->working.rotation, 90);
}

// Type names are matched with their case. An unknown, empty or absent type adds no component, not
// even a null entry in the list.
TEST_F(ObjectLoadTest, UnknownOrUnbuiltTypesCreateNothing) {
    auto object = Load(R"(<Object>
        <Component type="spacial"/>
        <Component type="SPACIAL"/>
        <Component type=""/>
        <Component/>
        <Component type="NoSuchKind"/>
    </Object>)");
    EXPECT_TRUE(object->components.empty());
}

// The file is applied once and its reference to itself is refused, so the object keeps the name
// and has one component.
TEST_F(ObjectLoadTest, SelfReferencingArchetypeIsRefused) {
    testing::internal::CaptureStderr();
    auto object = Load(R"(<Object resource="self_reference.xml"/>)");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("self_reference.xml"), std::string::npos) << err;
    EXPECT_EQ(object->name, "looped");
    EXPECT_EQ(object->components.size(), 1u);
}

TEST_F(ObjectLoadTest, CyclicArchetypesAreRefused) {
    testing::internal::CaptureStderr();
    auto object = Load(R"(<Object resource="cycle_one.xml"/>)");
    // Ends the capture begun above, which had to start before Load for the report to be caught.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cycle_one.xml"), std::string::npos) << err;
    EXPECT_EQ(object->name, "one");
}

TEST_F(ObjectLoadTest, CyclicComponentArchetypeIsRefused) {
    testing::internal::CaptureStderr();
    auto object =
        Load(R"(<Object><Component type="Spacial" resource="component_cycle.xml"/></Object>)");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("component_cycle.xml"), std::string::npos) << err;
    ASSERT_NE(SpacialOf(*object), nullptr);
    EXPECT_EQ(SpacialOf(*object)->working.rotation, 45);
}

// Nothing of a malformed file is applied, so the pause level stays 0, while the element's own name
// is kept.
TEST_F(ObjectLoadTest, MalformedArchetypeIsReportedAndAddsNothing) {
    testing::internal::CaptureStderr();
    auto object = Load(R"(<Object resource="malformed.xml" name="kept"/>)");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("malformed.xml"), std::string::npos) << err;
    EXPECT_EQ(object->name, "kept");
    EXPECT_EQ(object->pauseLevel, 0);
    EXPECT_TRUE(object->components.empty());
}

// The one component comes from the element itself, whose children are still read after the
// archetype fails to load.
TEST_F(ObjectLoadTest, MissingArchetypeIsReportedAndAddsNothing) {
    testing::internal::CaptureStderr();
    auto object = Load(R"(<Object resource="not_there.xml"><Component type="Spacial"/></Object>)");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not_there.xml"), std::string::npos) << err;
    EXPECT_EQ(object->components.size(), 1u);
}

TEST_F(ObjectLoadTest, NestedArchetypesApplyInOrder) {
    auto object = Load(R"(<Object resource="Archetypes_nested.xml"/>)");
    EXPECT_EQ(object->name, "nested");
    ASSERT_NE(SpacialOf(*object), nullptr);
    EXPECT_EQ(SpacialOf(*object)->working.scaleX, 2);
}

// A bad number names the file it is in: the room's own, or the archetype's it pulled in.
TEST_F(ObjectLoadTest, ABadNumberNamesTheFileItIsIn) {
    Orvane::XmlFile file;
    ASSERT_TRUE(file.Parse(R"(<Object name="rock" pause="1st">
        <Component type="Spacial" resource="bad_rotation.xml">
            <Property key="scale"><Property key="x">2,5</Property></Property>
        </Component></Object>)",
                           "Rooms/Quarry.xml"));
    auto object = std::make_unique<Orvane::Object>();
    testing::internal::CaptureStderr();
    objects.LoadObject(*object, file.root());
    // Each bad number is read up to the first character that doesn't fit: "1st" gives 1, "9O" with
    // a letter O gives 9, and "2,5" gives 2. The reports follow the order of loading: the object's
    // attribute, the component's archetype, then the component's own property. The archetype is
    // named with its full path, and the text after it goes back to the room's file, so the current
    // file name has to be restored once the archetype is done.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Rooms/Quarry.xml: attribute \"pause\" of <Object>: \"1st\" is not a whole number; "
              "read as 1\n" +
                  FixturePath("bad_rotation.xml") +
                  ": property \"rotation\": \"9O\" is not a number; read as 9\n"
                  "Rooms/Quarry.xml: property \"x\" of \"rock\": \"2,5\" is not a number; read as "
                  "2\n");
    EXPECT_EQ(object->pauseLevel, 1);
    // Read from committed, where the tests above look at working: loaded values have to reach
    // both.
    EXPECT_EQ(SpacialOf(*object)->committed.rotation, 9);
}
