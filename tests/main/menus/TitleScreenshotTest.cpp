// The shipped title room drawn by the real renderer in a window (run under Xvfb): the splash
// screens, the title, the start menu, the level select and the options, read back from the
// frame and checked where their pictures and labels must be. Time is the loop's own (one fixed
// step per frame), so every frame is the same on every run. With GLIMMETS_SCREENSHOT_DIR set,
// each checked frame is also written there as a PPM file.
#include <GL/glew.h>
#include <SDL/SDL.h>
#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "../../core/WindowDisplayHold.h"
#include "../MainTestSupport.h"
#include "main/Engine.h"
#include "main/EngineServices.h"
#include "menus/Menu.h"
#include "menus/ResolutionMenu.h"
#include "menus/StartMenu.h"

namespace Orvane::testing {
namespace {

const auto* const kDisplayHold = ::testing::AddGlobalTestEnvironment(new WindowDisplayHold);

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // bottom row first, as GL reads it
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Pixels of the box (window coordinates, y down) that pass the test.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

bool White(Rgb c) {
    return c.r > 215 && c.g > 215 && c.b > 215;
}

// Grey-white letters, as labels drawn at 0.8 opacity show.
bool Pale(Rgb c) {
    return c.r > 170 && c.g > 170 && c.b > 170 && std::abs(c.r - c.b) < 40;
}

// Draws each frame as the engine does, reading it back before the swap when asked.
class CaptureServices : public EngineServices {
public:
    bool capture = false;
    Frame frame;
    void Do(FrameWork work) override {
        if (work != FrameWork::Render) {
            EngineServices::Do(work);
            return;
        }
        if (!gGraphics) return;
        gGraphics->DrawFrame();
        if (capture) {
            SDL_Surface* screen = SDL_GetVideoSurface();
            frame.width = screen->w;
            frame.height = screen->h;
            frame.rgba.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE,
                         frame.rgba.data());
            capture = false;
        }
        SDL_GL_SwapBuffers();
    }
};

class TitleScreenshots : public ::testing::Test {
protected:
    // 640 x 360 is the view's 960 x 540 at two thirds: small, so the software renderer of the
    // tests keeps up, and 16:9, so there are no bars.
    static constexpr int kWidth = 640, kHeight = 360;

    ScratchSettings scratch{DefaultSettings()};
    std::unique_ptr<Engine> engine;
    ScriptedEventSource events;
    FakePadSource pad;
    ManualTickSource ticks;
    CaptureServices services;
    std::unique_ptr<MainLoop> loop;
    bool started = false;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display: run under xvfb-run";
    }
    // Starts the shipped world in a window. `settings` adjusts the settings first; `desktop`
    // is the desktop's height / width the resolution menu filters by (0: the real one).
    void Start(const std::function<void(Engine&)>& settings = {}, float desktop = 0) {
        engine = std::make_unique<Engine>("Data/defaultConfig.xml");
        Engine& e = *engine;
        e.firstRun = false;
        e.width = e.windowedWidth = kWidth;
        e.height = e.windowedHeight = kHeight;
        e.fullscreen = false;
        if (settings) settings(e);
        e.SetGlobals();
        gLogger = nullptr;  // no log files from tests
        e.frameClock = FrameClock{};
        e.frameClock.fps = 60;
        e.frameClock.dt = e.frameClock.lastDt = e.frameClock.FrameTime();
        e.window.Init();
        if (desktop > 0) e.window.aspect = desktop;
        e.graphics.Init();
        e.audio.Init(SoundSystem::Output::Null);
        e.musicPlayer.SetOn(true);
        e.input.SetSources(&events, &pad);
        e.input.Init();
        e.roomManager.Init();
        e.graphics.graphicsFolder = e.graphicsFolder;
        e.audio.audioFolder = e.audioFolder;
        e.objectManager.xmlFolder = e.xmlFolder;
        e.roomManager.LoadWorld(e.worldFile, -1);
        loop = std::make_unique<MainLoop>(e, e.frameClock, e.input, ticks, services);
        loop->oneStepPerFrame = true;
        loop->Begin();
        started = true;
    }
    void TearDown() override {
        if (!started) return;
        Engine& e = *engine;
        e.roomManager.Shutdown();
        e.messageManager.Shutdown();
        e.input.Shutdown();
        e.input.SetSources(nullptr, nullptr);
        e.audio.Shutdown();
        e.window.Shutdown();
        e.ClearGlobals();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            loop->RunFrame();
    }
    void Tap(int key, int after = 1) {
        events.Tap(key);
        Frames(after);
    }
    // The next frame, read back; written out as `name`.ppm when asked to.
    const Frame& Shoot(const char* name) {
        services.capture = true;
        Frames(1);
        const Frame& f = services.frame;
        if (const char* dir = std::getenv("GLIMMETS_SCREENSHOT_DIR")) {
            const std::string path = std::string(dir) + "/" + name + ".ppm";
            if (FILE* out = std::fopen(path.c_str(), "wb")) {
                std::fprintf(out, "P6 %d %d 255\n", f.width, f.height);
                for (int y = 0; y < f.height; ++y)
                    for (int x = 0; x < f.width; ++x) {
                        const Rgb c = f.At(x, y);
                        const unsigned char rgb[3] = {static_cast<unsigned char>(c.r),
                                                      static_cast<unsigned char>(c.g),
                                                      static_cast<unsigned char>(c.b)};
                        std::fwrite(rgb, 1, 3, out);
                    }
                std::fclose(out);
            }
        }
        return f;
    }
    // View units (960 x 540) to window pixels.
    static int X(float v) { return static_cast<int>(v * kWidth / 960.0f); }
    static int Y(float v) { return static_cast<int>(v * kHeight / 540.0f); }
    // White letter pixels in the view box.
    static int Letters(const Frame& f, float x0, float y0, float x1, float y1) {
        return f.Count(X(x0), Y(y0), X(x1), Y(y1), White);
    }
    // The brightest pixel of the view box less the darkest (sums of r, g and b).
    static int Spread(const Frame& f, float x0, float y0, float x1, float y1) {
        int low = 3 * 255, high = 0;
        for (int y = Y(y0); y < Y(y1); ++y)
            for (int x = X(x0); x < X(x1); ++x) {
                low = std::min(low, f.At(x, y).Sum());
                high = std::max(high, f.At(x, y).Sum());
            }
        return high - low;
    }
    StartMenu* Menu() {
        Object* o = gObjectManager->FindByName("startMenu");
        return o ? o->GetComponentAs<StartMenu>("StartMenu") : nullptr;
    }
    // Skips the splash screens and opens the start menu.
    void ToTheMenu() {
        Frames(5);
        Tap(SDLK_RETURN, 3);
        Tap(SDLK_RETURN, 100);
        ASSERT_TRUE(Menu()->interactive);
    }
    void Select(const std::string& label) {
        for (int i = 0; i < 10 && Menu()->SelectedLabel() != label; ++i)
            Tap(SDLK_s, 2);
        Frames(15);
        ASSERT_EQ(Menu()->SelectedLabel(), label);
    }
};

TEST_F(TitleScreenshots, TheGameOpensOnItsSplashScreen) {
    Start();
    Frames(124);  // the first screen has faded in, and so has the room (2 s from black)
    const Frame& f = Shoot("splash");
    ASSERT_EQ(f.width, kWidth);
    const Rgb orb = f.At(X(535), Y(210));  // towards the orange rim of the orb
    EXPECT_GT(orb.r, 170) << "the engine's orb";
    EXPECT_GT(orb.r, orb.b + 60);
    EXPECT_LT(f.At(X(20), Y(20)).Sum(), 120) << "the dark splash, not the title's sky";
    EXPECT_GT(Letters(f, 300, 330, 660, 400), 200) << "the name under the orb";
}

TEST_F(TitleScreenshots, EnterSkipsToTheTitle) {
    Start();
    Frames(5);
    Tap(SDLK_RETURN, 3);
    const Frame& f = Shoot("title");
    const Rgb sky = f.At(X(20), Y(20));
    EXPECT_GT(sky.b, sky.r + 40) << "the night sky of the title art";
    const Rgb hills = f.At(X(480), Y(525));
    EXPECT_GT(hills.g, hills.r);
    EXPECT_GT(hills.g, hills.b);
    EXPECT_GT(f.Count(X(200), Y(70), X(760), Y(160), [](Rgb c) { return c.r > 230 && c.b < 230; }),
              500)
        << "the pale yellow name of the game";
    EXPECT_GT(Letters(f, 320, 438, 640, 454), 100) << "\"Press Enter or Start\"";
}

TEST_F(TitleScreenshots, TheStartMenuShowsItsOptionsOverTheTitle) {
    Start();
    ToTheMenu();
    const Frame& f = Shoot("start_menu");
    // Five options 40 apart from y 250, centred on x 480.
    for (int i = 0; i < 5; ++i) {
        const float y = 250.0f + 40 * i;
        EXPECT_GT(Letters(f, 380, y - 8, 580, y + 8), 40) << "option " << i;
    }
    EXPECT_EQ(Letters(f, 320, 438, 640, 454), 0) << "the prompt is gone";
    EXPECT_EQ(Letters(f, 380, 226, 580, 236), 0) << "nothing between the rows";
    // The cursor's glow lies behind "New Game" and lightens the sky there, in the gap between
    // the words (no glyph is drawn in a space).
    const Rgb under = f.At(X(472), Y(250));
    const Rgb beside = f.At(X(472), Y(270));
    EXPECT_GT(under.Sum(), beside.Sum() + 60) << "the cursor on the first option";
}

TEST_F(TitleScreenshots, TheLevelSelectListsTheRoomsReachedWithAPreview) {
    Start([](Engine& e) {
        e.continueFrom = "Room2";
        e.unlocked = 2;
    });
    ToTheMenu();
    Select("Level Select");
    Tap(SDLK_RETURN, 150);  // the camera glides over to the level select
    Tap(SDLK_s, 60);        // the first level; its preview fades in
    ASSERT_EQ(Menu()->levelIndex, 1);
    const Frame& f = Shoot("level_select");
    EXPECT_GT(f.Count(X(320), Y(22), X(640), Y(38), Pale), 60) << "\"Return to Menu\" at the top";
    ASSERT_EQ(Menu()->levels.size(), 2u) << "the rooms reached: keys up to 2";
    for (const LevelEntry& level : Menu()->levels) {
        // The view is centred on the level-select position.
        const float x = level.x - Menu()->levelSelectX + 480;
        const float y = level.y - Menu()->levelSelectY + 270;
        EXPECT_GT(Letters(f, x - 120, y - 12, x + 120, y + 12), 60) << level.title;
    }
    // The preview of the first game room: its green hills low in the view.
    const Rgb ground = f.At(X(480), Y(420));
    EXPECT_GT(ground.g, ground.b) << "the room's ground, not the dark sky behind the list";
    EXPECT_GT(ground.g, 50);
}

TEST_F(TitleScreenshots, WithEveryRoomReachedTheLevelSelectShowsAllFifteen) {
    Start([](Engine& e) {
        e.continueFrom = "Finale";
        e.unlocked = 15;
    });
    ToTheMenu();
    Select("Level Select");
    Tap(SDLK_RETURN, 150);
    Tap(SDLK_w, 60);  // round from "Return to Menu" to the last level
    ASSERT_EQ(Menu()->levels.size(), 15u);
    ASSERT_EQ(Menu()->levelIndex, 15);
    const Frame& f = Shoot("level_select_all");
    EXPECT_GT(f.Count(X(320), Y(22), X(640), Y(38), Pale), 60) << "\"Return to Menu\" at the top";
    for (const LevelEntry& level : Menu()->levels) {
        const float x = level.x - Menu()->levelSelectX + 480;
        const float y = level.y - Menu()->levelSelectY + 270;
        ASSERT_GT(x - 120, 0) << level.title;
        ASSERT_LT(x + 120, 960) << level.title;
        EXPECT_GT(Letters(f, x - 120, y - 12, x + 120, y + 12), 40) << level.title;
    }
}

TEST_F(TitleScreenshots, OptionsOpensItsMenuAndAResolutionChangesTheWindowAndIsSaved) {
    Start({}, 1080.0f / 1920.0f);  // a 16:9 desktop
    ToTheMenu();
    Select("Options");
    Tap(SDLK_RETURN, 10);
    Object* options = gObjectManager->FindByName("optionsMenu");
    ASSERT_TRUE(options->GetComponentAs<::Menu>("Menu")->open);
    const Frame& f = Shoot("options");
    // Five buttons 40 apart, centred on y 270: 190 to 350.
    for (int i = 0; i < 5; ++i) {
        const float y = 190.0f + 40 * i + 6;
        EXPECT_GT(Letters(f, 330, y - 6, 630, y + 6), 30) << "button " << i;
    }
    const Rgb panel = f.At(X(230), Y(176));
    EXPECT_LT(panel.Sum(), 150) << "the dark panel behind the buttons";
    EXPECT_GT(panel.b, panel.r);
    // The start menu's "Exit" (y 410) lies below the buttons and "Credits" (y 370) between two
    // of them: the shade shows neither, only its own even dark.
    EXPECT_LT(Spread(f, 430, 400, 530, 420), 30) << "\"Exit\" shows through";
    EXPECT_LT(Spread(f, 410, 365, 550, 377), 30) << "\"Credits\" shows through";

    Tap(SDLK_RETURN, 10);  // "Change Resolution"
    auto* resolutions = gObjectManager->FindByName("resolutionMenu")
                            ->GetComponentAs<ResolutionMenu>("ResolutionMenu");
    ASSERT_TRUE(resolutions->open);
    std::vector<std::string> listed;
    for (const auto& entry : resolutions->entries)
        listed.push_back(entry.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"resolutionMenu1920x1080", "resolutionMenu1600x900",
                                                "resolutionMenu1366x768", "resolutionMenu1280x720",
                                                "resolutionMenu960x540", "resolutionMenuReturn"}))
        << "largest first";
    const Frame& shown = Shoot("resolutions");
    EXPECT_GT(Letters(shown, 380, 220, 580, 320), 150) << "the column of sizes";
    for (int i = 0; i < 4; ++i)
        Tap(SDLK_s, 2);
    ASSERT_EQ(resolutions->selected, 4);
    Tap(SDLK_RETURN, 3);
    SDL_Surface* screen = SDL_GetVideoSurface();
    EXPECT_EQ(screen->w, 960);
    EXPECT_EQ(screen->h, 540);
    EXPECT_EQ(engine->width, 960u);
    EXPECT_TRUE(resolutions->open) << "the menu stays open after a change";
    engine->SaveSettings();
    const std::string saved = scratch.UserFile();
    EXPECT_NE(saved.find("key=\"width\">960<"), std::string::npos) << saved;
    EXPECT_NE(saved.find("key=\"height\">540<"), std::string::npos) << saved;
}

}  // namespace
}  // namespace Orvane::testing
