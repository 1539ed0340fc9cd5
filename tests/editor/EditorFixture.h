#pragma once
// An editor over files in a scratch XML folder, with live objects, a camera, scripted input
// and a room list, all reachable through the globals. No window or GL context: the panels run
// their frames on the CPU.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../core/FileText.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/Input.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "editor/Editor.h"
#include "graphics/Graphics.h"
#include "platform/pad/PadSource.h"
#include "world/RoomManager.h"

namespace edt {

using OrvaneTest::ReadFile;
using OrvaneTest::WriteFile;

// A room with properties, two objects (one with an archetype file) and a comment.
inline const char* kRoomXml = R"(<?xml version="1.0"?>
<!-- a test room -->
<Room>
    <Properties>
        <Property key="boundRight">1920</Property>
    </Properties>
    <Objects>
        <Object resource="Archetypes/Rock.xml" name="rock0" x="3">
            <Component type="Spacial">
                <Property key="position">
                    <Property key="x">10</Property>
                    <Property key="y">20</Property>
                </Property>
                <Property key="scale">
                    <Property key="x">1</Property>
                    <Property key="y">1</Property>
                </Property>
                <Property key="rotation">0</Property>
            </Component>
            <Component type="Visual">
                <Property key="alpha">1</Property>
            </Component>
        </Object>
        <Object name="tree">
            <Component type="Visual">
                <Property key="alpha">0.5</Property>
            </Component>
        </Object>
    </Objects>
</Room>
)";

inline const char* kRockXml = R"(<Object name="rock">
    <Component type="Spacial">
        <Property key="size">
            <Property key="x">100</Property>
            <Property key="y">50</Property>
        </Property>
    </Component>
</Object>
)";

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("glimmets-editor-" + std::to_string(getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine.width = 1280;
        engine.height = 720;
        engine.debug = true;
        Orvane::gEngine = &engine;
        Orvane::gFrameClock = &clock;
        objects.xmlFolder = folder.string() + "/";
        Orvane::gObjectManager = &objects;
        rooms.rooms.push_back({"room1", "Rooms/Room1.xml", "room2", {}});
        rooms.rooms.push_back({"room2", "Rooms/Room2.xml", "", {}});
        rooms.currentRoom = 0;
        Orvane::gRoomManager = &rooms;
        Orvane::gGraphics = &graphics;
        pad.connected = false;
        input.Init();
        Orvane::gInput = &input;
        Orvane::gEditor = &editor;
        WriteFile(folder / "Rooms/Room1.xml", kRoomXml);
        WriteFile(folder / "Archetypes/Rock.xml", kRockXml);
    }

    void TearDown() override {
        editor.Close();
        Orvane::gEditor = nullptr;
        Orvane::gInput = nullptr;
        Orvane::gGraphics = nullptr;
        Orvane::gRoomManager = nullptr;
        Orvane::gObjectManager = nullptr;
        Orvane::gFrameClock = nullptr;
        Orvane::gEngine = nullptr;
        std::filesystem::remove_all(folder);
    }

    // A live object with a Spacial at (x, y, z) of size w x h.
    Spacial* AddLive(const std::string& name, float x = 0, float y = 0, float z = 0, float w = 100,
                     float h = 50) {
        auto object = std::make_unique<Orvane::Object>();
        object->name = name;
        object->id = ++lastId;
        auto* spacial = static_cast<Spacial*>(object->AddComponent(new Spacial));
        spacial->committed.x = x;
        spacial->committed.y = y;
        spacial->committed.z = z;
        spacial->committed.w = w;
        spacial->committed.h = h;
        spacial->working = spacial->committed;
        objects.AddLive(std::move(object));
        return spacial;
    }

    // A live camera at (x, y) with one scale for both axes, made the active camera.
    Spacial* AddCamera(float x, float y, float scale) {
        Spacial* camera = AddLive("camera", x, y, 0, 1280, 720);
        camera->committed.scaleX = camera->committed.scaleY = scale;
        graphics.activeCamera = camera->owner->id;
        return camera;
    }

    void Open() {
        editor.Open();
        ASSERT_TRUE(editor.IsOpen());
    }

    // One frame of the editor: the scripted events are polled, the panels' queued actions
    // and requests run, and the panels take their frame.
    void Frame() {
        input.Poll();
        editor.Update();
        editor.Ui().Frame();
    }

    Orvane::EditorPanel* Panel(const std::string& label) { return editor.FindPanel(label); }

    // Runs the handler of a panel's line, as a click on it does.
    void Press(Orvane::EditorPanel* panel, const std::string& line, int choice = 0,
               const std::string& text = "") {
        ASSERT_NE(panel, nullptr);
        if (!panel->Shown()) panel->Build(256, 256, 256, -1, -1);
        const Orvane::ui::BarSpec* bar = editor.Ui().FindBar(panel->barName);
        ASSERT_NE(bar, nullptr);
        const Orvane::ui::Line* found = bar->FindLine(line);
        ASSERT_NE(found, nullptr) << line;
        editor.Ui().Queue({panel->barName, line, found->kind, text, choice});
        editor.Ui().ApplyActions();
    }

    std::string RoomFile() const { return ReadFile(folder / "Rooms/Room1.xml"); }

    std::filesystem::path folder;
    Orvane::EngineState engine;
    Orvane::FrameClock clock;
    Orvane::ObjectManager objects;
    Orvane::RoomManager rooms;
    Orvane::Graphics graphics;
    Orvane::ScriptedEventSource events;
    Orvane::FakePadSource pad;
    Orvane::Input input{&events, &pad};
    Orvane::Editor editor;
    int lastId = 0;
};

}  // namespace edt
