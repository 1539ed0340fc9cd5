#pragma once
// A real SDL 1.2 OpenGL window for pixel tests (run under Xvfb with Mesa), and small helpers
// to make textures and commands and to read the frame back before the swap.

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/Graphics.h"

namespace glt {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours read back from 8-bit buffers differ from exact arithmetic by a step or two.
inline bool Near(const Rgb& a, const Rgb& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

#define EXPECT_RGB(expected, actual) \
    EXPECT_PRED2([](glt::Rgb e, glt::Rgb a) { return glt::Near(e, a); }, expected, actual)

constexpr Rgb kClear{51, 51, 51};  // the frame's clear colour 0.2
constexpr Rgb kBlack{0, 0, 0};

// Opens (or re-opens) the window; every re-open gives a new GL context.
inline bool OpenWindow(int width, int height) {
    static bool started = false;
    if (!started) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        started = true;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(width, height, 32, SDL_OPENGL)) return true;
    // A display that was still coming up can refuse the first window: start video once more.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    return SDL_SetVideoMode(width, height, 32, SDL_OPENGL) != nullptr;
}

// An RGBA surface in memory byte order R, G, B, A, as the loader hands them over.
inline SDL_Surface* RgbaSurface(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000,
                                0xFF000000);
}

inline void SetPixel(SDL_Surface* s, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

class GLTest : public ::testing::Test {
protected:
    Orvane::Graphics graphics;

    void Open(int w = 320, int h = 180) {
        ASSERT_TRUE(OpenWindow(w, h)) << "no OpenGL window: " << SDL_GetError();
        width_ = w;
        height_ = h;
        graphics.Init();
        graphics.ticks = [] { return 0u; };
    }

    // Premultiplied solid texture.
    unsigned Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, int size = 4) {
        SDL_Surface* s = RgbaSurface(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                SetPixel(s, x, y, r, g, b, a);
        }
        unsigned name = graphics.CreateTexture(s, false);
        SDL_FreeSurface(s);
        return name;
    }

    static DrawCommand Flat(float x, float y, float w, float h, float r, float g, float b,
                            float z = 0) {
        DrawCommand c;
        c.kind = kFlatQuad;
        c.x = x;
        c.y = y;
        c.width = w;
        c.height = h;
        c.red = r;
        c.green = g;
        c.blue = b;
        c.z = z;
        return c;
    }

    static DrawCommand Sprite(float x, float y, float w, float h, unsigned texture, float z = 0) {
        DrawCommand c = Flat(x, y, w, h, 1, 1, 1, z);
        c.kind = kTexturedQuad;
        c.texture = texture;
        return c;
    }

    void Draw(std::vector<DrawCommand*> commands) {
        graphics.queue = std::move(commands);
        while (glGetError() != GL_NO_ERROR) {
        }
        graphics.DrawFrame();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << "GL error in the frame";
        DumpFrame();
    }

    // With GLT_DUMP_DIR set, every drawn frame is written there as raw RGBA, named by test and
    // frame number, so that two builds of the renderer can be compared byte for byte.
    void DumpFrame() {
        const char* dir = std::getenv("GLT_DUMP_DIR");
        if (!dir) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = std::string(dir) + "/" + info->test_suite_name() + "." +
                                 info->name() + "." + std::to_string(dumped_++) + ".rgba";
        const std::vector<uint8_t> frame = ReadFrame();
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(frame.data(), 1, frame.size(), f);
            std::fclose(f);
        }
    }

    // Pixel at window coordinates (y grows downward).
    Rgb Pixel(int x, int y) const {
        uint8_t p[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    std::vector<uint8_t> ReadFrame() const {
        std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    int width_ = 0, height_ = 0;
    int dumped_ = 0;
};

}  // namespace glt
