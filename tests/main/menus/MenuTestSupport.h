#pragma once
// A small world for the menu tests: the engine's subsystems behind their globals, objects
// made from XML strings, a frame loop that runs one fixed step per frame with scripted keys and
// a fake pad, and the commands each frame drew, copied before the queue is emptied.

#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../world/EngineWorldFixture.h"
#include "core/Input.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "graphics/Graphics.h"
#include "main/MainLoop.h"
#include "menus/MenuStack.h"
#include "visuals/TextureIds.h"
#include "visuals/Visual.h"

namespace menutest {

// Texture ids from 1 in the order names are first asked for; GL name = 100 + id.
class CountingTextures : public Orvane::TextureSource {
public:
    std::map<std::string, unsigned> ids;
    std::map<std::string, int> loads;  // Load calls per name
    unsigned Load(const std::string& name) override {
        ++loads[name];
        auto it = ids.find(name);
        if (it != ids.end()) return it->second;
        const unsigned id = static_cast<unsigned>(ids.size()) + 1;
        ids[name] = id;
        return id;
    }
    unsigned GLName(unsigned id) override { return 100 + id; }
};

// A drawn command with its text kept (the queued pointer dies with the frame).
struct Drawn {
    DrawCommand command;
    std::string text;
};

class WorldServices : public Orvane::FrameServices {
public:
    std::vector<Drawn> drawn;  // the last frame's queue

    void Do(Orvane::FrameWork work) override {
        using Orvane::FrameWork;
        switch (work) {
            case FrameWork::Sequencer:
                if (Orvane::gSequencer) Orvane::gSequencer->Update();
                break;
            case FrameWork::ObjectsUpdate:
                if (Orvane::gObjectManager) Orvane::gObjectManager->Update();
                break;
            case FrameWork::Messages:
                if (Orvane::gMessageManager) Orvane::gMessageManager->Dispatch();
                break;
            case FrameWork::Purge:
                if (Orvane::gObjectManager) Orvane::gObjectManager->Purge();
                break;
            case FrameWork::DrawObjects:
                if (Orvane::gObjectManager) Orvane::gObjectManager->Draw();
                break;
            case FrameWork::Render:
                drawn.clear();
                if (!Orvane::gGraphics) break;
                for (DrawCommand* c : Orvane::gGraphics->queue)
                    drawn.push_back({*c, c->text ? *c->text : std::string()});
                Orvane::gGraphics->queue.clear();
                break;
            default:
                break;
        }
    }
};

// The engine core behind its globals, with graphics, input and a frame loop added.
class MenuWorld : public OrvaneTest::EngineWorldTest {
protected:
    Orvane::Graphics graphics;
    Orvane::ScriptedEventSource events;
    Orvane::FakePadSource pad;
    Orvane::Input input{&events, &pad};
    Orvane::ManualTickSource ticks;
    WorldServices services;
    Orvane::MainLoop loop{engine, clock, input, ticks, services};
    CountingTextures textures;

    void SetUp() override {
        EngineWorldTest::SetUp();
        Orvane::gGraphics = &graphics;
        Orvane::SetTextureSource(&textures);
        input.Init();
        pad.connected = true;
        loop.oneStepPerFrame = true;
        loop.Begin();
        MenuStack::Clear();
        Orvane::RoomRecord room;
        room.name = "title";
        rooms.rooms = {room};
        rooms.currentRoom = 0;
    }
    void TearDown() override {
        EngineWorldTest::TearDown();
        sequencer.Clear();
        MenuStack::Clear();
        Orvane::SetTextureSource(nullptr);
        Orvane::gGraphics = nullptr;
        Orvane::gInput = nullptr;
    }

    // A live object from an object element, not started yet.
    Orvane::Object* Load(const std::string& xml) {
        Orvane::XmlFile file;
        EXPECT_TRUE(file.Parse(xml, "test object")) << file.error();
        auto* object = new Orvane::Object;
        object->id = ++lastId;
        objects.LoadObject(*object, file.root());
        objects.AddLive(object);
        return object;
    }
    // Starts every live object, as a room start does.
    void StartAll() {
        for (size_t i = 0; i < objects.live.size(); ++i)
            objects.live[i]->Start();
    }

    // The view: 960 x 540 centred on (cx, cy), made the active camera. Pause level 1, so it
    // keeps committing while a menu holds the game.
    Orvane::Object* AddCamera(float cx = 480, float cy = 270) {
        Orvane::Object* camera = Load(
            "<Object name=\"camera\" pause=\"1\"><Component type=\"Spacial\">"
            "<Property key=\"position\"><Property key=\"x\">" +
            std::to_string(cx) + "</Property><Property key=\"y\">" + std::to_string(cy) +
            "</Property></Property>"
            "<Property key=\"size\"><Property key=\"x\">960</Property>"
            "<Property key=\"y\">540</Property></Property>"
            "<Property key=\"offset\"><Property key=\"x\">480</Property>"
            "<Property key=\"y\">270</Property></Property></Component></Object>");
        graphics.activeCamera = camera->id;
        return camera;
    }
    Orvane::Object* AddSelector() {
        return Load(
            "<Object name=\"permMenuSelector\" pause=\"1\"><Component type=\"Spacial\">"
            "<Property key=\"size\"><Property key=\"x\">20</Property>"
            "<Property key=\"y\">12</Property></Property>"
            "<Property key=\"offset\"><Property key=\"x\">10</Property></Property>"
            "</Component><Component type=\"Visual\"><Property key=\"visible\">false</Property>"
            "</Component></Object>");
    }

    // Frames of one fixed step each.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            loop.RunFrame();
    }
    // The key goes down and up within one frame, which then runs.
    void Tap(int key) {
        events.Tap(key);
        Frames();
    }
    // The pad button is down for one frame, then up for one.
    void PadTap(uint16_t mask) {
        pad.state.buttons = mask;
        Frames();
        pad.state.buttons = 0;
        Frames();
    }
    // The left stick pushed (up positive) for one frame, then centred for one.
    void Stick(int16_t y) {
        pad.state.thumbLY = y;
        Frames();
        pad.state.thumbLY = 0;
        Frames();
    }
    // Enough frames for a menu's 0.1 s input delay to run out.
    void WaitOutDelay() { Frames(8); }

    static Spacial* SpacialOf(Orvane::Object* o) { return o->GetComponentAs<Spacial>("Spacial"); }
    static Visual* VisualOf(Orvane::Object* o) { return o->GetComponentAs<Visual>("Visual"); }

    // Texts of the last frame's queued commands that carried one.
    std::vector<std::string> DrawnTexts() const {
        std::vector<std::string> texts;
        for (const Drawn& d : services.drawn)
            if (d.command.text) texts.push_back(d.text);
        return texts;
    }
    const Drawn* DrawnText(const std::string& text) const {
        for (const Drawn& d : services.drawn)
            if (d.command.text && d.text == text) return &d;
        return nullptr;
    }
};

// XML of a Menu button: label, y and a command with its type and optional object.
inline std::string ButtonXml(const std::string& text, float y, const std::string& type = "",
                             const std::string& object = "") {
    std::string xml = "<Button><String key=\"text\">" + text + "</String><Float key=\"y\">" +
                      std::to_string(y) + "</Float><Float key=\"z\">-20</Float>";
    if (!type.empty()) {
        xml += "<Command><String key=\"type\">" + type + "</String>";
        if (!object.empty()) xml += "<String key=\"obj\">" + object + "</String>";
        xml += "</Command>";
    }
    return xml + "</Button>";
}

// A menu object with a backdrop Visual (after a Spacial), pause level 1.
inline std::string MenuXml(const std::string& name, const std::string& body) {
    return "<Object name=\"" + name +
           "\" pause=\"1\"><Component type=\"Spacial\"/>"
           "<Component type=\"Visual\"><Property key=\"visible\">false</Property></Component>"
           "<Component type=\"Menu\">" +
           body + "</Component></Object>";
}

}  // namespace menutest
