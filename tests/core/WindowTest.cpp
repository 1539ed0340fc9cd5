/*
 * Tests the choice of video sizes first as plain arithmetic, then in real windows on the X
 * display. The arithmetic tests run tables of cases through StartupVideoSize, RequestedVideoSize,
 * FullscreenHeight and StartupModes and open no window. The window tests point the globals gEngine
 * and gFrameClock at their own objects, call Init, and compare what SDL reports with what the
 * engine settings hold. A command asks for a mode and ApplyPendingMode then sets it, so the calls
 * come in that order. Without DISPLAY in the environment the window tests are skipped.
 */
#include <GL/glew.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "WindowDisplayHold.h"
#include "core/Commands.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/Window.h"

namespace Orvane {
namespace {

VideoSize Size(unsigned w, unsigned h, unsigned ww, unsigned wh, bool fs) {
    VideoSize s;
    s.width = w;
    s.height = h;
    s.windowedWidth = ww;
    s.windowedHeight = wh;
    s.fullscreen = fs;
    return s;
}

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others; `what` names the
// table row in the failure text.
void ExpectSize(const VideoSize& s, unsigned w, unsigned h, unsigned ww, unsigned wh, bool fs,
                const std::string& what) {
    EXPECT_EQ(s.width, w) << what;
    EXPECT_EQ(s.height, h) << what;
    EXPECT_EQ(s.windowedWidth, ww) << what;
    EXPECT_EQ(s.windowedHeight, wh) << what;
    EXPECT_EQ(s.fullscreen, fs) << what;
}

// On a first run the desktop's size replaces the settings' size, so 400x300 becomes 1920x1080. A
// desktop of 0x0 means its size is unknown, and 400x300 stays.
TEST(VideoSizes, StartUp) {
    struct Case {
        const char* what;
        VideoSize settings;
        bool firstRun;
        unsigned dw, dh;
        unsigned w, h;
    } cases[] = {
        {"first run windowed takes the desktop", Size(400, 300, 0, 0, false), true, 1920, 1080,
         1920, 1080},
        {"first run fullscreen 16:10", Size(400, 300, 0, 0, true), true, 1920, 1200, 1920, 1200},
        {"later runs keep the settings", Size(1280, 720, 0, 0, false), false, 1920, 1080, 1280,
         720},
        {"later fullscreen runs keep them too", Size(1280, 720, 0, 0, true), false, 1920, 1200,
         1280, 720},
        {"unknown desktop", Size(400, 300, 0, 0, false), true, 0, 0, 400, 300},
    };
    for (const Case& c : cases) {
        const VideoSize s = StartupVideoSize(c.settings, c.firstRun, c.dw, c.dh);
        // The settings come in with a windowed size of 0x0, and the result must have it filled
        // with the chosen size, which is why w and h are passed twice.
        ExpectSize(s, c.w, c.h, c.w, c.h, c.settings.fullscreen, c.what);
    }
}

// Going fullscreen keeps the width and fits the height to the desktop's shape: 1280 / 1.6 = 800 on
// 16:10, and 1024 / (16/9) = 576 on 16:9. The windowed size is remembered apart from this, so
// leaving fullscreen brings back 1280x720 and not 1280x800.
TEST(VideoSizes, ChangeRequests) {
    const float wide = DesktopAspect(1920, 1080);  // 16:9
    const float tall = DesktopAspect(1680, 1050);  // 16:10
    struct Case {
        const char* what;
        VideoSize current;
        // The requested size; a zero in either one means that no new size is asked for.
        unsigned pw, ph;
        bool fs;
        float aspect;
        VideoSize expected;
    } cases[] = {
        {"window to fullscreen on 16:10", Size(1280, 720, 1280, 720, false), 0, 0, true, tall,
         Size(1280, 800, 1280, 720, true)},
        {"and back", Size(1280, 800, 1280, 720, true), 0, 0, false, tall,
         Size(1280, 720, 1280, 720, false)},
        {"new size while fullscreen on 16:9", Size(1920, 1080, 1280, 720, true), 1024, 768, true,
         wide, Size(1024, 576, 1024, 768, true)},
        {"leaving it", Size(1024, 576, 1024, 768, true), 0, 0, false, wide,
         Size(1024, 768, 1024, 768, false)},
        {"same mode again, windowed", Size(800, 600, 800, 600, false), 0, 0, false, wide,
         Size(800, 600, 800, 600, false)},
        {"same mode again, fullscreen, keeps the window size", Size(1280, 800, 1280, 720, true), 0,
         0, true, tall, Size(1280, 800, 1280, 720, true)},
        {"a size with a zero is no size", Size(800, 600, 800, 600, false), 1024, 0, false, wide,
         Size(800, 600, 800, 600, false)},
        {"new windowed size", Size(800, 600, 800, 600, false), 1024, 768, false, wide,
         Size(1024, 768, 1024, 768, false)},
        {"unknown desktop keeps the height", Size(800, 600, 800, 600, false), 0, 0, true, 0.0f,
         Size(800, 600, 800, 600, true)},
    };
    for (const Case& c : cases) {
        const VideoSize& e = c.expected;
        ExpectSize(RequestedVideoSize(c.current, c.pw, c.ph, c.fs, c.aspect), e.width, e.height,
                   e.windowedWidth, e.windowedHeight, e.fullscreen, c.what);
    }
}

// A width near the top of unsigned on a desktop as tall as it is wide (or taller) gives a height
// an unsigned cannot hold.
TEST(VideoSizes, AFullscreenHeightBeyondUnsignedIsHeldToIt) {
    EXPECT_EQ(FullscreenHeight(UINT_MAX, 480, 1.0f), UINT_MAX);
    // An aspect of 1080 / 1920 = 0.5625 would need a height of about 7.6 billion, past the
    // 4294967295 an unsigned holds.
    EXPECT_EQ(FullscreenHeight(UINT_MAX, 480, DesktopAspect(1080, 1920)), UINT_MAX);
    EXPECT_EQ(FullscreenHeight(4000000000u, 480, 0.5f), 2000000000u);
    // 1366 / 768 has no exact binary value, yet the height must come back as 768 and not as 767.
    EXPECT_EQ(FullscreenHeight(1366, 480, DesktopAspect(1366, 768)), 768u);
}

// A size that cannot be had gives way to the default settings' size, then to the desktop's;
// sizes no window can have are never asked for.
TEST(VideoSizes, StartUpModesFallBackPastUnusableSizes) {
    // A size is dropped when either side is 0 or above 8192: 8192x8192 stays in the list and
    // 8193x600 does not. A size equal to an earlier one is dropped too, and the first source keeps
    // the label.
    struct Case {
        const char* what;
        unsigned w, h;                   // the settings'
        unsigned dfw, dfh;               // the default settings'
        std::vector<std::string> modes;  // as "WxH from"
    } cases[] = {
        {"a usable size comes first",
         1024,
         768,
         1280,
         720,
         {"1024x768 the settings", "1280x720 the default settings", "1920x1080 the desktop"}},
        {"a width of 0",
         0,
         720,
         1280,
         720,
         {"1280x720 the default settings", "1920x1080 the desktop"}},
        {"a height of 0",
         1280,
         0,
         1280,
         720,
         {"1280x720 the default settings", "1920x1080 the desktop"}},
        {"too wide for a scanline",
         20000,
         720,
         1280,
         720,
         {"1280x720 the default settings", "1920x1080 the desktop"}},
        {"too wide for the X server",
         65536,
         720,
         1280,
         720,
         {"1280x720 the default settings", "1920x1080 the desktop"}},
        {"the largest unsigned",
         4294967295u,
         4294967295u,
         1280,
         720,
         {"1280x720 the default settings", "1920x1080 the desktop"}},
        {"the default size unusable too", 0, 0, 0, 300, {"1920x1080 the desktop"}},
        {"the same size is tried once", 1920, 1080, 1920, 1080, {"1920x1080 the settings"}},
        {"the largest side",
         8192,
         8192,
         1280,
         720,
         {"8192x8192 the settings", "1280x720 the default settings", "1920x1080 the desktop"}},
        {"just past it",
         8193,
         600,
         1280,
         720,
         {"1280x720 the default settings", "1920x1080 the desktop"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const StartupMode& m :
             StartupModes(Size(c.w, c.h, c.w, c.h, true), c.dfw, c.dfh, 1920, 1080)) {
            // Size and source go into one string, so comparing the vectors checks the order, the
            // labels and the number of modes together.
            got.push_back(std::to_string(m.size.width) + "x" + std::to_string(m.size.height) + " " +
                          m.from);
            EXPECT_EQ(m.size.windowedWidth, m.size.width) << c.what;
            EXPECT_EQ(m.size.windowedHeight, m.size.height) << c.what;
            EXPECT_TRUE(m.size.fullscreen) << c.what;
        }
        EXPECT_EQ(got, c.modes) << c.what;
    }
}

// Set at namespace scope so that the environment is registered before main runs the tests.
// GoogleTest owns the object from then on, so it must not be deleted here.
const auto* const kDisplayHold =
    ::testing::AddGlobalTestEnvironment(new testing::WindowDisplayHold);

// A real window under the X server of the test run.
class WindowOnDisplay : public ::testing::Test {
protected:
    EngineState engine;
    FrameClock clock;
    Window window;

    // Init takes no arguments, so the globals and the settings must be in place before it is
    // called.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        gEngine = &engine;
        gFrameClock = &clock;
        engine.title = "Glimmets window test";
        engine.width = 640;
        engine.height = 480;
        window.iconPath = std::string(ORVANE_TEST_DIR) + "/core/no-such-icon.bmp";
        window.Init();
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped, when Init was not called; the check on
        // gWindow keeps Shutdown for a window that was opened.
        if (gWindow) window.Shutdown();
        gEngine = nullptr;
        gFrameClock = nullptr;
    }
    // The mode is held in three places, SDL's surface, the window and the engine settings, and
    // they must agree after a change. The ASSERT leaves this helper alone, not the test that
    // called it.
    void ExpectScreen(int w, int h, bool fullscreen) {
        SDL_Surface* s = SDL_GetVideoSurface();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
        EXPECT_EQ((s->flags & SDL_FULLSCREEN) != 0, fullscreen);
        EXPECT_NE(s->flags & SDL_OPENGL, 0u);
        EXPECT_EQ(window.fullscreen, fullscreen);
        EXPECT_EQ(engine.fullscreen, fullscreen);
        EXPECT_EQ(engine.width, static_cast<unsigned>(w));
        EXPECT_EQ(engine.height, static_cast<unsigned>(h));
    }
    // Clears to a colour and reads a pixel back: the GL context is there and draws.
    void ExpectGlDraws() {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        // Reading the pixel makes GL finish the clear first, so no buffer swap is needed.
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        // GL keeps an error until it is asked for, so one left behind by Init or by a mode change
        // fails here as well.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

TEST_F(WindowOnDisplay, OpensTitledInTheSettingsMode) {
    ExpectScreen(640, 480, false);
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Glimmets window test");
    EXPECT_EQ(gWindow, &window);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_GT(window.aspect, 0.0f);
    ExpectGlDraws();
}

TEST_F(WindowOnDisplay, FullscreenToggleKeepsTheDesktopShapeAndComesBack) {
    // Worked out from the desktop's aspect, since the test display may have any shape: 640 wide
    // gives 360 on 16:9 and 480 on 4:3.
    const unsigned fullHeight = FullscreenHeight(640, 480, window.aspect);
    ToggleFullscreenCommand().Execute();
    window.ApplyPendingMode();
    ExpectScreen(640, static_cast<int>(fullHeight), true);
    // A request left standing would be carried out again by the next ApplyPendingMode.
    EXPECT_FALSE(window.changeRequested);
    ExpectGlDraws();
    ToggleFullscreenCommand().Execute();
    window.ApplyPendingMode();
    ExpectScreen(640, 480, false);
    ExpectGlDraws();
}

TEST_F(WindowOnDisplay, ResolutionChangeSetsTheNewMode) {
    ChangeResolutionCommand(800, 600).Execute();
    window.ApplyPendingMode();
    ExpectScreen(800, 600, false);
    // A size set while windowed also becomes the one that a later return from fullscreen restores.
    EXPECT_EQ(engine.windowedWidth, 800u);
    ExpectGlDraws();
    window.ApplyPendingMode();  // nothing requested: nothing changes
    ExpectScreen(800, 600, false);
}

// The start of the frame is moved forward by the time the mode change took, so that the change
// does not count as a long frame.
TEST_F(WindowOnDisplay, ModeChangeTimeIsLeftOutOfTheFrame) {
    clock.frameStart = SDL_GetTicks();
    const uint32_t before = clock.frameStart;
    const uint32_t t0 = SDL_GetTicks();
    ChangeResolutionCommand(320, 240).Execute();
    window.ApplyPendingMode();
    const uint32_t spent = SDL_GetTicks() - t0;
    EXPECT_FALSE(clock.timerPaused);
    EXPECT_LE(clock.frameStart - before, spent);
    // Allows two milliseconds for ticks cut to whole numbers: a change of 40 ms must move
    // frameStart by 38 to 40. The test for 0 keeps the unsigned subtraction from wrapping round.
    EXPECT_GE(clock.frameStart - before + 1, spent > 0 ? spent - 1 : 0);
}

TEST_F(WindowOnDisplay, AModeThatCannotBeSetKeepsTheOldOne) {
    // X requests carry sizes in 16 bits, where 70000 would turn into 4464 and 65536 into 0;
    // 4294967295 is -1 as a signed int. After each refusal the window must still be 640x480 and
    // able to draw.
    for (unsigned width : {70000u, 65536u, 20000u, 4294967295u}) {
        ChangeResolutionCommand(width, 480).Execute();
        window.ApplyPendingMode();
        ExpectScreen(640, 480, false);
        ExpectGlDraws();
    }
}

// A start with a window size that cannot be had opens the window in the default settings'
// size and says so once; the settings hold the size in use, never the one refused.
TEST(WindowStart, AnUnusableSizeOpensTheDefaultSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // Each width needs a start of its own, so the engine, clock and window are built afresh in
    // every round instead of coming from the fixture.
    for (unsigned width : {0u, 20000u, 65536u, 4294967295u}) {
        EngineState engine;
        FrameClock clock;
        Window window;
        gEngine = &engine;
        gFrameClock = &clock;
        engine.width = engine.windowedWidth = width;
        engine.height = engine.windowedHeight = 480;
        engine.fallback.width = 320;
        engine.fallback.height = 240;
        window.iconPath = std::string(ORVANE_TEST_DIR) + "/core/no-such-icon.bmp";
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(window.Init()) << width;
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string said = "the window size " + std::to_string(width) + "x480 cannot be used";
        EXPECT_NE(err.find(said), std::string::npos) << width << ": " << err;
        // The first and the last match being at the same place means the message was printed once;
        // the check above has already shown that it is there.
        EXPECT_EQ(err.find("cannot be used"), err.rfind("cannot be used")) << "once: " << err;
        EXPECT_EQ(err.find("could not be set"), std::string::npos) << err;
        SDL_Surface* screen = SDL_GetVideoSurface();
        ASSERT_NE(screen, nullptr) << width;
        EXPECT_EQ(screen->w, 320) << width;
        EXPECT_EQ(screen->h, 240) << width;
        EXPECT_EQ(engine.width, 320u);
        EXPECT_EQ(engine.height, 240u);
        EXPECT_EQ(engine.windowedWidth, 320u);
        // Done before the round ends, because the globals point at objects that are destroyed
        // there and the next Init must start without a window.
        window.Shutdown();
        gEngine = nullptr;
        gFrameClock = nullptr;
    }
}

// A mode change drops the GL context: the hooks run around it, the one after it in the new
// context and size.
TEST_F(WindowOnDisplay, ModeChangeRunsTheHooksAroundIt) {
    std::vector<std::string> calls;
    window.beforeModeChange = [&] {
        // The surface's width at the time of the call tells which mode was in force when the hook
        // ran.
        calls.push_back("before " + std::to_string(SDL_GetVideoSurface()->w));
    };
    window.afterModeChange = [&] {
        calls.push_back("after " + std::to_string(SDL_GetVideoSurface()->w));
        ExpectGlDraws();
    };
    // With no request pending the hooks must stay silent, or callers would drop and rebuild their
    // GL objects for nothing.
    window.ApplyPendingMode();
    EXPECT_TRUE(calls.empty()) << "no change requested";
    ChangeResolutionCommand(800, 450).Execute();
    window.ApplyPendingMode();
    // Comparing the whole list shows that each hook ran once, in this order, with the old width
    // before the change and the new one after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"before 640", "after 800"}));
}

}  // namespace
}  // namespace Orvane
