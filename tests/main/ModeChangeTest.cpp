// The engine wires the window's mode changes to the renderer: its state is rebuilt for the new
// context and size. At 4:3 the frame has bars above and below, at 16:9 it fills the window.
#include <GL/glew.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../core/WindowDisplayHold.h"
#include "MainTestSupport.h"
#include "core/Commands.h"
#include "main/Engine.h"

namespace Orvane {
namespace {

const auto* const kDisplayHold =
    ::testing::AddGlobalTestEnvironment(new testing::WindowDisplayHold);

int PixelAt(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (p[0] << 16) | (p[1] << 8) | p[2];
}

TEST(EngineModeChange, RebuildsTheRendererState) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    testing::ScratchSettings scratch(testing::DefaultSettings());
    Engine engine(scratch.defaultsPath);
    engine.title = "Glimmets mode change test";
    engine.width = 640;
    engine.height = 480;
    // The window and the renderer alone: no rooms and no sound to rebuild.
    gEngine = &engine;
    gFrameClock = &engine.frameClock;
    gGraphics = &engine.graphics;
    engine.window.iconPath = std::string(ORVANE_TEST_DIR) + "/core/no-such-icon.bmp";
    engine.window.Init();
    engine.graphics.Init();

    engine.graphics.DrawFrame();
    const int inside = PixelAt(320, 240);
    EXPECT_NE(PixelAt(320, 2), inside);  // a bar
    ChangeResolutionCommand(800, 450).Execute();
    engine.window.ApplyPendingMode();
    EXPECT_EQ(engine.graphics.width, 800);
    engine.graphics.DrawFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(PixelAt(400, 225), inside);
    EXPECT_EQ(PixelAt(400, 2), inside);  // no bars any more

    engine.window.Shutdown();
    gGraphics = nullptr;
    gFrameClock = nullptr;
    gEngine = nullptr;
}

}  // namespace
}  // namespace Orvane
