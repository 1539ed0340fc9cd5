#pragma once
// The whole game in a window on the test's display (xvfb-run), on a scratch copy of the
// shipped XML, with scripted SDL events and reads of the shown frame between frames.

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../editor/EditorFixture.h"
#include "../MainTestSupport.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/Input.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "editor/Editor.h"
#include "graphics/Graphics.h"
#include "main/Engine.h"
#include "world/RoomManager.h"

namespace edt {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Events for each frame, handed over when the frame's input poll pumps the source: by then
// the frame before is drawn and shown.
class FrameScript : public Orvane::ScriptedEventSource {
public:
    std::function<void(int frame)> onFrame;
    int frame = 0;
    void Pump() override {
        // The fade to black after a room (re)load is skipped, so the room shows at once.
        if (Orvane::gGraphics) Orvane::gGraphics->fadeLevel = 0;
        if (onFrame) onFrame(frame);
        ++frame;
    }
};

// The frame last shown, read from the window's front buffer; rows top to bottom.
class Shot {
public:
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    static Shot Take(int width, int height) {
        Shot shot;
        shot.width = width;
        shot.height = height;
        shot.rgba.resize(static_cast<size_t>(width) * height * 4);
        glReadBuffer(GL_FRONT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shot.rgba.data());
        glReadBuffer(GL_BACK);
        return shot;
    }
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Sum of the absolute colour differences to another shot inside a rectangle.
    long Difference(const Shot& other, int x0, int y0, int x1, int y1) const {
        long sum = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb a = At(x, y), b = other.At(x, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        }
        return sum;
    }
};

class WindowedRun : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        scratch = std::make_unique<Orvane::testing::ScratchSettings>("");
        std::ofstream(scratch->defaultsPath) << Settings();
        // Not a first run, which would open at the desktop's size.
        std::filesystem::create_directories(std::filesystem::path(scratch->userPath).parent_path());
        std::ofstream(scratch->userPath) << Settings();
        xml = std::filesystem::path(scratch->root) / "XML";
        std::filesystem::copy(std::string(ORVANE_SOURCE_DIR) + "/Data/XML", xml,
                              std::filesystem::copy_options::recursive);
        StartInTheFirstGameRoom();
    }

    // The shipped world opens on the title room; these runs edit the room after it.
    void StartInTheFirstGameRoom() {
        const std::string path = (xml / "World.xml").string();
        std::string world = ReadFile(path);
        const std::string from = "key=\"startingRoom\">title<", next = "key=\"next\">";
        const size_t at = world.find(from);
        const size_t title = world.find("name=\"title\"");
        const size_t link = title == std::string::npos ? title : world.find(next, title);
        if (at == std::string::npos || link == std::string::npos) return;
        const size_t name = link + next.size();
        const std::string first = world.substr(name, world.find('<', name) - name);
        world.replace(at, from.size(), "key=\"startingRoom\">" + first + "<");
        std::ofstream(path) << world;
    }

    std::string Settings() const {
        const std::string data = std::string(ORVANE_SOURCE_DIR) + "/Data/";
        return "<settings>\n"
               "    <setting key=\"width\">1280</setting>\n"
               "    <setting key=\"height\">720</setting>\n"
               "    <setting key=\"title\">Glimmets Editor Test</setting>\n"
               "    <setting key=\"fullscreen\">false</setting>\n"
               "    <setting key=\"fps\">60</setting>\n"
               "    <setting key=\"graphics\">" +
               data + "Graphics/</setting>\n    <setting key=\"audio\">" + data +
               "Audio/</setting>\n    <setting key=\"xml\">" +
               (std::filesystem::path(scratch->root) / "XML/").string() +
               "</setting>\n    <setting key=\"loadXML\">World.xml</setting>\n"
               "    <setting key=\"logging\">false</setting>\n"
               "</settings>\n";
    }

    // Runs the game in debug mode until the script quits it; returns the exit status.
    int Run() {
        Orvane::FakePadSource pad;
        pad.connected = false;
        Orvane::ManualTickSource ticks;
        Orvane::Engine engine(scratch->defaultsPath);
        Orvane::Engine::RunOptions options;
        options.debug = true;
        options.events = &script;
        options.pad = &pad;
        options.ticks = &ticks;
        return engine.Run(options);
    }

    // Where an object's committed position shows in the window, through the active camera.
    static bool ScreenPoint(const std::string& name, int& x, int& y) {
        Orvane::Object* object = Orvane::gObjectManager->FindByName(name);
        Spacial* spacial = object ? object->GetComponentAs<Spacial>("Spacial") : nullptr;
        if (!spacial) return false;
        WorldToScreen(spacial->committed.x, spacial->committed.y, x, y);
        return true;
    }

    // Where a point of the world shows in the window, through the active camera.
    static void WorldToScreen(float wx, float wy, int& x, int& y) {
        Orvane::Object* camera = Orvane::gObjectManager->FindById(Orvane::gGraphics->activeCamera);
        Spacial* view = camera ? camera->GetComponentAs<Spacial>("Spacial") : nullptr;
        if (view && view->committed.scaleX != 0 && view->committed.scaleY != 0) {
            wx = (wx - view->committed.x) / view->committed.scaleX + kWidth / 2.0f;
            wy = (wy - view->committed.y) / view->committed.scaleY + kHeight / 2.0f;
        }
        x = static_cast<int>(wx + 0.5f);
        y = static_cast<int>(wy + 0.5f);
    }

    std::unique_ptr<Orvane::testing::ScratchSettings> scratch;
    std::filesystem::path xml;
    FrameScript script;
};

}  // namespace edt
