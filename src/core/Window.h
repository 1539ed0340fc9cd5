#pragma once
// The OpenGL window and its video mode. A change is requested by writing the request fields
// (commands, menus) and applied once per frame, between object drawing and rendering.

#include <functional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace Orvane {

// The sizes the engine's settings block keeps for the window.
struct VideoSize {
    unsigned width = 0;
    unsigned height = 0;
    unsigned windowedWidth = 0;  // size to come back to when leaving fullscreen
    unsigned windowedHeight = 0;
    bool fullscreen = false;
};

// Desktop height / width; 0 when the desktop size is unknown.
float DesktopAspect(unsigned desktopWidth, unsigned desktopHeight);
// Height with the desktop's proportions for this width (the height itself when the aspect
// is unknown).
unsigned FullscreenHeight(unsigned width, unsigned height, float aspect);
// The mode at start-up: the desktop size on the first run, in the desktop's proportions
// when fullscreen on the first run.
VideoSize StartupVideoSize(VideoSize settings, bool firstRun, unsigned desktopWidth,
                           unsigned desktopHeight);
// The mode after a change request: a new size when both pending values are non-zero; a
// fullscreen mode has the desktop's proportions; leaving fullscreen restores the window size.
VideoSize RequestedVideoSize(const VideoSize& current, unsigned pendingWidth,
                             unsigned pendingHeight, bool requestedFullscreen, float aspect);

// The largest side a window may ask for. Beyond it SDL refuses the mode or the X server ends
// the process, and no screen the game meets is larger.
constexpr unsigned kLargestWindowSide = 8192;
// Neither side 0 nor beyond kLargestWindowSide.
bool UsableVideoSize(unsigned width, unsigned height);

// A mode a start may open, and where its size comes from.
struct StartupMode {
    VideoSize size;
    const char* from = "the settings";
};
// The modes a start tries in turn: the settings' own, then the default settings' size, then
// the desktop's. Unusable sizes and repeats are left out.
std::vector<StartupMode> StartupModes(const VideoSize& wanted, unsigned defaultWidth,
                                      unsigned defaultHeight, unsigned desktopWidth,
                                      unsigned desktopHeight);

// The window icon from a BMP file, read whole (a regular file only) and judged by its header
// (core/ImageHeader.h) before SDL decodes it. None, with a line on stderr naming the file and
// why, when it cannot be had.
SDL_Surface* LoadIconBitmap(const std::string& path);

class Window {
public:
    float aspect = 0.0f;
    unsigned desktopWidth = 0;
    unsigned desktopHeight = 0;
    SDL_Surface* screen = nullptr;
    bool fullscreen = false;
    bool changeRequested = false;
    bool requestedFullscreen = false;
    unsigned pendingWidth = 0;
    unsigned pendingHeight = 0;
    std::string iconPath = "Data/Icon.bmp";
    // Around a mode change, which drops the GL context: what plays stops before it, and what
    // lives in the context (the renderer's state, the textures) is made again after it. The
    // start-up that makes those systems sets these.
    std::function<void()> beforeModeChange;
    std::function<void()> afterModeChange;

    // Starts SDL, sets the icon and caption and opens the window in the settings' mode; a
    // size that cannot be had falls back as StartupModes says, with one line. Throws
    // Orvane::Error when SDL's video or no mode at all can be had.
    void Init();
    // Does nothing unless a change is requested. A mode that cannot be set falls back to the
    // one in force; when that fails too it throws Orvane::Error.
    void ApplyPendingMode();
    // Frees the icon, shows the cursor, shuts the image library and SDL down.
    void Shutdown();

    static constexpr unsigned kVideoFlags = 0x7;  // hardware surface, OpenGL, async blit
    static constexpr unsigned kFullscreenFlag = 0x80000000u;

private:
    // False, with SDL's reason, when the mode cannot be set; the settings then keep the size
    // in force.
    bool SetMode(const VideoSize& size, std::string& error);
    void OpenFirstMode(const VideoSize& start);
    void LoadIcon();
    void ApplyToSettings(const VideoSize& size) const;
    VideoSize FromSettings() const;

    SDL_Surface* icon_ = nullptr;
};

extern Window* gWindow;

}  // namespace Orvane
