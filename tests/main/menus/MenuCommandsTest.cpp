/*
 * Checks how a command name, two numbers and an object name become a command object, and how such
 * a command finds and toggles a menu. The factory tests call the makers directly or read the
 * values from an XML element. The toggle tests build objects from XML, start them and run the
 * command, which looks up its target by name when it executes and keeps the id for later.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "MenuTestSupport.h"
#include "menus/Menu.h"
#include "menus/MenuCommands.h"
#include "menus/ResolutionMenu.h"

namespace menutest {
namespace {

using namespace Orvane;

TEST(MenuCommandFactory, MakesEachKindByItsExactName) {
    struct Row {
        const char* name;
        const std::type_info& type;
    };
    const Row rows[] = {
        {"ChangeRoomCommand", typeid(ChangeRoomCommand)},
        {"RestartRoomCommand", typeid(RestartRoomCommand)},
        {"NextRoomCommand", typeid(NextRoomCommand)},
        {"PreviousRoomCommand", typeid(PreviousRoomCommand)},
        {"ToggleMenuCommand", typeid(ToggleMenuCommand)},
        {"ExitCommand", typeid(ExitCommand)},
        {"ToggleMuteMusicCommand", typeid(ToggleMuteMusicCommand)},
        {"ToggleMuteSFXCommand", typeid(ToggleMuteSFXCommand)},
        {"ToggleFullscreenCommand", typeid(ToggleFullscreenCommand)},
        {"ChangeResolutionCommand", typeid(ChangeResolutionCommand)},
        {"ToggleDebugCommand", typeid(ToggleDebugCommand)},
    };
    for (const Row& row : rows) {
        auto made = MakeCommand(row.name, 1280, "optionsMenu", 720);
        ASSERT_NE(made, nullptr) << row.name;
        // typeid on the dereferenced pointer gives the class of the object that was made, not the
        // base class the pointer is declared with.
        EXPECT_EQ(typeid(*made), row.type) << row.name;
        auto menu = MakeMenuCommand(row.name, 1280, "optionsMenu", 720);
        if (std::string(row.name) == "ToggleDebugCommand")
            EXPECT_EQ(menu, nullptr) << "menus reached by players never switch debug mode";
        else
            EXPECT_NE(menu, nullptr) << row.name;
    }
    // Names are compared exactly: another case, a trailing space or a shortened form gives no
    // command.
    for (const char* wrong : {"exitCommand", "EXITCOMMAND", "ExitCommand ", "Exit", ""})
        EXPECT_EQ(MakeCommand(wrong, -1, "", -1), nullptr) << "\"" << wrong << "\"";
}

// The first number becomes the room index or the width, the second the height; -1 and an empty
// name fill the places a kind does not use.
TEST(MenuCommandFactory, NumbersAndNamesGoWhereTheyBelong) {
    auto room = MakeCommand("ChangeRoomCommand", 4, "", -1);
    EXPECT_EQ(dynamic_cast<ChangeRoomCommand&>(*room).roomIndex, 4);
    auto size = MakeCommand("ChangeResolutionCommand", 1366, "", 768);
    EXPECT_EQ(dynamic_cast<ChangeResolutionCommand&>(*size).width, 1366u);
    EXPECT_EQ(dynamic_cast<ChangeResolutionCommand&>(*size).height, 768u);
    auto toggle = MakeCommand("ToggleMenuCommand", -1, "codaMenu", -1);
    EXPECT_EQ(dynamic_cast<ToggleMenuCommand&>(*toggle).TargetName(), "codaMenu");
    // No lookup has happened yet, and 0 stands for no object found so far.
    EXPECT_EQ(dynamic_cast<ToggleMenuCommand&>(*toggle).TargetId(), 0);
}

TEST(MenuCommandFactory, AResolutionWithoutItsNumbersMakesNoCommand) {
    ::testing::internal::CaptureStderr();
    // -1 is what a missing number reads as. One missing number is enough to refuse the command,
    // and so is a width of 0.
    EXPECT_EQ(MakeCommand("ChangeResolutionCommand", -1, "", -1), nullptr);
    EXPECT_EQ(MakeCommand("ChangeResolutionCommand", 1280, "", -1), nullptr);
    EXPECT_EQ(MakeMenuCommand("ChangeResolutionCommand", 0, "", 720), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("ChangeResolutionCommand needs"),
              std::string::npos);
}

TEST(MenuCommandFactory, CommandElementsFillFirstThenSecondNumber) {
    XmlFile file;
    // Four data elements for two places: 1600 and 900 are taken in order, while the third number
    // and the empty element change nothing.
    ASSERT_TRUE(
        file.Parse("<Command><String key=\"type\">ChangeResolutionCommand</String>"
                   "<UInt key=\"data\">1600</UInt><UInt key=\"data\">900</UInt>"
                   "<UInt key=\"data\">7</UInt><UInt key=\"data\"></UInt></Command>",
                   "command"));
    CommandData data = ReadCommandData(file.root());
    EXPECT_EQ(data.type, "ChangeResolutionCommand");
    EXPECT_EQ(data.first, 1600);
    EXPECT_EQ(data.second, 900);
    EXPECT_EQ(data.object, "");

    ASSERT_TRUE(file.Parse("<Command><String key=\"obj\">INVALID</String></Command>", "c"));
    EXPECT_EQ(ReadCommandData(file.root()).object, "") << "INVALID means none";
    ASSERT_TRUE(file.Parse("<Command><String key=\"obj\">codaMenu</String></Command>", "c"));
    EXPECT_EQ(ReadCommandData(file.root()).object, "codaMenu");
    // An element without numbers leaves -1, the value the factory takes as missing.
    EXPECT_EQ(ReadCommandData(file.root()).first, -1);
}

class ToggleMenuTest : public MenuWorld {};

TEST_F(ToggleMenuTest, TogglesTheMenuOfAnObjectWithBothKinds) {
    AddCamera();
    Object* both = Load(
        "<Object name=\"both\" pause=\"1\"><Component type=\"Spacial\"/>"
        "<Component type=\"Visual\"/><Component type=\"Menu\">" +
        ButtonXml("One", 0) + "</Component><Component type=\"ResolutionMenu\"/></Object>");
    StartAll();
    ToggleMenuCommand toggle("both");
    // Both components could answer to the object's name; the Menu is toggled and the
    // ResolutionMenu stays closed.
    toggle.Execute();
    EXPECT_TRUE(both->GetComponentAs<Menu>("Menu")->open);
    EXPECT_FALSE(both->GetComponentAs<ResolutionMenu>("ResolutionMenu")->open);
    EXPECT_EQ(toggle.TargetId(), both->id);
    toggle.Execute();
    EXPECT_FALSE(both->GetComponentAs<Menu>("Menu")->open) << "twice opens, then closes";
}

TEST_F(ToggleMenuTest, AResolutionMenuAloneIsToggledToo) {
    AddCamera();
    Object* o = Load(
        "<Object name=\"resolutionMenu\" pause=\"1\"><Component type=\"Spacial\"/>"
        "<Component type=\"Visual\"/><Component type=\"ResolutionMenu\"/></Object>");
    StartAll();
    ToggleMenuCommand toggle("resolutionMenu");
    toggle.Execute();
    EXPECT_TRUE(o->GetComponentAs<ResolutionMenu>("ResolutionMenu")->open);
}

TEST_F(ToggleMenuTest, AMissingTargetIsLookedUpAgainAndAStaleIdIsNeverFollowed) {
    AddCamera();
    ToggleMenuCommand toggle("optionsMenu");
    toggle.Execute();  // nothing there yet
    EXPECT_EQ(toggle.TargetId(), 0);

    Object* options = Load(MenuXml("optionsMenu", ButtonXml("x", 0)));
    StartAll();
    toggle.Execute();
    EXPECT_TRUE(options->GetComponentAs<Menu>("Menu")->open);
    const int id = options->id;
    // Closed first, so the menu is no longer open when its object is destroyed below.
    options->GetComponentAs<Menu>("Menu")->SetActive(false);

    // After a room jump ids start again: the same id now names another object.
    objects.DestroyAll();
    // Sets the counter back so that the next object loaded gets the id the command still
    // remembers.
    lastId = id - 1;
    Object* other = Load(MenuXml("other", ButtonXml("y", 0)));
    ASSERT_EQ(other->id, id);
    StartAll();
    // The remembered id now leads to an object named "other". The command must not toggle it:
    // there is no "optionsMenu" in the room, so it finds no target and does nothing.
    toggle.Execute();
    EXPECT_FALSE(other->GetComponentAs<Menu>("Menu")->open);
    EXPECT_EQ(toggle.Target(), nullptr);
}

}  // namespace
}  // namespace menutest
