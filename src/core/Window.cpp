#include "core/Window.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/EngineState.h"
#include "core/Error.h"
#include "core/FrameClock.h"
#include "platform/GlDriver.h"

namespace Orvane {

Window* gWindow = nullptr;

float DesktopAspect(unsigned desktopWidth, unsigned desktopHeight) {
    if (desktopWidth == 0 || desktopHeight == 0) return 0.0f;
    return static_cast<float>(desktopHeight) / static_cast<float>(desktopWidth);
}

unsigned FullscreenHeight(unsigned width, unsigned height, float aspect) {
    if (aspect <= 0.0f) return height;
    const float product = static_cast<float>(width) * aspect;
    if (product >= 4294967296.0f) return UINT_MAX;  // beyond unsigned: a cast would be undefined
    const unsigned h = static_cast<unsigned>(product);
    return h ? h : height;
}

VideoSize StartupVideoSize(VideoSize s, bool firstRun, unsigned desktopWidth,
                           unsigned desktopHeight) {
    if (firstRun && desktopWidth && desktopHeight) {
        s.width = desktopWidth;
        s.height = desktopHeight;
        if (s.fullscreen)
            s.height =
                FullscreenHeight(s.width, s.height, DesktopAspect(desktopWidth, desktopHeight));
    }
    s.windowedWidth = s.width;
    s.windowedHeight = s.height;
    return s;
}

VideoSize RequestedVideoSize(const VideoSize& current, unsigned pendingWidth,
                             unsigned pendingHeight, bool requestedFullscreen, float aspect) {
    VideoSize s = current;
    const bool newSize = pendingWidth != 0 && pendingHeight != 0;
    if (newSize) {
        s.width = s.windowedWidth = pendingWidth;
        s.height = s.windowedHeight = pendingHeight;
    }
    s.fullscreen = requestedFullscreen;
    if (s.fullscreen) {
        // Staying in fullscreen keeps the size the window had before it.
        if (!current.fullscreen || newSize) {
            s.windowedWidth = s.width;
            s.windowedHeight = s.height;
        }
        s.height = FullscreenHeight(s.width, s.height, aspect);
    } else {
        s.width = s.windowedWidth;
        s.height = s.windowedHeight;
    }
    return s;
}

VideoSize Window::FromSettings() const {
    VideoSize s;
    if (!gEngine) return s;
    s.width = gEngine->width;
    s.height = gEngine->height;
    s.windowedWidth = gEngine->windowedWidth;
    s.windowedHeight = gEngine->windowedHeight;
    s.fullscreen = fullscreen;
    return s;
}

void Window::ApplyToSettings(const VideoSize& s) const {
    if (!gEngine) return;
    gEngine->width = s.width;
    gEngine->height = s.height;
    gEngine->windowedWidth = s.windowedWidth;
    gEngine->windowedHeight = s.windowedHeight;
    gEngine->fullscreen = s.fullscreen;
}

void Window::Init() {
    gWindow = this;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
        throw Error(std::string("SDL video could not start: ") + SDL_GetError(), "Window::Init",
                    "");
    // Without a pad the game still runs; sound output is the audio system's to open.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_InitSubSystem(SDL_INIT_JOYSTICK);

    pendingWidth = pendingHeight = 0;
    fullscreen = requestedFullscreen = gEngine && gEngine->fullscreen;

    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    desktopWidth = info ? static_cast<unsigned>(info->current_w) : 0;
    desktopHeight = info ? static_cast<unsigned>(info->current_h) : 0;
    aspect = DesktopAspect(desktopWidth, desktopHeight);

    VideoSize start = FromSettings();
    start.fullscreen = fullscreen;
    start = StartupVideoSize(start, gEngine && gEngine->firstRun, desktopWidth, desktopHeight);
    ApplyToSettings(start);

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 0);

    // SDL takes the icon only before the first mode is set.
    LoadIcon();
    if (!SetMode(start))
        throw Error(std::string("The video mode could not be set: ") + SDL_GetError(),
                    "Window::Init", "");

    // The GL driver is loaded now; SDL_Quit must not unload it (see KeepGlDriversLoaded).
    KeepGlDriversLoaded();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_ShowCursor(SDL_DISABLE);
    changeRequested = false;
}

void Window::LoadIcon() {
    SDL_RWops* file = SDL_RWFromFile(iconPath.c_str(), "rb");
    icon_ = file ? SDL_LoadBMP_RW(file, 1) : nullptr;
    if (!icon_) {
        std::fprintf(stderr, "glimmets: no window icon: %s could not be read\n", iconPath.c_str());
        return;
    }
    SDL_WM_SetIcon(icon_, nullptr);
}

bool Window::SetMode(const VideoSize& size) {
    SDL_putenv(const_cast<char*>("SDL_VIDEO_CENTERED=1"));
    const std::string title = gEngine ? gEngine->GetTitle() : std::string("Orvane Engine");
    SDL_WM_SetCaption(title.c_str(), title.c_str());
    const Uint32 flags = kVideoFlags | (size.fullscreen ? kFullscreenFlag : 0u);
    screen =
        SDL_SetVideoMode(static_cast<int>(size.width), static_cast<int>(size.height), 32, flags);
    if (!screen) {
        std::fprintf(stderr, "glimmets: video mode %ux%u%s could not be set: %s\n", size.width,
                     size.height, size.fullscreen ? " fullscreen" : "", SDL_GetError());
        return false;
    }
    fullscreen = size.fullscreen;
    ApplyToSettings(size);
    return true;
}

void Window::ApplyPendingMode() {
    if (!changeRequested) return;
    if (gFrameClock) gFrameClock->PauseTimer(SDL_GetTicks());
    if (beforeModeChange) beforeModeChange();

    const VideoSize before = FromSettings();
    const VideoSize wanted =
        RequestedVideoSize(before, pendingWidth, pendingHeight, requestedFullscreen, aspect);
    pendingWidth = pendingHeight = 0;
    changeRequested = false;

    // SDL drops the old surface and the GL context with it.
    if (!SetMode(wanted)) {
        if (!SetMode(before))
            throw Error("No video mode could be set after a mode change",
                        "Window::ApplyPendingMode", "");
        std::fprintf(stderr, "glimmets: kept the video mode %ux%u\n", before.width, before.height);
    }
    requestedFullscreen = fullscreen;
    // The GL context was made anew: its owners rebuild their state.
    if (afterModeChange) afterModeChange();
    if (gFrameClock) gFrameClock->ResumeTimer(SDL_GetTicks());
}

void Window::Shutdown() {
    if (icon_) {
        SDL_FreeSurface(icon_);
        icon_ = nullptr;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
    screen = nullptr;  // SDL frees the screen surface itself
    IMG_Quit();
    SDL_Quit();
    if (gWindow == this) gWindow = nullptr;
}

}  // namespace Orvane
