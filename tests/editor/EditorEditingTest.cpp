// Editing with the editor open: the mouse, selection, the panel commands, the requests between
// frames, and saving.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "../core/FileSizeLimit.h"
#include "EditorFixture.h"
#include "core/XmlProperties.h"
#include "editor/EditorMouse.h"

namespace {

using Orvane::DragKind;
using Orvane::EditorPanel;

// The key codes are those of the lower-case letters: s scales, r rotates, and q with a click
// selects.
constexpr int kS = 115, kR = 114, kQ = 113;

// Sets the scale to 1 so that a box is drawn at its own size. The fields not named here keep their
// defaults.
SpacialTransform Box(float x, float y, float w, float h) {
    SpacialTransform t;
    t.x = x, t.y = y, t.w = w, t.h = h;
    t.scaleX = t.scaleY = 1;
    return t;
}

TEST(EditorMouse, DraggingMovesScalesOrRotatesTheObject) {
    // dx and dy are mouse pixels, and the last row of fields is the transform expected afterwards.
    // A move is multiplied by the camera's scale: 10 pixels at scale 2 give 20. Scaling divides by
    // the object's size: 10 of 100 wide gives 1.1, and 5 down of 50 high gives 0.9, so dragging
    // down shrinks. With the right button held as well, a move follows the panning camera and
    // turns negative, and a scale does nothing. When both keys are held, s wins over r.
    struct Case {
        const char* what;
        int dx, dy;
        bool s, r, right;
        float cameraScale;
        DragKind kind;
        float x, y, scaleX, scaleY, rotation;
    } cases[] = {
        {"move at scale 2", 10, 0, false, false, false, 2, DragKind::Move, 20, 0, 1, 1, 0},
        {"move up", 0, -5, false, false, false, 1, DragKind::Move, 0, -5, 1, 1, 0},
        {"move while panning", 10, 4, false, false, true, 2, DragKind::Move, -20, -8, 1, 1, 0},
        {"scale right", 10, 0, true, false, false, 1, DragKind::Scale, 0, 0, 1.1f, 1, 0},
        {"scale down", 0, 5, true, false, false, 1, DragKind::Scale, 0, 0, 1, 0.9f, 0},
        {"scale while panning", 10, 5, true, false, true, 1, DragKind::Scale, 0, 0, 1, 1, 0},
        {"rotate", 3, 20, false, true, false, 1, DragKind::Rotate, 0, 0, 1, 1, 5},
        {"s before r", 3, 20, true, true, false, 1, DragKind::Scale, 0, 0, 1.03f, 0.6f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpacialTransform t = Box(0, 0, 100, 50);
        EXPECT_EQ(
            Orvane::DragObject(t, c.dx, c.dy, c.s, c.r, c.right, c.cameraScale, c.cameraScale),
            c.kind);
        EXPECT_FLOAT_EQ(t.x, c.x);
        EXPECT_FLOAT_EQ(t.y, c.y);
        EXPECT_FLOAT_EQ(t.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(t.scaleY, c.scaleY);
        EXPECT_FLOAT_EQ(t.rotation, c.rotation);
    }
    SpacialTransform flat = Box(0, 0, 0, 0);  // nothing to scale by
    // A width or height of 0 cannot be divided by, so the drag still counts as a scale but leaves
    // the values alone.
    EXPECT_EQ(Orvane::DragObject(flat, 10, 10, true, false, false, 1, 1), DragKind::Scale);
    EXPECT_FLOAT_EQ(flat.scaleX, 1);
}

TEST(EditorMouse, TheCameraPansAtItsScaleAndNeverZoomsBelowATenth) {
    SpacialTransform camera = Box(100, 100, 1280, 720);
    camera.scaleX = camera.scaleY = 2;
    // The view follows the hand, so the camera moves against the mouse: x is 100 - 10 * 2 = 80 and
    // y is 100 + 5 * 2 = 110.
    Orvane::PanOrZoomCamera(camera, 10, -5, false, 1280);
    EXPECT_FLOAT_EQ(camera.x, 80);
    EXPECT_FLOAT_EQ(camera.y, 110);
    // Zooming adds the movement as a share of the width, 64 / 1280 = 0.05, to both scales. The
    // next call would take the scale far below zero, and it stops at 0.1.
    Orvane::PanOrZoomCamera(camera, 64, 0, true, 1280);
    EXPECT_FLOAT_EQ(camera.scaleX, 2.05f);
    EXPECT_FLOAT_EQ(camera.scaleY, 2.05f);
    Orvane::PanOrZoomCamera(camera, 0, 5000, true, 1280);
    EXPECT_FLOAT_EQ(camera.scaleX, 0.1f);
    EXPECT_FLOAT_EQ(camera.scaleY, 0.1f);
    Orvane::PanOrZoomCamera(camera, 0, 5000, true, 0);  // no width: no zoom
    EXPECT_FLOAT_EQ(camera.scaleX, 0.1f);
}

// Adds the two gestures that the cases below share: a drag with the left button and the select
// button of a panel.
class EditingTest : public edt::EditorTest {
protected:
    // Presses at (x, y), moves to (x + dx, y + dy) and releases, with the left button.
    void Drag(int x, int y, int dx, int dy) {
        // Press, motion and release are all queued before a single frame runs, so the editor meets
        // a whole drag at once and has to act on it in that order.
        events.MouseButton(1, true, x, y);
        events.MouseMotion(x + dx, y + dy);
        events.MouseButton(1, false, x + dx, y + dy);
        Frame();
    }
    // The button works as a switch: pressing it for the object already selected drops the
    // selection.
    void Select(const std::string& name) { Press(Panel(name), Panel(name)->barName + "select"); }
};

TEST_F(EditingTest, ReleasingAfterADragWritesThePositionRelativeToTheRoom) {
    // The room does not start at zero, so the position in the file differs from the one in the
    // world by this origin.
    rooms.rooms[0].properties.originX = 1000;
    rooms.rooms[0].properties.originY = 500;
    AddCamera(0, 0, 2);
    Spacial* rock = AddLive("rock0", 2224.5678f, 520);
    Open();
    Select("rock0");
    EXPECT_TRUE(rock->editorSelected);
    EXPECT_EQ(rock->highlightPhase, 1);
    Drag(300, 300, 10, 0);
    EXPECT_FLOAT_EQ(rock->committed.x, 2244.5678f);  // 10 pixels at camera scale 2
    const Orvane::SpacialElements& xml = Panel("rock0")->spacial;
    // The world position 2244.5678 less the origin 1000 is 1244.5678, written with six significant
    // digits. The y is 520 - 500 = 20.
    EXPECT_EQ(Orvane::ValueText(xml.positionX), "1244.57");
    EXPECT_EQ(Orvane::ValueText(xml.positionY), "20");
    EXPECT_EQ(Orvane::ValueText(xml.scaleX), "1");  // a move leaves the scale
    // Dragging with the left button moves the object and must leave the camera where it was.
    EXPECT_EQ(editor.cameraX, 0);
}

TEST_F(EditingTest, ScaleAndRotationAreWrittenOnlyAfterTheyChanged) {
    AddCamera(0, 0, 1);
    Spacial* rock = AddLive("rock0", 10, 20, 0, 100, 50);
    Open();
    Select("rock0");
    events.KeyDown(kS);
    Drag(300, 300, 10, 0);
    events.KeyUp(kS);
    // The reference is kept over the following drags, so each check sees the same elements as they
    // change.
    const Orvane::SpacialElements& xml = Panel("rock0")->spacial;
    EXPECT_EQ(Orvane::ValueText(xml.scaleX), "1.1");
    EXPECT_EQ(Orvane::ValueText(xml.scaleY), "1");
    // The flag is cleared by the write. If it stayed set, the plain move below would write the
    // scale of 5 that the editor did not cause.
    EXPECT_FALSE(editor.scaleChanged);
    rock->committed.scaleX = 5;  // not the editor's doing: a plain move does not write it
    Drag(300, 300, 1, 0);
    EXPECT_EQ(Orvane::ValueText(xml.scaleX), "1.1");
    EXPECT_EQ(Orvane::ValueText(xml.positionX), "11");
    events.KeyDown(kR);
    // The turn is 5 for this drag as for the shorter one in the table above. The position written
    // before stays at 11, since a turn moves nothing.
    Drag(300, 300, 2, 30);
    events.KeyUp(kR);
    Frame();
    EXPECT_EQ(Orvane::ValueText(xml.rotation), "5");
    EXPECT_EQ(Orvane::ValueText(xml.positionX), "11");
}

TEST_F(EditingTest, TheRightButtonPansAndWithSZooms) {
    Spacial* camera = AddCamera(100, 100, 1);
    Open();
    events.MouseButton(3, true, 500, 500);
    // Ten to the right and ten up from the press takes the camera from 100 to 90 in x and to 110
    // in y.
    events.MouseMotion(510, 490);
    Frame();
    EXPECT_FLOAT_EQ(camera->committed.x, 90);
    EXPECT_FLOAT_EQ(camera->committed.y, 110);
    EXPECT_FLOAT_EQ(editor.cameraX, 90);
    events.KeyDown(kS);
    // With s held the same button zooms: 128 of the window's 1280 pixels adds 0.1 to the scale.
    // The camera's x stays at 90, so a zoom is not a pan as well.
    events.MouseMotion(510 + 128, 490);
    events.MouseButton(3, false, 638, 490);
    events.MouseMotion(900, 490);  // released: no zoom
    Frame();
    EXPECT_FLOAT_EQ(camera->committed.scaleX, 1.1f);
    EXPECT_FLOAT_EQ(camera->committed.x, 90);
}

TEST_F(EditingTest, AGlobalSpacialIsWrittenWhereItStands) {
    rooms.rooms[0].properties.originX = 1000;
    Spacial* rock = AddLive("rock0", 50, 20);
    // A global Spacial does not belong to the room's coordinates, so the origin of 1000 is not
    // subtracted: 50 + 7 is written as 57.
    rock->global = true;
    Open();
    Select("rock0");
    Drag(300, 300, 7, 0);
    EXPECT_EQ(Orvane::ValueText(Panel("rock0")->spacial.positionX), "57");
}

TEST_F(EditingTest, MissingSpacialValuesAreAddedToTheObject) {
    rooms.rooms[0].properties.originX = 100;
    // The room file gives this object no Spacial, so the editor has to create the component, its
    // groups and their values before it can write into them.
    AddLive("tree", 130, 40, 0, 10, 10);
    Open();
    editor.SelectObject("tree");
    ASSERT_NE(editor.SelectedSpacial(), nullptr);
    events.KeyDown(kS);
    // One pixel on an object 10 wide is a tenth, which gives the scale of 1.1. The second drag
    // gives the position 130 + 5 - 100 = 35.
    Drag(300, 300, 1, 0);
    events.KeyUp(kS);
    Drag(300, 300, 5, 0);
    ASSERT_TRUE(editor.Save());
    const std::string saved = RoomFile();
    // The position stands before the scale although the scale was dragged first, and the new
    // Spacial goes ahead of the object's Visual.
    const std::string expected =
        "        <Object name=\"tree\">\n"
        "            <Component type=\"Spacial\">\n"
        "                <Property key=\"position\">\n"
        "                    <Property key=\"x\">35</Property>\n"
        "                    <Property key=\"y\">40</Property>\n"
        "                </Property>\n"
        "                <Property key=\"scale\">\n"
        "                    <Property key=\"x\">1.1</Property>\n"
        "                    <Property key=\"y\">1</Property>\n"
        "                </Property>\n"
        "            </Component>\n"
        "            <Component type=\"Visual\">\n";
    EXPECT_NE(saved.find(expected), std::string::npos) << saved;
}

TEST_F(EditingTest, SelectingTwiceDropsTheSelection) {
    Spacial* rock = AddLive("rock0");
    Open();
    Select("rock0");
    EXPECT_EQ(editor.SelectedId(), rock->owner->id);
    Select("rock0");
    // An id of 0 means that nothing is selected.
    EXPECT_EQ(editor.SelectedId(), 0);
    EXPECT_FALSE(rock->editorSelected);
    editor.SelectObject("rock0");
    EXPECT_EQ(editor.SelectedSpacial(), rock);
    editor.SelectObject("rock0");
    EXPECT_EQ(editor.SelectedSpacial(), nullptr);
}

TEST_F(EditingTest, AnObjectBehindTheSelectedOneDoesNotTakeTheSelection) {
    // A smaller z is nearer the viewer: the rock at 1 lies in front of the tree at 2.
    Spacial* rock = AddLive("rock0", 0, 0, 1);
    Spacial* tree = AddLive("tree", 0, 0, 2);
    Open();
    editor.SelectObject("rock0");
    editor.SelectObject("tree");  // further back
    EXPECT_EQ(editor.SelectedSpacial(), rock);
    // With equal z the newly named object wins, and the old one must lose its mark, so that only
    // one object is shown as selected.
    tree->committed.z = 1;  // level with it: taken
    editor.SelectObject("tree");
    EXPECT_EQ(editor.SelectedSpacial(), tree);
    EXPECT_FALSE(rock->editorSelected);
    EXPECT_TRUE(tree->editorSelected);
}

TEST_F(EditingTest, TheCameraIsSelectedOnlyWhenForced) {
    // The room file has to place the camera, as an object that the room does not place cannot be
    // selected at all.
    edt::WriteFile(folder / "Rooms/Room1.xml",
                   R"(<Room><Objects><Object name="camera"><Component type="Spacial"/></Object>)"
                   R"(</Objects></Room>)");
    Spacial* camera = AddCamera(0, 0, 1);
    Open();
    editor.SelectObject("camera");
    EXPECT_EQ(editor.SelectedSpacial(), nullptr);
    editor.SelectObject("camera", true);
    EXPECT_EQ(editor.SelectedSpacial(), camera);
    // An empty or unknown name changes nothing, even when forced: the selection stays and is not
    // dropped.
    editor.SelectObject("", true);
    editor.SelectObject("nobody", true);
    EXPECT_EQ(editor.SelectedSpacial(), camera);
}

TEST_F(EditingTest, AQClickOnAnObjectSelectsIt) {
    // The room's object and its archetype are both called "rock": one click, one selection.
    edt::WriteFile(folder / "Rooms/Room1.xml",
                   R"(<Room><Objects><Object resource="Archetypes/Rock.xml" name="rock">)"
                   R"(<Component type="Spacial"/></Object></Objects></Room>)");
    // With the camera at the middle of a 1280 by 720 view and a scale of 1, window pixels equal
    // world positions. The click at (650, 320) then falls inside the rock, which covers 600 to 700
    // by 300 to 350.
    AddCamera(640, 360, 1);
    Spacial* rock = AddLive("rock", 600, 300, 0, 100, 50);
    Open();
    events.KeyDown(kQ);
    events.MouseButton(1, true, 650, 320);
    events.MouseButton(1, false, 650, 320);
    // The steps of a frame are written out because the pick happens while the object draws, after
    // the update has seen the click. Selecting twice would drop the selection again, so a pick
    // that counted for both the room's object and its archetype would end with nothing selected.
    input.Poll();
    editor.Update();
    rock->Draw();  // the Spacial's pick, in the drawing after the update
    EXPECT_EQ(editor.SelectedSpacial(), rock);
    events.KeyUp(kQ);
    Frame();
    EXPECT_EQ(editor.SelectedSpacial(), rock);
}

TEST_F(EditingTest, TheSelectionIsKeptByIdAndNotPassedToANewObject) {
    Spacial* rock = AddLive("rock0");
    Open();
    Select("rock0");
    const int id = rock->owner->id;
    objects.live.clear();  // the room is gone; ids start again
    // Winds the counter back so that the next object gets the same id as the one that is gone.
    // Comparing ids alone would hand it the selection.
    lastId = id - 1;
    Spacial* other = AddLive("other");
    EXPECT_EQ(other->owner->id, id);
    EXPECT_EQ(editor.SelectedSpacial(), nullptr);
    // With nothing selected a drag has no object to move, so the new one stays at 0.
    Drag(300, 300, 10, 10);
    EXPECT_FLOAT_EQ(other->committed.x, 0);
}

TEST_F(EditingTest, AClickOnAPanelNeverReachesTheGame) {
    Open();
    // The panel has no place on the screen until a UI frame has laid it out, and LineCentre needs
    // that place to say where to click.
    editor.Ui().Frame();  // the root panel is laid out at the top left
    int x = 0, y = 0;
    const std::string root = editor.RootPanel()->barName;
    ASSERT_TRUE(editor.Ui().LineCentre(root, root + "v2", x, y));  // "Objects"
    events.MouseMotion(x, y);
    events.MouseButton(1, true, x, y);
    events.MouseButton(1, false, x, y);
    events.MouseButton(1, true, 900, 600);  // beside the panel: the game's
    input.Poll();
    // Of the two presses and one release, only the press beside the panel comes through to the
    // game's events.
    ASSERT_EQ(input.events.size(), 1u);
    EXPECT_EQ(input.events[0].x, 900);
    editor.Update();
    EXPECT_TRUE(editor.leftHeld);
    // The UI notes the click in its own frames, and the command is held until the editor's update
    // inside Frame.
    editor.Ui().Frame();
    editor.Ui().Frame();
    Frame();  // the click is carried out at the editor's next update
    EXPECT_TRUE(Panel("Objects")->Shown());
}

// Objects placed from one archetype file the way the rooms place the light beam: without a
// name of their own, the archetype giving the name and the height, the room the x.
const char* const kBeamRoom = R"(<Room>
    <Objects>
        <Object resource="Archetypes/Beam.xml">
            <Component type="Spacial">
                <Property key="position">
                    <Property key="x">480</Property>
                </Property>
            </Component>
        </Object>
        <Object resource="Archetypes/Beam.xml">
            <Component type="Spacial">
                <Property key="position">
                    <Property key="x">980</Property>
                </Property>
            </Component>
        </Object>
        <Object resource="Archetypes/Beam.xml"/>
    </Objects>
</Room>
)";

// Gives y and z but no x, as each room object brings its own. The indentation matches what the
// editor prints, because later cases compare this file byte for byte after a save.
const char* const kBeamXml = R"(<Object name="beam">
    <Component type="Spacial">
        <Property key="position">
            <Property key="y">-60</Property>
            <Property key="z">45</Property>
        </Property>
    </Component>
</Object>
)";

// Three live objects that share one name and one archetype file. Only the order of the elements in
// the room, and the ids, can tell them apart.
class PlacedTest : public EditingTest {
protected:
    void SetUp() override {
        // The base setup comes first because it prepares the folder, and the two files written
        // after it take the place of the ones it made.
        EditingTest::SetUp();
        edt::WriteFile(folder / "Rooms/Room1.xml", kBeamRoom);
        edt::WriteFile(folder / "Archetypes/Beam.xml", kBeamXml);
        AddCamera(640, 360, 1);
        // In the window as the camera shows it: world and window pixels agree.
        beams[0] = AddLive("beam", 100, 100, 45, 100, 50);
        // The live beams are made in the order of the room's elements, so index n means the same
        // object in both. They stand 400 apart and are 100 wide, so a click hits just one.
        beams[1] = AddLive("beam", 500, 100, 45, 100, 50);
        beams[2] = AddLive("beam", 900, 100, 45, 100, 50);
    }

    // Holds q and clicks the beam, as the user selects it in the room; the button comes up
    // a frame later.
    void QClick(Spacial* beam) {
        // Ten pixels in from the top left corner, which is inside the beam's 100 by 50 box.
        const int x = static_cast<int>(beam->committed.x) + 10;
        const int y = static_cast<int>(beam->committed.y) + 10;
        events.KeyDown(kQ);
        events.MouseButton(1, true, x, y);
        input.Poll();
        editor.Update();
        // Each beam draws, so each has the chance to take the click, and only the one under the
        // mouse may do so.
        for (Spacial* each : beams)
            each->Draw();  // the Spacials' picks, in the drawing after the update
        events.MouseButton(1, false, x, y);
        events.KeyUp(kQ);
        Frame();
    }

    // The panel of the n-th object element of the room.
    EditorPanel* RoomPanel(int n) {
        // The panel is found by comparing element pointers, since all three objects are shown
        // under the name "beam". The index must be within the room's elements.
        Orvane::XmlNode* objects = editor.Document(0)->first_node("Room")->first_node("Objects");
        Orvane::XmlNode* element = Orvane::FirstElement(objects);
        for (int i = 0; i < n; ++i)
            element = Orvane::NextElement(element);
        for (const auto& panel : editor.Panels())
            if (panel->element == element) return panel.get();
        return nullptr;
    }

    // The text of a Spacial value of the n-th object of the saved room ("-" when it has none).
    std::string Saved(int n, const char* group, const char* axis) {
        Orvane::EditableXml room;
        // Reads the saved text afresh, so the result shows what reached the disk and not what the
        // editor still holds in memory.
        if (!room.Parse(RoomFile(), "room")) return "unreadable";
        Orvane::XmlNode* element = Orvane::FirstElement(room.FirstElement()->first_node("Objects"));
        for (int i = 0; i < n; ++i)
            element = Orvane::NextElement(element);
        // Goes down one label at a time, and a missing step ends in "-". A null group looks for
        // the value directly under the Spacial, which is where the rotation lies.
        Orvane::XmlNode* value = Orvane::ChildLabelled(element, "Spacial");
        if (value && group) value = Orvane::ChildLabelled(value, group);
        if (value) value = Orvane::ChildLabelled(value, axis);
        return value ? Orvane::ValueText(value) : "-";
    }

    Spacial* beams[3] = {};
};

// A drag wrote into the element of the panel the object was found by, which for an object
// named by its archetype is the archetype file's: every room that uses it changed.
TEST_F(PlacedTest, AMoveScaleOrTurnChangesOnlyTheObjectsElementInTheRoom) {
    enum Way { QClickIt, ItsRoomPanel, TheArchetypesPanel };
    // The expected texts are those of the dragged object in the saved room. "-" means that the
    // value must not be in the file, except for positionX, where it means that the x placed by the
    // room is unchanged.
    struct Case {
        const char* what;
        int beam;  // the archetype's panel selects the first of its name
        Way way;
        int key;  // 0, s or r held while dragging
        const char *positionX, *positionY, *scaleX, *rotation;
    } cases[] = {
        {"q-click the second, move", 1, QClickIt, 0, "510", "105", "-", "-"},
        {"q-click the third, which has no Spacial in the room, move", 2, QClickIt, 0, "910", "105",
         "-", "-"},
        {"q-click the third, turn", 2, QClickIt, kR, "-", "-", "-", "5"},
        {"its room panel, scale", 1, ItsRoomPanel, kS, "-", "-", "1.1", "-"},
        {"its room panel, move", 0, ItsRoomPanel, 0, "110", "105", "-", "-"},
        {"the archetype's panel, turn", 0, TheArchetypesPanel, kR, "-", "-", "-", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the untouched room file. The live beams last through the loop, so
        // their scale and rotation are reset here and the rest is put back at the end of the
        // round.
        edt::WriteFile(folder / "Rooms/Room1.xml", kBeamRoom);
        for (Spacial* beam : beams)
            beam->committed.scaleX = beam->committed.scaleY = 1, beam->committed.rotation = 0;
        Open();
        if (c.way == QClickIt) QClick(beams[c.beam]);
        if (c.way == ItsRoomPanel) Press(RoomPanel(c.beam), RoomPanel(c.beam)->barName + "select");
        if (c.way == TheArchetypesPanel) Press(Panel("beam"), Panel("beam")->barName + "select");
        EXPECT_EQ(editor.SelectedSpacial(), beams[c.beam]);
        // Taken after the selection and before the drag, to be restored when the case is done.
        const SpacialTransform before = beams[c.beam]->committed;
        if (c.key) events.KeyDown(c.key);
        // A turn uses the drag that gives 5 degrees of rotation. The other cases go 10 right and 5
        // down: a beam at (500, 100) ends at (510, 105), or its width scale becomes 1 + 10 / 100 =
        // 1.1.
        Drag(300, 300, c.key == kR ? 2 : 10, c.key == kR ? 30 : 5);
        if (c.key) events.KeyUp(c.key);
        Frame();
        ASSERT_TRUE(editor.Save());
        // Closing makes the next round's Open read the rewritten files and build new panels.
        editor.Close();
        // Wherever the selection came from, even the archetype's own panel, the shared file must
        // come out byte for byte the same.
        EXPECT_EQ(edt::ReadFile(folder / "Archetypes/Beam.xml"), kBeamXml);
        const char* const placedX[] = {"480", "980", "-"};
        // The other two objects are checked as well, since all three have the same name and a
        // write to the wrong element would show there.
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            const bool it = n == c.beam;
            EXPECT_EQ(Saved(n, "position", "x"),
                      it && std::string(c.positionX) != "-" ? c.positionX : placedX[n]);
            EXPECT_EQ(Saved(n, "position", "y"), it ? c.positionY : "-");
            EXPECT_EQ(Saved(n, "scale", "x"), it ? c.scaleX : "-");
            EXPECT_EQ(Saved(n, nullptr, "rotation"), it ? c.rotation : "-");
        }
        beams[c.beam]->committed = before;
        beams[c.beam]->editorSelected = false;
    }
}

TEST_F(PlacedTest, APlainQClickSelectsAndWritesNothing) {
    Open();
    // The first save puts the file into the editor's own layout. The text after the click is
    // compared with this one, so a difference in layout alone cannot fail the test.
    ASSERT_TRUE(editor.Save());
    const std::string asRead = RoomFile();
    QClick(beams[0]);
    EXPECT_EQ(editor.SelectedSpacial(), beams[0]);
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(RoomFile(), asRead);
    EXPECT_EQ(edt::ReadFile(folder / "Archetypes/Beam.xml"), kBeamXml);
}

TEST_F(PlacedTest, TheArchetypeChangesThroughItsOwnFieldsOnly) {
    Open();
    EditorPanel* archetype = Panel("beam");
    ASSERT_NE(archetype, nullptr);
    // The Spacial group, its position group, and there the second field.
    const Orvane::EditorPanelEntry* z = archetype->entries.back()->children[0]->children[1].get();
    // The path above goes by position, so the label is checked before anything is typed. A change
    // in the order of the fields then stops the test here and does not edit another value.
    ASSERT_EQ(z->label, "z");
    Press(archetype, z->name, 0, "50");
    ASSERT_TRUE(editor.Save());
    const std::string saved = edt::ReadFile(folder / "Archetypes/Beam.xml");
    EXPECT_NE(saved.find("<Property key=\"z\">50</Property>"), std::string::npos) << saved;
}

// An object the game made, not placed by the room file, has no element there to take a move.
TEST_F(EditingTest, AnObjectTheRoomDoesNotPlaceIsNotSelected) {
    Spacial* rock = AddLive("rock", 300, 300);    // named like the open archetype Rock.xml
    Spacial* spark = AddLive("spark", 300, 300);  // named like nothing in the files
    Open();
    // The two names take different ways to the same answer: "rock" has an open panel, the
    // archetype's, and "spark" has none. Neither has an element in the room file, so both are
    // refused with a message.
    for (const char* name : {"rock", "spark"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        editor.SelectObject(name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(editor.SelectedSpacial(), nullptr);
        EXPECT_NE(err.find(std::string("editor: ") + name + " is not placed by Rooms/Room1.xml"),
                  std::string::npos)
            << err;
    }
    testing::internal::CaptureStderr();
    Select("rock");  // the archetype panel's own button
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(editor.SelectedSpacial(), nullptr);
    // After the refusals a drag must find nothing to move, and the save below must leave the
    // archetype's file unchanged.
    Drag(300, 300, 10, 0);
    EXPECT_FLOAT_EQ(rock->committed.x, 300);
    EXPECT_FLOAT_EQ(spark->committed.x, 300);
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(edt::ReadFile(folder / "Archetypes/Rock.xml"), edt::kRockXml);
}

// Supplies the three lists that the add commands choose from. They are written before a case opens
// the editor.
class CommandTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        edt::WriteFile(folder / "ARCHETYPES.xml",
                       R"(<Object resource="Archetypes/Rock.xml" name="rock">)"
                       R"(<Component type="Spacial"/></Object><Object type="nameless"/>)");
        edt::WriteFile(folder / "ARTASSETARCHETYPES.xml", R"(<Object name="tree"/>)");
        edt::WriteFile(folder / "COMPONENTS.xml",
                       R"(<Component type="Text"><Property key="string">hi</Property>)"
                       R"(</Component>)");
    }
};

TEST_F(CommandTest, AnAddedObjectIsNamedAfterTheLiveOnes) {
    AddLive("rock0");
    AddLive("rock1");
    Open();
    // Starts the search for a free number at the beginning: rock0 and rock1 are live, so the new
    // object becomes rock2 and the counter is left at 3.
    editor.nameCounter = 0;
    EditorPanel* objects = Panel("Objects");
    objects->Build(256, 256, 256, -1, -1);
    // Choosing and adding are two steps: the first sets the choice and the second acts on it.
    // Choice 1 is the rock, as the copied resource below shows.
    Press(objects, objects->barName + "append", 1);
    Press(objects, objects->barName + "add");
    EXPECT_EQ(editor.nameCounter, 3);
    Orvane::XmlNode* added = objects->element->last_node();
    EXPECT_EQ(Orvane::DisplayName(added), "rock2");
    EXPECT_EQ(Orvane::ValueText(Orvane::FindAttribute(added, "resource")), "Archetypes/Rock.xml");
    EXPECT_NE(Panel("rock2"), nullptr);
    EXPECT_EQ(objects->entries.back()->label, "rock2");
    // The panel's new entry, the new panel and the line in the bar must all be there at once,
    // without opening the editor again.
    EXPECT_EQ(objects->entries.back()->childPanel, Panel("rock2"));
    ASSERT_NE(editor.Ui().FindBar(objects->barName), nullptr);
    EXPECT_NE(editor.Ui().FindBar(objects->barName)->FindLine(objects->entries.back()->name),
              nullptr);
    // The game does not know the new element yet, so adding asks for the room to be loaded again
    // and remembers the name to select afterwards.
    EXPECT_TRUE(editor.reloadRequest);
    EXPECT_TRUE(editor.secondPassRequest);
    EXPECT_EQ(editor.reselectName, "rock2");
}

TEST_F(CommandTest, AddedArtAssetNamesAreUniqueToo) {
    AddLive("tree0");
    Open();
    editor.nameCounter = 0;
    EditorPanel* objects = Panel("Objects");
    Press(objects, objects->barName + "appendArt", 1);
    Press(objects, objects->barName + "addArt");
    // A second add with the same choice must give another name. With tree0 live the two become
    // tree1 and tree2, in the order they were added.
    Press(objects, objects->barName + "addArt");
    Orvane::XmlNode* last = objects->element->last_node();
    EXPECT_EQ(Orvane::DisplayName(last), "tree2");
    EXPECT_EQ(Orvane::DisplayName(last->previous_sibling()), "tree1");
}

TEST_F(CommandTest, NothingChosenAddsNothing) {
    Open();
    EditorPanel* objects = Panel("Objects");
    const size_t panels = editor.Panels().size();
    // Pressed without a choice made first, each add button must do nothing: no new panel, no new
    // element and no reload.
    Press(objects, objects->barName + "add");
    Press(objects, objects->barName + "addArt");
    Press(Panel("rock0"), Panel("rock0")->barName + "addComp");
    EXPECT_EQ(editor.Panels().size(), panels);
    EXPECT_FALSE(editor.reloadRequest);
    EXPECT_EQ(Orvane::DisplayName(objects->element->last_node()), "tree");
}

TEST_F(CommandTest, AnAddedComponentIsAFullCopyAtTheEndOfTheObject) {
    Open();
    EditorPanel* rock = Panel("rock0");
    Press(rock, rock->barName + "appComp", 1);
    Press(rock, rock->barName + "addComp");
    // Unlike a new object, a new component does not ask for a reload.
    EXPECT_FALSE(editor.reloadRequest);
    ASSERT_TRUE(editor.Save());
    const std::string saved = RoomFile();
    // The copy comes with its properties and stands last in rock0, right before the closing tag
    // and the next object.
    EXPECT_NE(saved.find("            <Component type=\"Text\">\n"
                         "                <Property key=\"string\">hi</Property>\n"
                         "            </Component>\n"
                         "        </Object>\n"
                         "        <Object name=\"tree\">"),
              std::string::npos)
        << saved;
}

TEST_F(CommandTest, DeletingRemovesOnlyObjectsOfTheRoom) {
    Open();
    EditorPanel* rock = Panel("rock0");
    rock->Build(256, 256, 256, -1, -1);
    Press(rock, rock->barName + "delete");
    // The panel itself lives on after its element is gone, so the pointer must be cleared and the
    // panel hidden. Otherwise a later command could reach the removed node.
    EXPECT_EQ(rock->element, nullptr);
    EXPECT_FALSE(rock->Shown());
    EXPECT_FALSE(rock->deleteAllowed);
    EXPECT_FALSE(rock->hasSpacial);
    EXPECT_TRUE(editor.reloadRequest);
    EXPECT_EQ(editor.reselectName, "Visual");  // the label of the panel's last entry
    EditorPanel* archetype = Panel("rock");    // the resource file's root
    // The root of an archetype file is not an object of the room, so the same button leaves it and
    // its file alone.
    Press(archetype, archetype->barName + "delete");
    EXPECT_NE(archetype->element, nullptr);
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(RoomFile().find("rock0"), std::string::npos);
    EXPECT_EQ(edt::ReadFile(folder / "Archetypes/Rock.xml"), edt::kRockXml);
}

TEST_F(CommandTest, AChangeClosesAndReopensTheEditorOverTheNextFramesThenReselects) {
    Spacial* rock = AddLive("rock0");
    Open();
    editor.Changed();
    editor.reselectName = "rock0";
    // The reload is spread over frames. The first one asks the main loop to close the editor, the
    // second waits, the third asks for it to be opened again, and the fourth selects the object by
    // name.
    Frame();
    EXPECT_TRUE(engine.editorKeyRequest);  // the main loop closes (saves) at the frame's end
    EXPECT_FALSE(editor.reselectRequest);
    // The test stands in for the main loop here, which would take the request and clear it.
    engine.editorKeyRequest = false;
    Frame();
    EXPECT_FALSE(engine.editorKeyRequest);
    EXPECT_TRUE(editor.reloadRequest);
    // A plain change loads the same room again, so no jump to another room is asked for.
    EXPECT_EQ(rooms.jumpRequest, -1);
    Frame();
    EXPECT_TRUE(engine.editorKeyRequest);  // and opens it again
    EXPECT_TRUE(editor.reselectRequest);
    Frame();
    EXPECT_EQ(editor.SelectedSpacial(), rock);
    EXPECT_FALSE(editor.reselectRequest);
}

// "Load Prev Room" stepped to the next room, like "Load Next Room".
TEST_F(CommandTest, TheRoomButtonsStepThroughAReload) {
    // Makes a chain of three rooms, so that the middle one has a neighbour on each side and both
    // ends can be tried.
    rooms.rooms[1].next = "room3";
    rooms.rooms.push_back({"room3", "Rooms/Room3.xml", "", {}});
    for (const char* file : {"Rooms/Room2.xml", "Rooms/Room3.xml"})
        edt::WriteFile(folder / file, edt::kRoomXml);
    // At the last room, next still closes and reopens the editor but jumps nowhere. At the first
    // room, previous does nothing at all.
    struct Case {
        const char* button;
        int room;
        int jump;     // -1: none
        bool reload;  // the editor is closed (saving) and opened again
    } cases[] = {
        {"LoadNextRoom", 0, 1, true}, {"LoadNextRoom", 1, 2, true}, {"LoadNextRoom", 2, -1, true},
        {"LoadPrevRoom", 2, 1, true}, {"LoadPrevRoom", 1, 0, true}, {"LoadPrevRoom", 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in room " + std::to_string(c.room));
        rooms.currentRoom = c.room;
        rooms.jumpRequest = -1;
        engine.editorKeyRequest = false;
        Open();
        Press(editor.RootPanel(), c.button);
        Frame();
        EXPECT_EQ(engine.editorKeyRequest, c.reload);
        engine.editorKeyRequest = false;
        // The jump is made in the frame after the editor has closed, so the edits are saved before
        // the room changes.
        editor.Close();  // what the main loop does with the request
        Frame();
        EXPECT_EQ(rooms.jumpRequest, c.jump);
        Frame();
        EXPECT_EQ(engine.editorKeyRequest, c.reload);  // and opens it again
        engine.editorKeyRequest = false;
        // These frames let the reload run to its end, so that no request is left to disturb the
        // next case.
        Frame();
        Frame();
        EXPECT_FALSE(editor.nextRoomRequest || editor.previousRoomRequest);
    }
}

class SaveTest : public EditingTest {};

TEST_F(SaveTest, SavingWritesEditsAndKeepsCommentsTheDeclarationAndTheBackup) {
    Open();
    EditorPanel* rock = Panel("rock0");
    // The text holds characters that are special in XML. It is typed plain and must come out as
    // entities in the saved attribute.
    Press(rock, rock->barName + "v4", 0, "<4 & 5>");  // the x attribute
    EditorPanel* properties = Panel("Properties");
    Press(properties, properties->entries[0]->name, 0, "2000");
    ASSERT_TRUE(editor.Save());
    const std::string saved = RoomFile();
    // Searching backwards from position 0 finds the text only at the very start, so the
    // declaration and the comment must stand first and in this order.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\"?>\n<!-- a test room -->\n<Room>\n", 0), 0u)
        << saved;
    EXPECT_NE(saved.find("x=\"&lt;4 &amp; 5&gt;\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Property key=\"boundRight\">2000</Property>"), std::string::npos);
    // The backup holds the room as it was before the editor changed it.
    EXPECT_EQ(edt::ReadFile(folder / "Rooms/Room1.xml.orig"), edt::kRoomXml);
    EXPECT_EQ(edt::ReadFile(folder / "Archetypes/Rock.xml"), edt::kRockXml);  // re-indented alike
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Rooms"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SaveTest, AFailedWriteIsReportedAndLeavesTheFileWhole) {
    Open();
    EditorPanel* rock = Panel("rock0");
    Press(rock, rock->barName + "v4", 0, "99");
    bool saved = true;
    std::string err;
    {
        // Only half of the room's text fits, so the write breaks off in the middle. The limit
        // lasts to the end of this block and must be gone before the second save.
        edt::FileSizeLimit limit(std::string(edt::kRoomXml).size() / 2);
        testing::internal::CaptureStderr();
        saved = editor.Save();
        err = testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(saved);
    // The room file still has its full old text, which shows that the broken write went somewhere
    // else first.
    EXPECT_EQ(RoomFile(), edt::kRoomXml);
    EXPECT_NE(err.find("Rooms/Room1.xml was not saved; it is left as it was"), std::string::npos)
        << err;
    EXPECT_NE(err.find("writing failed"), std::string::npos) << err;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Rooms"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_TRUE(editor.Save());  // the limit gone, the edit is still there to save
    EXPECT_NE(RoomFile().find("x=\"99\""), std::string::npos);
}

TEST_F(SaveTest, ATextThatWouldNotReadBackLeavesTheFileUntouched) {
    Open();
    Orvane::XmlDocument* room = editor.Document(0);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->first_node("Room"), nullptr);
    // A name with a space prints as an element with a broken attribute.
    room->first_node("Room")->append_node(room->allocate_node(rapidxml::node_element, "two words"));
    testing::internal::CaptureStderr();
    // The node is fine in memory and prints as "<two words/>", which does not parse. The editor
    // must find this out by reading its own text back before it replaces the file.
    const bool saved = editor.Save();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(RoomFile(), edt::kRoomXml);
    EXPECT_NE(err.find("Rooms/Room1.xml would not read back; it is left as it was"),
              std::string::npos)
        << err;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Rooms"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// After a kill during a save the room's temporary file stayed for good: only the settings
// file's were cleaned up. Opening the room in the editor removes those of gone processes.
TEST_F(SaveTest, AKilledSavesTemporaryIsRemovedWhenTheFileIsOpened) {
    // A child that ends at once gives a process id that was in use and no longer is. It must be
    // waited for, because an ended child keeps its id until then and would still look alive.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const auto rooms = folder / "Rooms";
    const std::string stale = "Room1.xml.tmp" + std::to_string(gone);
    // The parent of the test is another process that is still running, so a temporary file with
    // its id may be in use and has to stay.
    const std::string live = "Room1.xml.tmp" + std::to_string(getppid());
    edt::WriteFile(rooms / stale, "<Room><Obj");
    edt::WriteFile(rooms / live, "<Room><Obj");
    testing::internal::CaptureStderr();
    Open();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(stale + ": removed, left by process " + std::to_string(gone)),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(rooms / stale));
    EXPECT_TRUE(std::filesystem::exists(rooms / live));
    EXPECT_EQ(RoomFile(), edt::kRoomXml);
}

// Saves go through a linked room file to its target, and leave a read-only one as it is.
TEST_F(SaveTest, ALinkedFileIsWrittenThroughAndAReadOnlyOneLeftAlone) {
    namespace fs = std::filesystem;
    const fs::path target = folder / "Elsewhere" / "Room1.xml";
    fs::create_directories(target.parent_path());
    fs::rename(folder / "Rooms/Room1.xml", target);
    // The link's target is relative to the folder that holds the link, so it leads out of Rooms
    // and back down.
    fs::create_symlink("../Elsewhere/Room1.xml", folder / "Rooms/Room1.xml");
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(folder / "Archetypes/Rock.xml", readOnly);
    Open();
    Press(Panel("rock0"), Panel("rock0")->barName + "v4", 0, "77");
    testing::internal::CaptureStderr();
    // One file that cannot be saved makes the whole result false, but the others are still
    // written: the room's new x is in the link's target.
    EXPECT_FALSE(editor.Save());
    const std::string err = testing::internal::GetCapturedStderr();
    // The link must still be a link. Replacing the file at this path by a rename would have put a
    // plain file in its place and left the target old.
    EXPECT_TRUE(fs::is_symlink(folder / "Rooms/Room1.xml"));
    EXPECT_NE(edt::ReadFile(target).find("x=\"77\""), std::string::npos) << edt::ReadFile(target);
    EXPECT_EQ(edt::ReadFile(folder / "Archetypes/Rock.xml"), edt::kRockXml);
    EXPECT_EQ(fs::status(folder / "Archetypes/Rock.xml").permissions() & fs::perms::all, readOnly);
    EXPECT_NE(
        err.find("Archetypes/Rock.xml was not saved; it is left as it was (" +
                 (folder / "Archetypes/Rock.xml").string() + ": is read-only; it was not saved)\n"),
        std::string::npos)
        << err;
    // One problem gives one line, so the room that was saved adds no message of its own.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
