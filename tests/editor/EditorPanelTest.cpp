// Opening the editor: backups, the panels built from the room file and its resource files,
// and what each panel's bar shows (without GL).
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "core/XmlWriter.h"

namespace {

using Orvane::EditorPanel;
using Orvane::ui::BarSpec;
using Orvane::ui::Line;
using Orvane::ui::LineKind;

// The shown lines of a bar as "kind:label", groups marked "+" when open and "-" when closed,
// members indented by their depth.
std::vector<std::string> Outline(const BarSpec& bar) {
    // Expects a bar whose groups are complete: a line's group holds the id of its parent line, and
    // that id is looked up with FindLine and dereferenced at once.
    std::vector<std::string> out;
    for (const Line* line : bar.ShownOrder()) {
        // Climbs from parent to parent until a line without a group. A field x inside position
        // inside Spacial takes two steps, so its label is indented by four spaces.
        int depth = 0;
        for (std::string g = line->group; !g.empty(); g = bar.FindLine(g)->group)
            ++depth;
        // Any kind other than text, button or choice is taken for a group and marked by its opened
        // flag.
        std::string kind = line->kind == LineKind::Text     ? "text"
                           : line->kind == LineKind::Button ? "button"
                           : line->kind == LineKind::Choice ? "choice"
                                                            : (line->opened ? "+" : "-");
        out.push_back(std::string(2 * depth, ' ') + kind + ":" + line->label);
    }
    return out;
}

class PanelTest : public edt::EditorTest {};

// The backup keeps the text byte for byte, comment and layout included, so it is compared with the
// raw string the fixture wrote. Files are listed in the order they are reached: the room first,
// then the resource that rock0 names.
TEST_F(PanelTest, OpeningBacksUpEachFileAndShowsOnlyTheRootPanel) {
    Open();
    EXPECT_TRUE(engine.editorOpen);
    EXPECT_EQ(edt::ReadFile(folder / "Rooms/Room1.xml.orig"), edt::kRoomXml);
    EXPECT_EQ(edt::ReadFile(folder / "Archetypes/Rock.xml.orig"), edt::kRockXml);
    EXPECT_EQ(editor.OpenedFiles(),
              (std::vector<std::string>{"Rooms/Room1.xml", "Archetypes/Rock.xml"}));
    // Room, Properties, Objects, rock0, the resource file's rock, tree: the whole file at once.
    EXPECT_EQ(editor.Panels().size(), 6u);
    EditorPanel* root = editor.RootPanel();
    EXPECT_EQ(editor.Ui().BarNames(), std::vector<std::string>{root->barName});
    const BarSpec* bar = editor.Ui().FindBar(root->barName);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->label, "Room");
    // Black has the highest opacity that the Alpha test checks, hence 204 on the next line.
    EXPECT_EQ(bar->red + bar->green + bar->blue, 0);
    EXPECT_EQ(bar->alpha, 204);
    EXPECT_EQ(Outline(*bar),
              (std::vector<std::string>{"button:Properties", "button:Objects",
                                        "button:Load Next Room", "button:Load Prev Room"}));
    // Four lines of 15 plus 60 give 120, well under the cap of 540 for a window 720 high.
    EXPECT_EQ(bar->height, 15 * 4 + 60);
}

TEST_F(PanelTest, AnObjectPanelShowsItsResourceItsAttributesThenClosedComponentGroups) {
    Open();
    EditorPanel* rock = Panel("rock0");  // resource comes before name: the name is used
    ASSERT_NE(rock, nullptr);
    rock->Build(10, 20, 30, -1, -1);
    const BarSpec* bar = editor.Ui().FindBar(rock->barName);
    ASSERT_NE(bar, nullptr);
    // Members of closed groups are part of this list too. A group's mark tells whether it is open,
    // while its lines stay in the outline either way.
    EXPECT_EQ(Outline(*bar), (std::vector<std::string>{
                                 "button:[x]",
                                 "button:Select Object",
                                 "button:Open Resource",
                                 "text:resource",
                                 "text:name",
                                 "text:x",
                                 "-:Spacial",
                                 "  -:position",
                                 "    text:x",
                                 "    text:y",
                                 "  -:scale",
                                 "    text:x",
                                 "    text:y",
                                 "  text:rotation",
                                 "-:Visual",
                                 "  text:alpha",
                                 "choice:Select Component",
                                 "button:Add New Component",
                                 "button:Delete Object",
                             }));
    // The 19 lines include the members of closed groups, so opening a group needs no new height:
    // 15 * 19 + 60 = 345.
    EXPECT_EQ(bar->height, 15 * 19 + 60);
    // A line's id is the bar name plus a suffix. The close button has its own suffix and Select
    // Object takes no v number, so v1 is Open Resource, v2 the resource field and v3 the name
    // field. Other tests here press lines by these ids.
    EXPECT_EQ(bar->lines[0].id, rock->barName + "close");
    EXPECT_EQ(bar->lines[2].id, rock->barName + "v1");
    EXPECT_EQ(bar->FindLine(rock->barName + "v2")->text(), "Archetypes/Rock.xml");
    // The Spacial's values are found for the write-back after a drag.
    EXPECT_EQ(Orvane::ValueText(rock->spacial.positionX), "10");
    EXPECT_EQ(Orvane::ValueText(rock->spacial.positionY), "20");
    EXPECT_EQ(Orvane::ValueText(rock->spacial.scaleY), "1");
    EXPECT_EQ(Orvane::ValueText(rock->spacial.rotation), "0");
    EXPECT_TRUE(rock->hasSpacial);

    // The tree has a Visual but no Spacial, so there is no value to write a drag back to and the
    // pointers stay null.
    EditorPanel* tree = Panel("tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->hasSpacial);
    EXPECT_EQ(tree->spacial.positionX, nullptr);
}

// Height is 15 per line plus 60, up to three quarters of the window height: 32 lines reach 540
// exactly and 31 give 525. The opacity samples lie on a straight line from 204 at a colour sum of
// 0 to 51 at 765. A sum of 384 gives 204 - 153 * 384 / 765 = 127.2, cut to 127.
TEST_F(PanelTest, HeightAndOpacityOfABar) {
    EXPECT_EQ(EditorPanel::Height(60, 720), 540);  // 960 capped at three quarters
    EXPECT_EQ(EditorPanel::Height(2, 720), 90);
    EXPECT_EQ(EditorPanel::Height(32, 720), 540);
    EXPECT_EQ(EditorPanel::Height(31, 720), 525);
    EXPECT_EQ(EditorPanel::Alpha(0, 0, 0), 204);
    EXPECT_EQ(EditorPanel::Alpha(255, 255, 255), 51);
    EXPECT_EQ(EditorPanel::Alpha(128, 128, 128), 127);
}

TEST_F(PanelTest, FilesThatCannotBeReadAreReportedOnceAndNeitherOpenedNorSaved) {
    // Four cases in one room: a missing file named twice, a file with mismatched tags, and an
    // empty resource name.
    edt::WriteFile(folder / "Rooms/Room1.xml", R"(<Room><Objects>
        <Object resource="Archetypes/None.xml" name="a"/>
        <Object resource="Archetypes/None.xml" name="b"/>
        <Object resource="Archetypes/Bad.xml" name="c"/>
        <Object resource="" name="d"/>
    </Objects></Room>)");
    edt::WriteFile(folder / "Archetypes/Bad.xml", "<Object name='bad'><Component></Object>");
    // The capture has to start before Open, since the messages are written while the files are
    // being loaded.
    testing::internal::CaptureStderr();
    Open();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string missing = (folder / "Archetypes/None.xml").string();
    EXPECT_NE(err.find(missing + " cannot be read"), std::string::npos) << err;
    // The first and the last match are at the same place when there is one match. With no match
    // both would be npos and also equal, which the check above rules out.
    EXPECT_EQ(err.find(missing), err.rfind(missing)) << "reported once: " << err;
    EXPECT_NE(err.find("Archetypes/Bad.xml: not well-formed XML"), std::string::npos) << err;
    EXPECT_EQ(editor.OpenedFiles(), std::vector<std::string>{"Rooms/Room1.xml"});
    // The panels exist although their resource could not be loaded; they just lack the button that
    // would lead to it.
    for (const char* name : {"a", "c", "d"}) {
        EditorPanel* panel = Panel(name);
        ASSERT_NE(panel, nullptr);
        for (const auto& entry : panel->entries)
            EXPECT_NE(entry->label, "Open Resource") << name;
    }
    // Saving succeeds because the failed files are not among the opened ones. It neither creates
    // the missing file nor touches the malformed one.
    EXPECT_TRUE(editor.Save());
    EXPECT_FALSE(std::filesystem::exists(folder / "Archetypes/None.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Archetypes/Bad.xml.orig"));
    EXPECT_EQ(edt::ReadFile(folder / "Archetypes/Bad.xml"),
              "<Object name='bad'><Component></Object>");
}

TEST_F(PanelTest, ARoomFileThatCannotBeReadKeepsTheEditorClosed) {
    struct Case {
        const char* text;  // null: no file
        const char* says;
    } cases[] = {{nullptr, "cannot be read"}, {"<Room><Objects></Room>", "not well-formed"}};
    for (const Case& c : cases) {
        // Both files go before each case, so the null case really has no room file and a backup
        // found afterwards could only come from this Open. Removing a file that does not exist is
        // not an error.
        std::filesystem::remove(folder / "Rooms/Room1.xml");
        std::filesystem::remove(folder / "Rooms/Room1.xml.orig");
        if (c.text) edt::WriteFile(folder / "Rooms/Room1.xml", c.text);
        testing::internal::CaptureStderr();
        // Calls the editor directly, because the fixture's Open asserts that the editor did open.
        editor.Open();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(editor.IsOpen());
        EXPECT_FALSE(engine.editorOpen);
        EXPECT_FALSE(editor.Ui().Running());
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("the editor stays closed"), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(folder / "Rooms/Room1.xml.orig"));
        EXPECT_TRUE(editor.Save());  // nothing to save
    }
}

// Rock names Pebble and Pebble names Rock, so loading has to recognise a file it already opened or
// it would never end.
TEST_F(PanelTest, ResourceFilesThatNameEachOtherAreOpenedOnce) {
    edt::WriteFile(folder / "Archetypes/Rock.xml",
                   R"(<Object name="rock" resource="Archetypes/Pebble.xml"/>)");
    edt::WriteFile(folder / "Archetypes/Pebble.xml",
                   R"(<Object name="pebble" resource="Archetypes/Rock.xml">)"
                   R"(<Component type="Visual"/></Object>)");
    Open();
    EXPECT_EQ(editor.OpenedFiles(),
              (std::vector<std::string>{"Rooms/Room1.xml", "Archetypes/Rock.xml",
                                        "Archetypes/Pebble.xml"}));
    EditorPanel* pebble = Panel("pebble");
    ASSERT_NE(pebble, nullptr);
    ASSERT_FALSE(pebble->entries.empty());
    // The link back leads to the panel Rock.xml already has, not to a second copy of it.
    EXPECT_EQ(pebble->entries[0]->childPanel, Panel("rock"));
}

TEST_F(PanelTest, ASecondOpeningBacksUpTheFileAsLastSaved) {
    Open();
    EditorPanel* rock = Panel("rock0");
    Press(rock, rock->barName + "v3", 0, "rock, the first");  // the name attribute
    ASSERT_TRUE(editor.Save());
    editor.Close();
    const std::string saved = RoomFile();
    EXPECT_NE(saved.find("name=\"rock, the first\""), std::string::npos) << saved;
    // Saving and closing leave the first backup alone; it is replaced at the next opening.
    EXPECT_EQ(edt::ReadFile(folder / "Rooms/Room1.xml.orig"), edt::kRoomXml);
    Open();
    EXPECT_EQ(edt::ReadFile(folder / "Rooms/Room1.xml.orig"), saved);
}

TEST_F(PanelTest, AClosedBarReopensInANewColourWhileARebuildKeepsColourAndPlace) {
    // Fixed seeds make colours drawn with std::rand repeat from run to run, so the comparison of
    // two colours below does not depend on luck.
    std::srand(7);
    Open();
    EditorPanel* root = editor.RootPanel();
    EditorPanel* objects = Panel("Objects");
    Press(root, root->entries[1]->name);  // the "Objects" button
    ASSERT_TRUE(objects->Shown());
    for (int c : {objects->red, objects->green, objects->blue}) {
        EXPECT_GE(c, 128);
        EXPECT_LE(c, 255);
    }
    const BarSpec* bar = editor.Ui().FindBar(objects->barName);
    EXPECT_EQ(bar->alpha, EditorPanel::Alpha(objects->red, objects->green, objects->blue));
    EXPECT_EQ(bar->x, -1);  // the layer's default place
    // The layer gives the bar its actual place during a frame, so BarPosition is asked after one
    // has run.
    editor.Ui().Frame();
    int x = 0, y = 0;
    ASSERT_TRUE(editor.Ui().BarPosition(objects->barName, x, y));

    // Closing stores the bar's place in the panel, which held no such place while the bar was
    // built with -1.
    Press(objects, objects->barName + "close");
    EXPECT_FALSE(objects->Shown());
    EXPECT_EQ(objects->x, x);
    EXPECT_EQ(objects->y, y);
    const int red = objects->red, green = objects->green, blue = objects->blue;

    std::srand(99);
    Press(root, root->entries[1]->name);
    EXPECT_TRUE(red != objects->red || green != objects->green || blue != objects->blue);
    // Reopening by the button asks for the default place again, even though the panel remembers
    // the old one.
    EXPECT_EQ(editor.Ui().FindBar(objects->barName)->x, -1);

    // From here the bar has a known place, 30, 40, so that the rebuild has something definite to
    // keep.
    objects->CloseBar();
    objects->Build(objects->red, objects->green, objects->blue, 30, 40);
    const int kept[] = {objects->red, objects->green, objects->blue};
    objects->Rebuild("Objects again");
    // The bar is looked up again after the rebuild rather than read through the earlier pointer.
    bar = editor.Ui().FindBar(objects->barName);
    EXPECT_EQ(bar->label, "Objects again");
    EXPECT_EQ(bar->x, 30);
    EXPECT_EQ(bar->y, 40);
    EXPECT_EQ(bar->red, kept[0]);
    EXPECT_EQ(bar->green, kept[1]);
    EXPECT_EQ(bar->blue, kept[2]);
}

// The window is 1280 x 720 and each axis is judged by itself: x = 2000 becomes 0 while y = 10
// stays, then y = 900 becomes 0 while x = 10 stays.
TEST_F(PanelTest, APlaceOutsideTheWindowIsForgottenOnClose) {
    Open();
    EditorPanel* objects = Panel("Objects");
    objects->Build(200, 200, 200, 2000, 10);
    objects->CloseBar();
    EXPECT_EQ(objects->x, 0);
    EXPECT_EQ(objects->y, 10);
    objects->Build(200, 200, 200, 10, 900);
    objects->CloseBar();
    EXPECT_EQ(objects->x, 10);
    EXPECT_EQ(objects->y, 0);
}

TEST_F(PanelTest, TheObjectsPanelListsTheCataloguesAndTheRoomPanelItsButtons) {
    // A catalogue is a plain run of elements without a common root. The art asset catalogue is
    // left out on purpose: the editor reports it, still opens, and offers a list with nothing but
    // NULL.
    edt::WriteFile(folder / "ARCHETYPES.xml",
                   R"(<Object name="rock, big"/><Object name="shrub"/>)");
    edt::WriteFile(folder / "COMPONENTS.xml", R"(<Component type="Visual"/>)");
    testing::internal::CaptureStderr();
    Open();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ARTASSETARCHETYPES.xml cannot be read"), std::string::npos) << err;
    EditorPanel* objects = Panel("Objects");
    objects->Build(256, 256, 256, -1, -1);
    const BarSpec* bar = editor.Ui().FindBar(objects->barName);
    EXPECT_EQ(Outline(*bar),
              (std::vector<std::string>{"button:[x]", "button:rock0", "button:tree",
                                        "choice:Select Resource", "button:Add Game Object",
                                        "choice:Select Asset Type", "button:Add Art Asset"}));
    // NULL takes index 0, so the first catalogue entry is choice 1. The comma in "rock, big"
    // belongs to the name and does not split it.
    EXPECT_EQ(bar->FindLine(objects->barName + "append")->choices,
              (std::vector<std::string>{"NULL", "rock, big", "shrub"}));
    EXPECT_EQ(bar->FindLine(objects->barName + "appendArt")->choices,
              std::vector<std::string>{"NULL"});
    // Choice 2 is "shrub". The panel and its line both take the index, while another panel's
    // choice stays at 0.
    Press(objects, objects->barName + "append", 2);
    EXPECT_EQ(objects->chosenEntry, 2);
    EXPECT_EQ(bar->FindLine(objects->barName + "append")->chosen(), 2);
    EXPECT_EQ(Panel("rock0")->chosenEntry, 0);
}

// A Property that holds further Property elements becomes a closed group, and one that holds text
// becomes a field. This room has no Objects element and opens all the same.
TEST_F(PanelTest, PropertiesArePlainFieldsAndNestedProperties) {
    edt::WriteFile(folder / "Rooms/Room1.xml", R"(<Room><Properties>
        <Property key="nextRoom"><Property key="x">5</Property><Property key="y">6</Property></Property>
        <Property key="cameraScale">1.5</Property>
    </Properties></Room>)");
    Open();
    EditorPanel* properties = Panel("Properties");
    ASSERT_NE(properties, nullptr);
    properties->Build(256, 256, 256, -1, -1);
    const BarSpec* bar = editor.Ui().FindBar(properties->barName);
    EXPECT_EQ(Outline(*bar), (std::vector<std::string>{"button:[x]", "-:nextRoom", "  text:x",
                                                       "  text:y", "text:cameraScale"}));
    // The last property is also the last line, as this panel adds no buttons after its fields.
    EXPECT_EQ(bar->lines.back().text(), "1.5");
}

}  // namespace
