// The editor in the running game on the test's display: it opens over a shipped room with its
// panel drawn, a scripted q-click and drag moves an object, and closing saves the room (its
// backup beside it); a save that fails part way leaves the room file whole.
#include <gtest/gtest.h>

#include "../../core/FileSizeLimit.h"
#include "../../core/WindowDisplayHold.h"
#include "WindowedRun.h"
#include "core/XmlFile.h"
#include "core/XmlProperties.h"

namespace {

const auto* const kDisplayHold =
    ::testing::AddGlobalTestEnvironment(new Orvane::testing::WindowDisplayHold);

constexpr int kBackquote = 96, kQ = 113;

// The text of a room object's Spacial position x in a room file, or "" when there is none. The
// object is the first element whose attribute `by` (its name, say) has that value.
std::string PositionX(const std::string& file, const std::string& object, const char* by = "name") {
    Orvane::XmlFile xml;
    if (!xml.Load(file)) return "";
    for (auto* section = Orvane::FirstElement(xml.root()); section;
         section = Orvane::NextElement(section)) {
        for (auto* o = Orvane::FirstElement(section); o; o = Orvane::NextElement(o)) {
            auto* name = o->first_attribute(by);
            if (!name || object != name->value()) continue;
            for (auto* c = Orvane::FirstElement(o); c; c = Orvane::NextElement(c)) {
                for (auto* p = Orvane::FirstElement(c); p; p = Orvane::NextElement(p)) {
                    if (Orvane::PropertyKey(p) != "position") continue;
                    for (auto* axis = Orvane::FirstElement(p); axis;
                         axis = Orvane::NextElement(axis))
                        if (Orvane::PropertyKey(axis) == "x") return Orvane::ReadText(axis);
                }
            }
        }
    }
    return "";
}

std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().string().find(".tmp") != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

class EditorWindow : public edt::WindowedRun {
protected:
    // The editor opens at frame 5; the q-click on the target at 8; the drag at 10; the editor
    // key closes it at 12 (beforeSave runs in that frame, afterSave in the next); quit at 16.
    void Script() {
        script.onFrame = [this](int frame) {
            if (frame == 4) closed = edt::Shot::Take(kWidth, kHeight);
            if (frame == 5) script.Tap(kBackquote);
            if (frame == 8) {
                opened = edt::Shot::Take(kWidth, kHeight);
                ASSERT_TRUE(Orvane::gEngine->editorOpen);
                ASSERT_TRUE(PickPoint(target, x, y));
                if (!qClick) {
                    Orvane::gEditor->SelectObject(target);
                } else {
                    script.KeyDown(kQ);
                    script.MouseMotion(x, y);
                    script.MouseButton(1, true, x, y);
                    script.MouseButton(1, false, x, y);
                }
            }
            if (frame == 9 && qClick) script.KeyUp(kQ);
            if (frame == 10) {
                Spacial* selected = Orvane::gEditor->SelectedSpacial();
                ASSERT_NE(selected, nullptr);
                selectedName = selected->owner->name;
                before = selected->committed.x;
                script.MouseButton(1, true, x, y);
                script.MouseMotion(x + 10, y);
                script.MouseButton(1, false, x + 10, y);
            }
            if (frame == 12) {
                Spacial* selected = Orvane::gEditor->SelectedSpacial();
                ASSERT_NE(selected, nullptr);
                after = selected->committed.x;
                Orvane::Object* camera =
                    Orvane::gObjectManager->FindById(Orvane::gGraphics->activeCamera);
                scale = camera->GetComponentAs<Spacial>("Spacial")->committed.scaleX;
                if (beforeSave) beforeSave();
                script.Tap(kBackquote);
            }
            if (frame == 13 && afterSave) afterSave();
            if (frame == 15) {
                Spacial* moved =
                    Orvane::gObjectManager->FindByName(target)->GetComponentAs<Spacial>("Spacial");
                reloadedX = moved->committed.x;
                editorOpenAfter = Orvane::gEngine->editorOpen;
            }
            if (frame == 16) script.Quit();
        };
    }

    // The middle of an object's pick box in the window.
    static bool PickPoint(const std::string& name, int& x, int& y) {
        Orvane::Object* object = Orvane::gObjectManager->FindByName(name);
        Spacial* spacial = object ? object->GetComponentAs<Spacial>("Spacial") : nullptr;
        if (!spacial) return false;
        const SpacialTransform& t = spacial->committed;
        WorldToScreen(t.x + (t.w / 2 - t.offsetX) * t.scaleX,
                      t.y + (t.h / 2 - t.offsetY) * t.scaleY, x, y);
        return 0 <= x && x < kWidth && 0 <= y && y < kHeight;
    }

    std::string RoomFile() const { return edt::ReadFile(xml / "Rooms/hedge_intro.xml"); }
    std::string Shipped() const {
        return edt::ReadFile(std::string(ORVANE_SOURCE_DIR) + "/Data/XML/Rooms/hedge_intro.xml");
    }

    std::string target = "firstCatch2";
    bool qClick = true;  // else selected by name
    edt::Shot closed, opened;
    int x = 0, y = 0;
    std::string selectedName;
    float before = 0, after = 0, scale = 0, reloadedX = 0;
    bool editorOpenAfter = true;
    std::function<void()> beforeSave, afterSave;
};

TEST_F(EditorWindow, ADragMovesAnObjectAndClosingSavesTheRoomBesideItsBackup) {
    Script();
    EXPECT_EQ(Run(), 0);
    // The root panel's bar is drawn at the top left over the room.
    EXPECT_GT(opened.Difference(closed, 16, 16, 216, 120), 200L * 100 * 10);
    EXPECT_EQ(selectedName, "firstCatch2");
    EXPECT_GT(scale, 0);
    EXPECT_FLOAT_EQ(after, before + 10 * scale);
    const std::string saved = (xml / "Rooms/hedge_intro.xml").string();
    EXPECT_EQ(PositionX(saved, "firstCatch2"), Orvane::FormatNumber(760 + 10 * scale));
    EXPECT_EQ(edt::ReadFile(saved + ".orig"), Shipped());
    EXPECT_EQ(PositionX(saved, "firstCatch3"), "1200");
    // Closing reloaded the room from the saved file and the game runs on.
    EXPECT_FALSE(editorOpenAfter);
    EXPECT_NEAR(reloadedX, after, 0.01);
    EXPECT_TRUE(TemporaryFiles(xml / "Rooms").empty());
}

// The light beam is placed without a name, from an archetype file four rooms use: the move
// goes into this room's element of it, and the archetype stays as shipped.
TEST_F(EditorWindow, DraggingTheLightBeamMovesItInThisRoomAlone) {
    target = "beam";
    qClick = false;  // a rock stands in front of it
    Script();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(selectedName, "beam");
    EXPECT_FLOAT_EQ(after, before + 10 * scale);
    const std::string saved = (xml / "Rooms/hedge_intro.xml").string();
    EXPECT_EQ(PositionX(saved, "Archetypes/SceneryBeam.xml", "resource"),
              Orvane::FormatNumber(1250 + 10 * scale));
    const std::string archetype = "/Data/XML/Archetypes/SceneryBeam.xml";
    EXPECT_EQ(edt::ReadFile(xml / "Archetypes/SceneryBeam.xml"),
              edt::ReadFile(std::string(ORVANE_SOURCE_DIR) + archetype));
    EXPECT_EQ(PositionX(saved, "firstCatch2"), "760");
    EXPECT_NEAR(reloadedX, after, 0.01);
}

TEST_F(EditorWindow, ASaveThatFailsPartWayLeavesTheRoomFileWhole) {
    edt::FileSizeLimit limit;
    std::string err;
    beforeSave = [&] {
        testing::internal::CaptureStderr();
        limit.Set(Shipped().size() / 2);
    };
    afterSave = [&] {
        limit.Clear();
        err = testing::internal::GetCapturedStderr();
    };
    Script();
    EXPECT_EQ(Run(), 0);
    limit.Clear();
    EXPECT_EQ(RoomFile(), Shipped());
    EXPECT_NE(err.find("Rooms/hedge_intro.xml was not saved; it is left as it was"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("writing failed (File too large)"), std::string::npos) << err;
    EXPECT_TRUE(TemporaryFiles(xml / "Rooms").empty());
    // The room came back as it was on disk.
    EXPECT_NEAR(reloadedX, before, 0.01);
}

// Closing the window with the editor open ends the game in order; the editor's documents are
// dropped unsaved, so the room file stays as it was.
TEST_F(EditorWindow, QuittingWithTheEditorOpenEndsCleanlyAndSavesNothing) {
    bool wasOpen = false;
    script.onFrame = [&](int frame) {
        if (frame == 3) script.Tap(kBackquote);
        if (frame == 6) {
            wasOpen = Orvane::gEngine->editorOpen;
            script.Quit();
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(RoomFile(), Shipped());
    EXPECT_EQ(edt::ReadFile(xml / "Rooms/hedge_intro.xml.orig"), Shipped());
}

}  // namespace
