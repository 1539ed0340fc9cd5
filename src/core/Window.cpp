/*
 * Opens the SDL 1.2 OpenGL window and changes its video mode while the game runs. The free
 * functions compute sizes without touching SDL, and the class carries them out. Init reads the
 * desktop size, then walks the StartupModes candidates until SetMode succeeds; later requests wait
 * in the pending fields until ApplyPendingMode takes them up. Both ways end in SetMode, which
 * writes a size to the engine's settings only once SDL has accepted it, so those settings describe
 * the mode to fall back to. Shutdown must come last, as it ends SDL as a whole.
 */
#include "core/Window.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/EngineState.h"
#include "core/Error.h"
#include "core/FrameClock.h"
#include "core/ImageHeader.h"
#include "core/TextFile.h"
#include "platform/GlDriver.h"

namespace Orvane {

// Points at the window between its Init and its Shutdown; it does not own it.
Window* gWindow = nullptr;

float DesktopAspect(unsigned desktopWidth, unsigned desktopHeight) {
    if (desktopWidth == 0 || desktopHeight == 0) return 0.0f;
    return static_cast<float>(desktopHeight) / static_cast<float>(desktopWidth);
}

unsigned FullscreenHeight(unsigned width, unsigned height, float aspect) {
    if (aspect <= 0.0f) return height;
    // The fraction is cut off: width 1280 with aspect 0.5625 (a 1920x1080 desktop) gives 720. A
    // product below 1 would give height 0, so the passed height is returned instead.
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
    // Whatever windowed size came in is replaced, so leaving fullscreen later returns to the size
    // chosen here.
    s.windowedWidth = s.width;
    s.windowedHeight = s.height;
    return s;
}

VideoSize RequestedVideoSize(const VideoSize& current, unsigned pendingWidth,
                             unsigned pendingHeight, bool requestedFullscreen, float aspect) {
    VideoSize s = current;
    // One pending value alone counts as no new size, and the current size stays.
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
        // This has to follow the copy above, or the adapted height would be remembered as the
        // window's. From an 800x600 window with aspect 0.5625, fullscreen becomes 800x450 while
        // 800x600 is kept for the way back.
        s.height = FullscreenHeight(s.width, s.height, aspect);
    } else {
        s.width = s.windowedWidth;
        s.height = s.windowedHeight;
    }
    return s;
}

bool UsableVideoSize(unsigned width, unsigned height) {
    return width != 0 && height != 0 && width <= kLargestWindowSide && height <= kLargestWindowSide;
}

std::vector<StartupMode> StartupModes(const VideoSize& wanted, unsigned defaultWidth,
                                      unsigned defaultHeight, unsigned desktopWidth,
                                      unsigned desktopHeight) {
    std::vector<StartupMode> modes;
    auto add = [&](unsigned width, unsigned height, const char* from) {
        if (!UsableVideoSize(width, height)) return;
        for (const StartupMode& m : modes)
            if (m.size.width == width && m.size.height == height) return;
        StartupMode mode{wanted, from};
        // The settings' own mode keeps its separate windowed size. A fallback overwrites that too,
        // so leaving fullscreen cannot lead back to the size that was given up. The fullscreen
        // flag carries over to all candidates.
        if (modes.empty() && width == wanted.width && height == wanted.height) {
            modes.push_back(mode);
            return;
        }
        mode.size.width = mode.size.windowedWidth = width;
        mode.size.height = mode.size.windowedHeight = height;
        modes.push_back(mode);
    };
    add(wanted.width, wanted.height, "the settings");
    add(defaultWidth, defaultHeight, "the default settings");
    add(desktopWidth, desktopHeight, "the desktop");
    return modes;
}

VideoSize Window::FromSettings() const {
    VideoSize s;
    if (!gEngine) return s;
    s.width = gEngine->width;
    s.height = gEngine->height;
    s.windowedWidth = gEngine->windowedWidth;
    s.windowedHeight = gEngine->windowedHeight;
    // The flag comes from the window, not from the settings block: SetMode updates it on success,
    // so it tells the mode in force. Without an engine the size stays 0x0, which UsableVideoSize
    // refuses.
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

    // SDL reports the desktop's size here only until the first mode is set; afterwards the same
    // fields hold the window's size. So this must stay ahead of OpenFirstMode.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    desktopWidth = info ? static_cast<unsigned>(info->current_w) : 0;
    desktopHeight = info ? static_cast<unsigned>(info->current_h) : 0;
    aspect = DesktopAspect(desktopWidth, desktopHeight);

    VideoSize start = FromSettings();
    start.fullscreen = fullscreen;
    start = StartupVideoSize(start, gEngine && gEngine->firstRun, desktopWidth, desktopHeight);

    // GL attributes take effect when a mode is set, so they too must come before OpenFirstMode.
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
    OpenFirstMode(start);

    // The GL driver is loaded now; SDL_Quit must not unload it (see KeepGlDriversLoaded).
    KeepGlDriversLoaded();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_ShowCursor(SDL_DISABLE);
    // A request raised before the window opened is dropped, as its pending size was above.
    changeRequested = false;
}

SDL_Surface* LoadIconBitmap(const std::string& path) {
    auto none = [&path](const std::string& why) -> SDL_Surface* {
        std::fprintf(stderr, "glimmets: no window icon: %s could not be read (%s)\n", path.c_str(),
                     why.c_str());
        return nullptr;
    };
    std::string bytes, why;
    if (ReadWholeFile(path, bytes, &why) != FileRead::Ok) return none(why);
    why = ImageRefusal(ReadImageHeader(bytes), {ImageFormat::Bmp});
    if (!why.empty()) return none(why);
    // The source reads straight from bytes without a copy, so bytes must outlive the decoding. The
    // 1 passed to SDL_LoadBMP_RW makes it close the source, even on failure. The caller owns the
    // surface returned.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* icon = source ? SDL_LoadBMP_RW(source, 1) : nullptr;
    return icon ? icon : none(SDL_GetError());
}

void Window::LoadIcon() {
    icon_ = LoadIconBitmap(iconPath);
    if (icon_) SDL_WM_SetIcon(icon_, nullptr);
}

void Window::OpenFirstMode(const VideoSize& start) {
    const unsigned defaultWidth = gEngine ? gEngine->fallback.width : 0;
    const unsigned defaultHeight = gEngine ? gEngine->fallback.height : 0;
    // StartupModes leaves an unusable start size out, so no attempt would supply a reason for it;
    // it is written down beforehand.
    std::string why = UsableVideoSize(start.width, start.height)
                          ? std::string()
                          : "no side may be 0 or above " + std::to_string(kLargestWindowSide);
    for (const StartupMode& mode :
         StartupModes(start, defaultWidth, defaultHeight, desktopWidth, desktopHeight)) {
        std::string error;
        if (!SetMode(mode.size, error)) {
            // The first reason is kept, because the message below explains why the start size
            // failed, not a later candidate.
            if (why.empty()) why = error;
            continue;
        }
        if (mode.size.width != start.width || mode.size.height != start.height)
            std::fprintf(
                stderr,
                "glimmets: the window size %ux%u cannot be used (%s); %ux%u of %s is used\n",
                start.width, start.height, why.c_str(), mode.size.width, mode.size.height,
                mode.from);
        return;
    }
    throw Error("The video mode could not be set: " + (why.empty() ? "no usable size" : why),
                "Window::Init", "");
}

bool Window::SetMode(const VideoSize& size, std::string& error) {
    SDL_putenv(const_cast<char*>("SDL_VIDEO_CENTERED=1"));
    const std::string title = gEngine ? gEngine->GetTitle() : std::string("Orvane Engine");
    SDL_WM_SetCaption(title.c_str(), title.c_str());
    const Uint32 flags = kVideoFlags | (size.fullscreen ? kFullscreenFlag : 0u);
    screen =
        SDL_SetVideoMode(static_cast<int>(size.width), static_cast<int>(size.height), 32, flags);
    if (!screen) {
        error = SDL_GetError();
        return false;
    }
    // Reached only on success: after a failure the flag and the settings still describe the
    // previous mode, which ApplyPendingMode relies on.
    fullscreen = size.fullscreen;
    ApplyToSettings(size);
    return true;
}

// The order matters: the clock is paused and the before hook runs while the old GL context still
// exists, then the mode is set, then the after hook runs in the new context, and the clock resumes
// last.
void Window::ApplyPendingMode() {
    if (!changeRequested) return;
    if (gFrameClock) gFrameClock->PauseTimer(SDL_GetTicks());
    if (beforeModeChange) beforeModeChange();

    const VideoSize before = FromSettings();
    const VideoSize wanted =
        RequestedVideoSize(before, pendingWidth, pendingHeight, requestedFullscreen, aspect);
    // The request is cleared before the attempt, so a mode that fails is not tried again on the
    // next frame.
    pendingWidth = pendingHeight = 0;
    changeRequested = false;

    // SDL drops the old surface and the GL context with it. A size the X server cannot hold
    // would end the process: it is never asked for.
    std::string error = "no side may be 0 or above " + std::to_string(kLargestWindowSide);
    // An unusable size skips SetMode and leaves the prepared text in error; a failed SetMode
    // replaces it with SDL's reason.
    if (!UsableVideoSize(wanted.width, wanted.height) || !SetMode(wanted, error)) {
        std::fprintf(stderr, "glimmets: video mode %ux%u%s could not be set: %s\n", wanted.width,
                     wanted.height, wanted.fullscreen ? " fullscreen" : "", error.c_str());
        // The old mode is set again even when the new one was never tried, so the after hook finds
        // a fresh context either way.
        if (!SetMode(before, error))
            throw Error("No video mode could be set after a mode change: " + error,
                        "Window::ApplyPendingMode", "");
        std::fprintf(stderr, "glimmets: kept the video mode %ux%u\n", before.width, before.height);
    }
    // After a fallback this takes back the refused fullscreen choice; otherwise the next size
    // change would ask for it again.
    requestedFullscreen = fullscreen;
    // The GL context was made anew: its owners rebuild their state.
    if (afterModeChange) afterModeChange();
    if (gFrameClock) gFrameClock->ResumeTimer(SDL_GetTicks());
}

void Window::Shutdown() {
    // The icon is this class's own surface, unlike the screen, and is freed while SDL is still
    // running. Clearing the pointer keeps a second call from freeing it twice.
    if (icon_) {
        SDL_FreeSurface(icon_);
        icon_ = nullptr;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
    screen = nullptr;  // SDL frees the screen surface itself
    IMG_Quit();
    SDL_Quit();
    // Another window may have taken the global over in its own Init; its pointer is left alone.
    if (gWindow == this) gWindow = nullptr;
}

}  // namespace Orvane
