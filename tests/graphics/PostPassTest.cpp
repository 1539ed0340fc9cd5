// The palette post-pass, texture upload from loader surfaces, and a video-mode change.
#include <GL/glew.h>

#include "GLTestWindow.h"

using glt::kClear;
using glt::Rgb;

namespace {

constexpr int kPaletteSize = 16;

// A palette lookup table: N * N rows of N pixels, texel (r, g, b) at column r, row g + N b.
SDL_Surface* PaletteImage(bool invert) {
    const int n = kPaletteSize;
    SDL_Surface* s = glt::RgbaSurface(n, n * n);
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                auto level = [&](int i) {
                    const int v = i * 255 / (n - 1);
                    return static_cast<uint8_t>(invert ? 255 - v : v);
                };
                glt::SetPixel(s, r, g + n * b, level(r), level(g), level(b), 255);
            }
        }
    }
    return s;
}

class PostPass : public glt::GLTest {
protected:
    void SetUp() override { Open(); }

    unsigned Palette(bool invert) {
        SDL_Surface* s = PaletteImage(invert);
        const unsigned name = graphics.CreateTexture(s, true);
        SDL_FreeSurface(s);
        return name;
    }

    // A wipe whose front lies far to the right, so the whole window shows the palette.
    void WholeWindowRecoloured(unsigned a, unsigned b, float preference) {
        graphics.postPass = true;
        graphics.paletteA = a;
        graphics.paletteB = b;
        graphics.palettePreference = preference;
        graphics.wipeDirectionX = 0.001f;
        graphics.wipeDirectionY = 0;
        graphics.wipeOriginX = 2;
        graphics.wipeOriginY = 0.5f;
    }

    // Red, green, blue and white stripes, a fifth of the width each, on the grey clear colour.
    void DrawStripes() {
        DrawCommand red = Flat(0, 0, 64, 180, 1, 0, 0);
        DrawCommand green = Flat(64, 0, 64, 180, 0, 1, 0);
        DrawCommand blue = Flat(128, 0, 64, 180, 0, 0, 1);
        DrawCommand white = Flat(192, 0, 64, 180, 1, 1, 1);
        Draw({&red, &green, &blue, &white});
    }
};

}  // namespace

TEST_F(PostPass, IdentityTableLeavesThePictureAlone) {
    const unsigned identity = Palette(false);
    WholeWindowRecoloured(identity, identity, 0);
    DrawStripes();
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(32, 90));
    EXPECT_RGB((Rgb{0, 255, 0}), Pixel(96, 90));
    EXPECT_RGB((Rgb{0, 0, 255}), Pixel(160, 90));
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(224, 90));
}

TEST_F(PostPass, InvertingTableInvertsAndPreferenceMixes) {
    const unsigned identity = Palette(false), inverting = Palette(true);
    WholeWindowRecoloured(inverting, identity, 0);
    DrawStripes();
    EXPECT_RGB((Rgb{0, 255, 255}), Pixel(32, 90));
    EXPECT_RGB((Rgb{255, 0, 255}), Pixel(96, 90));
    EXPECT_RGB((Rgb{255, 255, 0}), Pixel(160, 90));
    EXPECT_RGB((Rgb{0, 0, 0}), Pixel(224, 90));

    graphics.palettePreference = 1;
    DrawStripes();
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(32, 90));

    graphics.palettePreference = 0.5f;
    DrawStripes();
    EXPECT_RGB((Rgb{128, 128, 128}), Pixel(32, 90));
}

TEST_F(PostPass, BeyondTheWipeFrontThePictureIsUnchanged) {
    const unsigned inverting = Palette(true);
    WholeWindowRecoloured(inverting, inverting, 0);
    graphics.wipeDirectionX = 0.25f;  // front across the middle, recoloured to its left
    graphics.wipeOriginX = 0.5f;
    DrawCommand red = Flat(0, 0, 320, 180, 1, 0, 0);
    Draw({&red});
    EXPECT_RGB((Rgb{0, 255, 255}), Pixel(10, 90));
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(310, 90));
}

TEST_F(PostPass, IncompleteFramebufferTurnsThePassOff) {
    EXPECT_TRUE(graphics.ScreenTargetReady());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(graphics.BuildScreenTarget(0, 0));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("incomplete"));
    const unsigned inverting = Palette(true);
    WholeWindowRecoloured(inverting, inverting, 0);
    DrawStripes();
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(32, 90));  // drawn straight to the window
}

TEST_F(PostPass, ShaderFailuresAreReportedWithTheirLog) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(0u, Orvane::LinkProgram("broken", "void main() { gl_Position = ftransform(); }",
                                      "void main() { gl_FragColor = nope; }"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("broken program fragment compile log"));
    EXPECT_NE(std::string::npos, err.find("does not compile"));
}

namespace {

// Draws a 3 x 3 image at scale 1 so that each pixel centre falls on a texel centre.
class Upload : public glt::GLTest {
protected:
    void SetUp() override { Open(); }

    void DrawImage(unsigned name) {
        DrawCommand c = Sprite(10, 10, 3, 3, name);
        Draw({&c});
    }
};

}  // namespace

TEST_F(Upload, HonoursRowPaddingOfRgbaSurfaces) {
    constexpr int kPitch = 3 * 4 + 8;
    std::vector<uint8_t> pixels(kPitch * 3, 0xEE);  // padding bytes must not show
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = &pixels[y * kPitch + x * 4];
            p[0] = static_cast<uint8_t>(x * 100);
            p[1] = static_cast<uint8_t>(y * 100);
            p[2] = 0;
            p[3] = 255;
        }
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixels.data(), 3, 3, 32, kPitch, 0xFF, 0xFF00,
                                              0xFF0000, 0xFF000000);
    const unsigned name = graphics.CreateTexture(s, false);
    SDL_FreeSurface(s);
    DrawImage(name);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_RGB((Rgb{x * 100, y * 100, 0}), Pixel(10 + x, 10 + y));
    }
}

TEST_F(Upload, ReadsBgrSurfacesWithOddPitch) {
    // 24-bit rows of 9 bytes are padded to 12; red in the high mask is BGR in memory.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 3, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_EQ(12, s->pitch);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3;
            p[0] = static_cast<uint8_t>(y * 100);  // blue
            p[1] = 0;
            p[2] = static_cast<uint8_t>(x * 100);  // red
        }
    }
    const unsigned name = graphics.CreateTexture(s, false);
    SDL_FreeSurface(s);
    DrawImage(name);
    EXPECT_RGB((Rgb{200, 0, 100}), Pixel(12, 11));
    EXPECT_RGB((Rgb{0, 0, 200}), Pixel(10, 12));
}

TEST_F(Upload, RejectsPalettesOfTheWrongShapeAndEmptyImages) {
    SDL_Surface* s = glt::RgbaSurface(4, 4);  // a palette needs 16 rows
    testing::internal::CaptureStderr();
    EXPECT_NE(0u, graphics.CreateTexture(s, true));
    EXPECT_EQ(0u, graphics.CreateTexture(nullptr, false));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("width * width rows"));
    SDL_FreeSurface(s);
}

namespace {

class ModeChange : public PostPass {};

}  // namespace

TEST_F(ModeChange, ReuploadedTexturesAndPalettesDrawAsBefore) {
    auto sprite = [&](unsigned texture) {
        DrawCommand c = Sprite(0, 0, 100, 100, texture);
        return c;
    };
    unsigned red = Solid(255, 0, 0);
    WholeWindowRecoloured(Palette(true), 0, 0);
    DrawCommand before = sprite(red);
    Draw({&before});
    EXPECT_RGB((Rgb{0, 255, 255}), Pixel(50, 50));

    // The window's mode change: a new context, then Init, then every texture made again.
    ASSERT_TRUE(glt::OpenWindow(400, 300));
    width_ = 400;
    height_ = 300;
    graphics.Init();
    EXPECT_FALSE(graphics.postPass);
    EXPECT_EQ(0u, graphics.paletteA);
    EXPECT_TRUE(graphics.ScreenTargetReady());
    EXPECT_EQ(400, graphics.width);
    red = Solid(255, 0, 0);
    const unsigned inverting = Palette(true);
    GLint bound = 0;
    glBindTexture(GL_TEXTURE_3D, inverting);
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
    EXPECT_EQ(static_cast<GLint>(inverting), bound);  // a 3-D texture again
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    glBindTexture(GL_TEXTURE_3D, 0);

    DrawCommand after = sprite(red);
    Draw({&after});
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(50, 50));
    EXPECT_RGB(kClear, Pixel(350, 250));
    WholeWindowRecoloured(inverting, 0, 0);
    Draw({&after});
    EXPECT_RGB((Rgb{0, 255, 255}), Pixel(50, 50));
    // Grey 0.2 inverted; the table is sampled at the colour itself, not at texel centres,
    // so values between 0, 0.5 and 1 come out a few steps off.
    EXPECT_TRUE(glt::Near((Rgb{204, 204, 204}), Pixel(350, 250), 6)) << Pixel(350, 250);
}
