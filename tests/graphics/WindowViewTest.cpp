// The window's two views: the filled view's margin must put every point on the same window
// coordinate, bit for bit, as the window's own viewport does, or sprites would move by a
// rounding step wherever the margin is in force. No GL needed: the arithmetic is GL's own,
// done here in the same single precision (projection from glOrtho's bounds, then the viewport).
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>

#include "graphics/WindowView.h"

namespace {

using Orvane::OrthoBounds;
using Orvane::ViewRect;
using Orvane::WindowView;

// Window coordinates of a point of the shown area through a viewport and projection; flipped
// as a window-system framebuffer is (its rows counted from the top).
struct Window {
    float x, y;
};

Window Through(const ViewRect& v, const OrthoBounds& o, float x, float y, int pixelHeight) {
    const float l = static_cast<float>(o.left), r = static_cast<float>(o.right);
    const float b = static_cast<float>(o.bottom), t = static_cast<float>(o.top);
    const float clipX = 2.0f / (r - l) * x + -(r + l) / (r - l);
    const float clipY = 2.0f / (t - b) * y + -(t + b) / (t - b);
    const float halfW = static_cast<float>(v.width) * 0.5f;
    const float halfH = static_cast<float>(v.height) * 0.5f;
    return {clipX * halfW + (static_cast<float>(v.x) + halfW),
            clipY * -halfH + (static_cast<float>(pixelHeight) - (static_cast<float>(v.y) + halfH))};
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Size {
    int pixelWidth, pixelHeight;
    float width, height;
};

void PrintTo(const Size& s, std::ostream* os) {
    *os << s.pixelWidth << " x " << s.pixelHeight << " pixels showing " << s.width << " x "
        << s.height;
}

class WindowViewMargin : public ::testing::TestWithParam<Size> {};

TEST_P(WindowViewMargin, PutsEveryPointWhereTheWindowsOwnViewportDoes) {
    const Size s = GetParam();
    const WindowView view =
        WindowView::For(s.pixelWidth, s.pixelHeight, s.width, s.height, 16384, 16384);
    ASSERT_TRUE(view.margin);
    // The filled view reaches half the window past every edge.
    EXPECT_EQ(-s.pixelWidth / 2, view.filledViewport.x);
    EXPECT_EQ(-s.pixelHeight / 2, view.filledViewport.y);
    EXPECT_EQ(2 * s.pixelWidth, view.filledViewport.width);
    EXPECT_EQ(2 * s.pixelHeight, view.filledViewport.height);

    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(-s.width, 2 * s.width), y(-s.height, 2 * s.height);
    for (int i = 0; i < 20000; ++i) {
        // Whole, half and arbitrary positions, inside the window and beyond its edges.
        const float px = i % 3 == 0   ? static_cast<float>(static_cast<int>(x(random)))
                         : i % 3 == 1 ? static_cast<int>(x(random)) + 0.5f
                                      : x(random);
        const float py = y(random);
        const Window line = Through(view.lineViewport, view.lineOrtho, px, py, s.pixelHeight);
        const Window filled = Through(view.filledViewport, view.filledOrtho, px, py, s.pixelHeight);
        ASSERT_TRUE(SameBits(line.x, filled.x))
            << px << " goes to " << line.x << " and " << filled.x;
        ASSERT_TRUE(SameBits(line.y, filled.y))
            << py << " goes to " << line.y << " and " << filled.y;
    }
}

// The window sizes of the settings, the tests' window, and a shown area other than the
// window's pixel size.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowViewMargin,
                         ::testing::Values(Size{1280, 720, 1280, 720}, Size{1920, 1080, 1920, 1080},
                                           Size{320, 180, 320, 180}, Size{800, 600, 800, 600},
                                           Size{1366, 768, 1366, 768}, Size{1280, 720, 1024, 576}));

// Where the margin cannot be exact or does not fit, both views are the window's own.
TEST(WindowView, WithoutRoomForTheMarginBothViewsAreTheWindowsOwn) {
    struct Case {
        int pixelWidth, pixelHeight, maxWidth, maxHeight;
        const char* why;
    };
    const Case cases[] = {
        {1281, 720, 16384, 16384, "odd width: the origin would fall between pixels"},
        {1280, 721, 16384, 16384, "odd height"},
        {1280, 720, 2559, 16384, "twice the width past the driver's limit"},
        {1280, 720, 16384, 1439, "twice the height past the driver's limit"},
        {0, 0, 16384, 16384, "no window yet"},
    };
    for (const Case& c : cases) {
        const WindowView view =
            WindowView::For(c.pixelWidth, c.pixelHeight, 640, 360, c.maxWidth, c.maxHeight);
        EXPECT_FALSE(view.margin) << c.why;
        EXPECT_EQ(0, view.filledViewport.x) << c.why;
        EXPECT_EQ(0, view.filledViewport.y) << c.why;
        EXPECT_EQ(c.pixelWidth, view.filledViewport.width) << c.why;
        EXPECT_EQ(c.pixelHeight, view.filledViewport.height) << c.why;
        EXPECT_EQ(view.lineOrtho.right, view.filledOrtho.right) << c.why;
        EXPECT_EQ(view.lineOrtho.bottom, view.filledOrtho.bottom) << c.why;
    }
    // The line view always shows the area on the window's own viewport.
    const WindowView view = WindowView::For(1280, 720, 640, 360, 16384, 16384);
    EXPECT_EQ(0, view.lineViewport.x);
    EXPECT_EQ(1280, view.lineViewport.width);
    EXPECT_EQ(0.0, view.lineOrtho.left);
    EXPECT_EQ(640.0, view.lineOrtho.right);
    EXPECT_EQ(360.0, view.lineOrtho.bottom);
    EXPECT_EQ(0.0, view.lineOrtho.top);
}

}  // namespace
