// Runs the built game under the test's display (xvfb-run) and reads its window back from the
// X server: the shipped rooms must show, letterboxed to 16:9, not a blank window.
#include <gtest/gtest.h>
// Xlib's macros (None, Status, ...) would clash with gtest's names, so it comes after.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The window tests of this program switch GL to softpipe for themselves (WindowDisplayHold);
// the game is started with the driver choice the program was given, as a player would run it.
// Taken while static objects are made, before any test environment is set up.
class DriverChoice {
public:
    void Restore() const {
        Put("GALLIUM_DRIVER", gallium_);
        Put("DRAW_USE_LLVM", drawLlvm_);
    }

private:
    static std::optional<std::string> Get(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> gallium_ = Get("GALLIUM_DRIVER");
    std::optional<std::string> drawLlvm_ = Get("DRAW_USE_LLVM");
};

const DriverChoice kDriverChoice;

// The few Xlib calls the test needs, looked up at run time so that nothing else links X11.
struct Xlib {
    void* library = dlopen("libX11.so.6", RTLD_NOW);
    Display* (*openDisplay)(const char*) = nullptr;
    Window (*rootWindow)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    Status (*attributes)(Display*, Window, XWindowAttributes*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                        int) = nullptr;
    int (*free)(void*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;

    template <class F>
    void Find(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(library, name));
    }
    Xlib() {
        if (!library) return;
        Find(openDisplay, "XOpenDisplay");
        Find(rootWindow, "XDefaultRootWindow");
        Find(queryTree, "XQueryTree");
        Find(attributes, "XGetWindowAttributes");
        Find(getImage, "XGetImage");
        Find(free, "XFree");
        Find(closeDisplay, "XCloseDisplay");
    }
    bool Ready() const { return library && openDisplay && getImage && queryTree; }
};

struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The largest mapped top-level window, read back whole.
bool GrabGameWindow(Xlib& x, Display* display, Shot& shot) {
    Window root = x.rootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!x.queryTree(display, root, &root, &parent, &children, &count)) return false;
    Window best = 0;
    long bestArea = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (x.attributes(display, children[i], &a) && a.map_state == IsViewable &&
            static_cast<long>(a.width) * a.height > bestArea) {
            best = children[i];
            bestArea = static_cast<long>(a.width) * a.height;
        }
    }
    if (children) x.free(children);
    if (!best) return false;
    XWindowAttributes a;
    x.attributes(display, best, &a);
    XImage* image = x.getImage(display, best, 0, 0, a.width, a.height, ~0UL, ZPixmap);
    if (!image) return false;
    shot.width = a.width;
    shot.height = a.height;
    shot.pixels.resize(static_cast<size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int col = 0; col < a.width; ++col) {
            shot.pixels[static_cast<size_t>(y) * a.width + col] =
                static_cast<uint32_t>(image->f.get_pixel(image, col, y) & 0xFFFFFF);
        }
    }
    image->f.destroy_image(image);
    return true;
}

bool RowIsBlack(const Shot& s, int y) {
    for (int x = 0; x < s.width; x += 5) {
        if (s.At(x, y) != 0) return false;
    }
    return true;
}

// Distinct colours and mean brightness of the rows from top to bottom.
struct Band {
    size_t colours = 0;
    double brightness = 0;
};

Band Measure(const Shot& s, int top, int bottom) {
    std::set<uint32_t> colours;
    double sum = 0;
    size_t n = 0;
    for (int y = top; y < bottom; y += 5) {
        for (int x = 0; x < s.width; x += 5) {
            const uint32_t p = s.At(x, y);
            colours.insert(p);
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            ++n;
        }
    }
    return {colours.size(), n ? sum / (3.0 * n) : 0};
}

// Letterboxed as the renderer lays it out, with a picture between the bars that the room's
// opening fade has cleared.
bool LooksLikeTheGame(const Shot& s) {
    if (s.width < 16 || s.height < 16) return false;
    const int bar = std::max((s.height - s.width * 9 / 16) / 2, 0);
    if (bar > 0 && (!RowIsBlack(s, bar / 2) || !RowIsBlack(s, s.height - 1 - bar / 2))) {
        return false;
    }
    const Band band = Measure(s, bar, s.height - bar);
    return band.colours > 50 && band.brightness > 40;
}

void SavePpm(const Shot& s, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", s.width, s.height);
    for (uint32_t p : s.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

}  // namespace

TEST(GameScreenshot, ShippedRoomsShowLetterboxed) {
    const char* displayName = std::getenv("DISPLAY");
    if (!displayName) GTEST_SKIP() << "needs a display: run under xvfb-run";
    Xlib x;
    ASSERT_TRUE(x.Ready()) << "libX11 cannot be loaded";
    Display* display = x.openDisplay(displayName);
    ASSERT_NE(nullptr, display);

    const std::filesystem::path game =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "glimmets";
    ASSERT_TRUE(std::filesystem::exists(game)) << game;
    // A fresh documents folder: a first run, with the window at the desktop's size.
    char folder[] = "/tmp/glimmets-shot-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));

    const pid_t pid = fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
        if (chdir(ORVANE_SOURCE_DIR) != 0) _exit(127);
        setenv("XDG_DOCUMENTS_DIR", folder, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        kDriverChoice.Restore();
        execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    // Poll the window until the game has drawn its room (or give up after about 60 s). The
    // game opens on its splash screens, and the test's software renderer is slow.
    Shot shot;
    bool shown = false, exited = false;
    for (int attempt = 0; attempt < 600 && !shown && !exited; ++attempt) {
        const timespec pause{0, 100 * 1000 * 1000};
        nanosleep(&pause, nullptr);
        int status = 0;
        exited = waitpid(pid, &status, WNOHANG) == pid;
        shown = !exited && GrabGameWindow(x, display, shot) && LooksLikeTheGame(shot);
    }
    if (!exited) {
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) != pid; ++i) {
            const timespec pause{0, 100 * 1000 * 1000};
            nanosleep(&pause, nullptr);
            if (i == 49) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
    }
    x.closeDisplay(display);
    std::filesystem::remove_all(folder);
    if (const char* out = std::getenv("GLIMMETS_SCREENSHOT")) SavePpm(shot, out);

    EXPECT_FALSE(exited) << "the game ended before it showed a room";
    EXPECT_TRUE(shown) << "the game's window (" << shot.width << " x " << shot.height
                       << ") never showed a letterboxed, non-blank picture";
}
