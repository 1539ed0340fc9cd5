/*
 * Drives a ResolutionMenu through XML, keys and pad, and reads back its entries, the text objects
 * it lays out and the shared selector. The list is filtered and sorted while the menu loads, so
 * those tests look at it before any frame runs. Tests of opening and navigation call StartAll
 * first, then open the menu, let its input delay run out and tap one input per frame. The window,
 * camera and selector built in SetUp are what the menu measures itself against.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "MenuTestSupport.h"
#include "core/Window.h"
#include "menus/Menu.h"
#include "menus/MenuCommands.h"
#include "menus/ResolutionMenu.h"
#include "visuals/Text.h"

namespace menutest {
namespace {

using Orvane::Object;
namespace PadButton = Orvane::PadButton;

// An entry of the resolution menu as the data writes it: typed elements keyed for pass 2.
std::string Entry(const std::string& object, const std::string& type, int width = 0,
                  int height = 0) {
    // Width and height share the key "data", so their order is what tells them apart: 1366 and 768
    // are written as data 1366, then data 768, and the command reads the first as its width. A
    // zero is left out, which gives commands that take no numbers a plain element.
    std::string xml = "<Button><String key=\"buttonObj\">" + object +
                      "</String><Command><String key=\"type\">" + type + "</String>";
    if (width) xml += "<UInt key=\"data\">" + std::to_string(width) + "</UInt>";
    if (height) xml += "<UInt key=\"data\">" + std::to_string(height) + "</UInt>";
    return xml + "</Command></Button>";
}

// Adds a window of 16:9 shape, a camera and a selector to the menu world, so each test only has to
// make its entries and the menu.
class ResolutionMenuTest : public MenuWorld {
protected:
    Orvane::Window window;
    Object* camera = nullptr;
    Object* selector = nullptr;

    void SetUp() override {
        MenuWorld::SetUp();
        // The aspect is height over width, here 0.5625, so a listed size is compared as 768 / 1366
        // and not the other way round.
        window.aspect = 1080.0f / 1920.0f;
        Orvane::gWindow = &window;
        // A centre of (1000, 500) instead of the default (480, 270) shows that the column is
        // placed relative to the camera and not at fixed coordinates.
        camera = AddCamera(1000, 500);
        selector = AddSelector();
    }
    // The window is a member of the fixture, so the global must be cleared before the fixture
    // dies. The base goes first, which keeps the window reachable while the world is being taken
    // down.
    void TearDown() override {
        MenuWorld::TearDown();
        Orvane::gWindow = nullptr;
    }
    // The object a menu entry points to by name: a text line of 20 columns, 320 wide, which is 16
    // per character. The y given here is only a starting position, since opening the menu stacks
    // the entries anew.
    Object* AddEntry(const std::string& name, const std::string& text, float y) {
        return Load("<Object name=\"" + name +
                    "\" pause=\"1\"><Component type=\"Spacial\"><Property key=\"position\">"
                    "<Property key=\"y\">" +
                    std::to_string(y) +
                    "</Property></Property><Property key=\"size\"><Property key=\"x\">320"
                    "</Property><Property key=\"y\">16</Property></Property></Component>"
                    "<Component type=\"Visual\"/><Component type=\"Text\">"
                    "<Property key=\"columns\">20</Property><Property key=\"rows\">1</Property>"
                    "<Property key=\"string\">" +
                    text + "</Property></Component></Object>");
    }
    // Filtering and sorting are finished when this returns. The objects named by the entries need
    // not exist for that, but a test that wants them shown or moved must add them and call
    // StartAll.
    ResolutionMenu* AddResolutionMenu(const std::string& body) {
        Object* o = Load(
            "<Object name=\"resolutionMenu\" pause=\"1\"><Component type=\"Spacial\"/>"
            "<Component type=\"Visual\"/><Component type=\"ResolutionMenu\">" +
            body + "</Component></Object>");
        return o->GetComponentAs<ResolutionMenu>("ResolutionMenu");
    }
    static std::vector<std::string> Names(const ResolutionMenu& menu) {
        std::vector<std::string> names;
        for (const auto& e : menu.entries)
            names.push_back(e.name);
        return names;
    }
};

// With the desktop at 0.5625, 1366 x 768 gives about 0.5622 and is kept, so the comparison has to
// allow for rounding. 1280 x 800 gives 0.625 and 1024 x 768 gives 0.75, and both are hidden.
TEST_F(ResolutionMenuTest, OnlyResolutionsOfTheDesktopsShapeAreListed) {
    Object* wide = AddEntry("r1366", "1366 x 768", 0);
    Object* tall = AddEntry("r1280x800", "1280 x 800", 16);
    AddEntry("r1024", "1024 x 768", 32);
    AddEntry("full", "Full Screen", 48);
    ResolutionMenu* menu =
        AddResolutionMenu(Entry("r1366", "ChangeResolutionCommand", 1366, 768) +
                          Entry("r1280x800", "ChangeResolutionCommand", 1280, 800) +
                          Entry("r1024", "ChangeResolutionCommand", 1024, 768) +
                          // Numbers beside another command never hide it.
                          Entry("full", "ToggleFullscreenCommand", 1024, 768));
    EXPECT_EQ(Names(*menu), (std::vector<std::string>{"r1366", "full"}));
    EXPECT_EQ(menu->hiddenNames, (std::vector<std::string>{"r1280x800", "r1024"}));
    EXPECT_NE(dynamic_cast<Orvane::ChangeResolutionCommand*>(menu->entries[0].command.get()),
              nullptr);
    EXPECT_NE(dynamic_cast<Orvane::ToggleFullscreenCommand*>(menu->entries[1].command.get()),
              nullptr);
    StartAll();
    // Filtering only records the name; the entry's object is looked at here after StartAll, when
    // it must have been made invisible.
    EXPECT_FALSE(VisualOf(tall)->sprite.visible) << "a filtered entry is hidden for good";
    EXPECT_EQ(menu->entries[0].id, wide->id);
}

// The sizes read from the largest down, whatever order the data gives them in; an entry that
// changes no resolution keeps its place.
TEST_F(ResolutionMenuTest, TheSizesAreListedLargestFirst) {
    const struct {
        const char* what;
        std::vector<std::string> given;  // "WxH" changes the resolution, a bare name does not
        std::vector<std::string> listed;
    } cases[] = {
        {"the shipped 16:9 order",
         {"1920x1080", "1600x900", "1366x768", "960x540", "1280x720", "Back"},
         {"1920x1080", "1600x900", "1366x768", "1280x720", "960x540", "Back"}},
        {"smallest first",
         {"960x540", "1280x720", "1920x1080", "Back"},
         {"1920x1080", "1280x720", "960x540", "Back"}},
        {"other entries stay where they are",
         {"Full", "1280x720", "Back", "1920x1080"},
         {"Full", "1920x1080", "Back", "1280x720"}},
        {"equal sizes keep their order",
         {"1280x720", "1920x1080", "1280x720b"},
         {"1920x1080", "1280x720", "1280x720b"}},
    };
    for (const auto& c : cases) {
        std::string body;
        for (const std::string& name : c.given) {
            // The scan stops after the second number, so "1280x720b" also counts as 1280 by 720.
            // That is how two entries get equal sizes and still have different names. "Back"
            // matches nothing and becomes a command without a size.
            int width = 0, height = 0;
            if (std::sscanf(name.c_str(), "%dx%d", &width, &height) == 2)
                body += Entry(name, "ChangeResolutionCommand", width, height);
            else
                body += Entry(name, "ToggleMenuCommand");
        }
        ResolutionMenu* menu = AddResolutionMenu(body);
        EXPECT_EQ(Names(*menu), c.listed) << c.what;
        for (const auto& entry : menu->entries) {
            unsigned width = 0, height = 0;
            // The name still tells the size its command must carry, so this catches a sort that
            // moves names without their commands. For "Back" the scan leaves 0 and 0, the same
            // values used when the cast gives null.
            std::sscanf(entry.name.c_str(), "%ux%u", &width, &height);
            auto* change = dynamic_cast<Orvane::ChangeResolutionCommand*>(entry.command.get());
            EXPECT_EQ(change ? change->width : 0, width) << c.what << ": " << entry.name;
            EXPECT_EQ(change ? change->height : 0, height) << c.what << ": " << entry.name;
        }
        // The next case loads another object named "resolutionMenu", so this one has to go first.
        objects.DestroyAll();
    }
}

TEST_F(ResolutionMenuTest, WithoutAWindowNothingIsHidden) {
    // With the fixture's window 1024 x 768 would be filtered out. Without one there is no shape to
    // compare with, and both entries stay.
    Orvane::gWindow = nullptr;
    ResolutionMenu* menu = AddResolutionMenu(Entry("a", "ChangeResolutionCommand", 1024, 768) +
                                             Entry("b", "ChangeResolutionCommand", 1920, 1080));
    EXPECT_EQ(menu->EntryCount(), 2);
    EXPECT_TRUE(menu->hiddenNames.empty());
}

// The starting y values 100, 300 and 140 are uneven on purpose: the first opening takes half their
// span, (300 - 100) / 2 = 100, as the distance from the camera up to the first entry, then stacks
// the rest 16 apart in list order.
TEST_F(ResolutionMenuTest, OpeningLaysTheColumnOutAndTheSelectionWraps) {
    Object* a = AddEntry("a", "1920 x 1080", 100);
    Object* b = AddEntry("b", "1600 x 900", 300);
    Object* c = AddEntry("c", "Return", 140);
    ResolutionMenu* menu =
        AddResolutionMenu(Entry("a", "ChangeResolutionCommand", 1920, 1080) +
                          Entry("b", "ChangeResolutionCommand", 1600, 900) +
                          Entry("c", "ToggleMenuCommand") + "<String key=\"menuKey\">r</String>");
    StartAll();
    Tap(SDLK_r);
    ASSERT_TRUE(menu->open);
    // x centres each text on the camera; y stacks them 16 apart around the camera's y.
    EXPECT_FLOAT_EQ(SpacialOf(a)->working.x, 1000 - 8 * 11);
    // Half of 16 per character moves the text left of the camera: 6 characters give 1000 - 48 =
    // 952, and the 11 of entry a give 912.
    EXPECT_FLOAT_EQ(SpacialOf(c)->working.x, 1000 - 8 * 6);
    EXPECT_FLOAT_EQ(SpacialOf(a)->working.y, 500 - 100);
    EXPECT_FLOAT_EQ(SpacialOf(b)->working.y, 500 - 100 + 16);
    EXPECT_FLOAT_EQ(SpacialOf(c)->working.y, 500 - 100 + 32);
    EXPECT_EQ(engine.pauseLevel, 1);
    // The selector on entry 0: scaled to its length, at x + 10 per character.
    Spacial& mark = *SpacialOf(selector);
    EXPECT_FLOAT_EQ(mark.working.scaleX, 11);
    EXPECT_FLOAT_EQ(mark.working.x, SpacialOf(a)->working.x + 110);
    EXPECT_FLOAT_EQ(mark.working.y, SpacialOf(a)->working.y);
    EXPECT_TRUE(VisualOf(selector)->sprite.visible);

    // Input is ignored for a short time after opening, so without this wait the first tap below
    // would be lost.
    WaitOutDelay();
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        Tap(SDLK_s);
        seen.push_back(menu->selected);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    Tap(SDLK_w);
    EXPECT_EQ(menu->selected, 2);
    PadTap(PadButton::DpadUp);
    EXPECT_EQ(menu->selected, 1);
    Stick(-20000);
    EXPECT_EQ(menu->selected, 2);
    EXPECT_TRUE(VisualOf(a)->sprite.visible);

    // Opened again, the column is 16 apart around the camera.
    menu->SetActive(false);
    Frames();
    EXPECT_FALSE(VisualOf(a)->sprite.visible) << "closed: the entries hide";
    // The positions now span 32 from the last layout, so the first entry sits 16 above the camera.
    // No frame runs before the check, because SetActive does the layout itself.
    menu->SetActive(true);
    EXPECT_FLOAT_EQ(SpacialOf(a)->working.y, 500 - 16);
}

TEST_F(ResolutionMenuTest, EscapeReturnsToTheOptionsMenuAfterTheDelay) {
    Object* options = Load(MenuXml(
        "optionsMenu", ButtonXml("Change Resolution", 100, "ToggleMenuCommand", "resolutionMenu") +
                           ButtonXml("Return", 120, "ToggleMenuCommand", "optionsMenu")));
    AddEntry("a", "1920 x 1080", 0);
    ResolutionMenu* menu = AddResolutionMenu(Entry("a", "ChangeResolutionCommand", 1920, 1080));
    StartAll();
    Menu* optionsMenu = options->GetComponentAs<Menu>("Menu");
    optionsMenu->SetActive(true);
    WaitOutDelay();
    Tap(SDLK_RETURN);
    ASSERT_TRUE(menu->open);
    ASSERT_EQ(MenuStackTop(), menu);
    Tap(SDLK_ESCAPE);  // within 0.1 s
    EXPECT_TRUE(menu->open);
    WaitOutDelay();
    // Both menus are open when this key arrives, but only the one on top of the stack may take it.
    // The selector is shared, so it must return to the options menu's button, whose label has 17
    // characters.
    Tap(SDLK_ESCAPE);
    EXPECT_FALSE(menu->open);
    EXPECT_EQ(MenuStackTop(), optionsMenu);
    EXPECT_TRUE(optionsMenu->open) << "one Escape closes one menu";
    EXPECT_FLOAT_EQ(SpacialOf(selector)->working.scaleX, 17) << "back on \"Change Resolution\"";
    Frames();
    // The options menu is still open, so closing the upper menu must not release the pause.
    EXPECT_EQ(engine.pauseLevel, 1);
}

TEST_F(ResolutionMenuTest, EachEntryKeepsItsOwnCommand) {
    AddEntry("a", "A", 0);
    AddEntry("b", "B", 16);
    AddEntry("c", "C", 32);
    ::testing::internal::CaptureStderr();
    // The second button names no object and yields no entry. It must not shift the commands of
    // those after it: the Enter on c below only stops the engine if c still holds ExitCommand. The
    // unknown command of a leaves a null pointer but keeps the entry.
    ResolutionMenu* menu = AddResolutionMenu(
        Entry("a", "NoSuchCommand") + "<Button><String key=\"other\">x</String></Button>" +
        Entry("b", "ChangeResolutionCommand", 1600, 900) + Entry("c", "ExitCommand"));
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Names(*menu), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(menu->entries[0].command, nullptr);
    StartAll();
    menu->SetActive(true);
    WaitOutDelay();
    Tap(SDLK_RETURN);  // entry a has no command
    EXPECT_TRUE(engine.running);
    Tap(SDLK_s);
    Tap(SDLK_s);
    Tap(SDLK_RETURN);
    EXPECT_FALSE(engine.running) << "entry c ran its own command, ExitCommand";
}

TEST_F(ResolutionMenuTest, NoEntriesMeansNothingToSelectOrRun) {
    ResolutionMenu* menu = AddResolutionMenu("");
    StartAll();
    // A marker value: with no entry to stand on, the selector must be left exactly where it was.
    SpacialOf(selector)->working.x = 77;
    menu->SetActive(true);
    WaitOutDelay();
    Tap(SDLK_s);
    Tap(SDLK_w);
    Tap(SDLK_RETURN);
    PadTap(PadButton::A);
    EXPECT_TRUE(menu->open);
    EXPECT_FLOAT_EQ(SpacialOf(selector)->working.x, 77);
    PadTap(PadButton::B);
    EXPECT_FALSE(menu->open);
}

TEST_F(ResolutionMenuTest, ShowOnAnOpenMenuLeavesItOnTheStackOnce) {
    AddEntry("a", "A", 0);
    ResolutionMenu* menu = AddResolutionMenu(Entry("a", "ExitCommand"));
    StartAll();
    for (int i = 0; i < 2; ++i)
        messages.Post(nullptr, Orvane::MessageType::Show, "", menu->owner);
    // Both messages are delivered within this frame. A menu pushed twice would still be on the
    // stack after the single SetActive(false) that follows.
    Frames();
    EXPECT_EQ(MenuStack::Size(), 1u);
    menu->SetActive(false);
    EXPECT_TRUE(MenuStack::Empty());
    Frames();
    EXPECT_EQ(engine.pauseLevel, 0);
    EXPECT_FALSE(VisualOf(selector)->sprite.visible);
}

TEST_F(ResolutionMenuTest, TheBackdropsOpacityReachesTheEntries) {
    Object* a = AddEntry("a", "A", 0);
    ResolutionMenu* menu = AddResolutionMenu(Entry("a", "ExitCommand"));
    StartAll();
    VisualOf(menu->owner)->sprite.command.opacity = 0.4f;
    Frames();
    EXPECT_FLOAT_EQ(VisualOf(a)->sprite.command.opacity, 0.4f);
    // The menu is opened between the deletion of its object and the frame that purges it. The
    // stack holds pointers to menus, so none to this one may remain once the object is gone.
    objects.DeleteObject(menu->owner);
    menu->SetActive(true);
    Frames();
    EXPECT_TRUE(MenuStack::Empty()) << "gone with its object";
}

}  // namespace
}  // namespace menutest
