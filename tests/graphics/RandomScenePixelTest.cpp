// Whole frames of random scenes (many textures, depths with ties and NaNs, every kind and
// program) compared byte for byte with frames read back from an earlier, plainly correct build
// of the renderer: batching and sorting may change how a frame is drawn, never its pixels.
// GLT_WRITE_GOLDEN=1 writes the reference frames instead of comparing.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "../core/WindowDisplayHold.h"
#include "GLTestWindow.h"

// Being an initialiser at namespace scope, this runs before main, so the environment is registered
// before any test starts. GoogleTest takes ownership of the object and deletes it; nothing here
// may.
const auto* const kRandomSceneDisplayHold =
    ::testing::AddGlobalTestEnvironment(new Orvane::testing::WindowDisplayHold);

namespace {

// Draws from mt19937 itself, whose output the standard fixes, so every library makes the
// same scene.
class Dice {
public:
    explicit Dice(unsigned seed) : random_(seed) {}
    // Steps through the range in hundred-thousandths, starting at lo: Real(-20, 340) with a draw
    // of 50000 gives -20 + 360 * 0.5 = 160.
    float Real(float lo, float hi) { return lo + (hi - lo) * (random_() % 100000) / 100000.0f; }
    // Gives 0 to n - 1. n must be positive, since zero would divide by zero.
    int Int(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    // Uses up one draw whatever the percentage. Adding, dropping or moving any call on the dice
    // therefore shifts all later ones, and the reference frames must then be written anew.
    bool Chance(int percent) { return Int(100) < percent; }

private:
    std::mt19937 random_;
};

class RandomScene : public glt::GLTest {
protected:
    void SetUp() override { Open(); }

    // A premultiplied texture of noise, so that filtering and wrapping show.
    unsigned Noise(Dice& dice, int w, int h, bool normalMap = false) {
        SDL_Surface* s = glt::RgbaSurface(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Alpha is 0 for about one pixel in five and otherwise 64 to 255. Colours are
                // drawn from 0 to a, so none exceeds its alpha, as premultiplied data requires; at
                // a = 0 all three are 0. Normal maps stay opaque with full blue.
                const int a = normalMap ? 255 : dice.Chance(20) ? 0 : 64 + dice.Int(192);
                glt::SetPixel(s, x, y, static_cast<uint8_t>(dice.Int(a + 1)),
                              static_cast<uint8_t>(dice.Int(a + 1)),
                              static_cast<uint8_t>(normalMap ? 255 : dice.Int(a + 1)),
                              static_cast<uint8_t>(a));
            }
        }
        const unsigned name = graphics.CreateTexture(s, false);
        SDL_FreeSurface(s);
        return name;
    }

    // The textures come first because Command picks from them by index. Everything is appended and
    // nothing cleared, so a test builds one scene only.
    void Build(unsigned seed, bool uniqueDepths) {
        Dice dice(seed);
        for (int i = 0; i < 16; ++i)
            textures_.push_back(Noise(dice, 2 + dice.Int(15), 2 + dice.Int(15)));
        for (int i = 0; i < 2; ++i)
            bumps_.push_back(Noise(dice, 8, 8, true));
        const int count = 1500;
        // A depth of -1 asks Command to roll one itself; the index i gives each command its own.
        for (int i = 0; i < count; ++i)
            commands_.push_back(Command(dice, uniqueDepths ? static_cast<float>(i) : -1.0f));
    }

    DrawCommand Command(Dice& dice, float depth) {
        DrawCommand c;
        const int what = dice.Int(100);
        // Out of 100 rolls, 80 are textured quads, 10 flat quads, 5 lines and 5 outlines; a roll
        // of 85, for example, is a flat quad.
        c.kind = what < 80 ? kTexturedQuad : what < 90 ? kFlatQuad : what < 95 ? kLine : kOutline;
        c.x = dice.Real(-20, 340);
        c.y = dice.Real(-20, 200);
        // Only twelve depths can come up here, -3 to 2.5 in steps of a half, so 1500 commands
        // average 125 to a depth and ties are plentiful.
        c.z = depth >= 0 ? depth : static_cast<float>(dice.Int(12) - 6) * 0.5f;
        // This follows both ways of choosing a depth, so scenes with unique depths hold some NaNs
        // too.
        if (dice.Chance(3)) c.z = std::nanf("");
        // Minus zero equals zero in a comparison but has other bits, so a sort that looks at the
        // bits could part commands that are tied.
        if (c.z == 0 && dice.Chance(50)) c.z = -0.0f;
        c.width = dice.Real(2, 48);
        c.height = dice.Real(2, 48);
        c.scaleX = dice.Chance(70) ? 1 : dice.Real(0.5f, 2);
        c.scaleY = dice.Chance(70) ? c.scaleX : dice.Real(0.5f, 2);
        c.rotation = dice.Chance(60) ? 0 : dice.Real(-180, 180);
        c.pivotX = dice.Real(0, c.width);
        c.pivotY = dice.Real(0, c.height);
        c.red = dice.Real(0, 1.2f);
        c.green = dice.Real(0, 1);
        c.blue = dice.Real(0, 1);
        c.texture = textures_[dice.Int(static_cast<int>(textures_.size()))];
        c.wrap = dice.Chance(30);
        // Left may exceed right and top may exceed bottom, which mirrors the image, and values
        // outside 0 to 1 make the wrap flag matter.
        if (dice.Chance(40)) {
            c.leftU = dice.Real(-1, 1);
            c.rightU = dice.Real(-1, 2);
            c.topV = dice.Real(-1, 1);
            c.bottomV = dice.Real(-1, 2);
        }
        if (dice.Chance(15)) {
            c.topRightX = dice.Real(-10, 10);
            c.topRightY = dice.Real(-10, 10);
            c.bottomLeftX = dice.Real(-10, 10);
            c.subdivisions = dice.Int(4);
        }
        c.tint = dice.Chance(60) ? 0 : dice.Chance(50) ? 0.5f : dice.Real(0, 1);
        c.opacity = dice.Chance(60) ? 1 : dice.Real(0, 1);
        c.additive = dice.Chance(10);
        // The kind is tested first, so other kinds use no draw here or for the text below.
        if (c.kind == kTexturedQuad && dice.Chance(5)) {
            c.bumpTexture = bumps_[dice.Int(2)];
            c.lightX = dice.Real(-1, 1);
            c.lightY = dice.Real(-1, 1);
        }
        if (c.kind == kTexturedQuad && dice.Chance(4)) {
            // The command keeps a bare pointer to the string. Holding each string by unique_ptr
            // keeps its address fixed while texts_ grows.
            texts_.push_back(std::make_unique<std::string>());
            for (int n = dice.Int(12); n > 0; --n)
                texts_.back()->push_back(static_cast<char>(dice.Int(256)));
            c.text = texts_.back().get();
            c.textColumns = 1 + dice.Int(4);
            c.textRows = 1 + dice.Int(3);
        }
        return c;
    }

    // Each call makes a fresh queue in build order, so reordering in one frame cannot carry over
    // to the next. The pointers go into commands_, which must not grow while they are in use.
    std::vector<uint8_t> DrawScene() {
        std::vector<DrawCommand*> queue;
        for (DrawCommand& c : commands_)
            queue.push_back(&c);
        Draw(queue);
        return ReadFrame();
    }

    // Reference frames sit beside the tests; writing them is a deliberate act.
    void CompareWithGolden(const std::string& name, const std::vector<uint8_t>& frame) {
        const std::string path = std::string(ORVANE_TEST_DIR) + "/graphics/fixtures/" + name;
        // Being set is enough: even a value of 0 writes the file and skips the comparison.
        if (std::getenv("GLT_WRITE_GOLDEN")) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(frame.data()),
                       static_cast<std::streamsize>(frame.size()));
            return;
        }
        std::ifstream in(path, std::ios::binary);
        // A failed ASSERT leaves only this helper; the calling test still goes on to its other
        // comparisons.
        ASSERT_TRUE(in) << "missing reference frame " << path;
        const std::vector<uint8_t> golden{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
        // Equal sizes must be settled first, because the loop below indexes both buffers by the
        // frame's length.
        ASSERT_EQ(golden.size(), frame.size()) << path;
        // The frame's size stands for "no difference found yet", as no byte has that index.
        size_t differing = 0, first = frame.size();
        for (size_t i = 0; i < frame.size(); ++i) {
            if (frame[i] == golden[i]) continue;
            ++differing;
            if (first == frame.size()) first = i;
        }
        // Four bytes make a pixel and rows run from the bottom up, so y is flipped back. In a 320
        // x 180 frame byte 1284 is pixel 321, reported as (1, 178).
        EXPECT_EQ(0u, differing) << "bytes differ from " << path << ", the first at pixel ("
                                 << first / 4 % width_ << ", " << height_ - 1 - first / 4 / width_
                                 << ")";
    }

    std::vector<unsigned> textures_, bumps_;
    std::vector<DrawCommand> commands_;
    std::vector<std::unique_ptr<std::string>> texts_;
};

}  // namespace

TEST_F(RandomScene, DepthsWithTiesAndNaNsDrawAsBefore) {
    Build(11, false);
    const std::vector<uint8_t> batched = DrawScene();
    CompareWithGolden("random-scene-ties.rgba", batched);
    graphics.batching = false;
    EXPECT_TRUE(batched == DrawScene()) << "one draw call per command draws otherwise";
    graphics.batching = true;
    EXPECT_TRUE(batched == DrawScene()) << "a later frame draws otherwise than the first";
}

TEST_F(RandomScene, UniqueDepthsDrawAsBefore) {
    Build(23, true);
    const std::vector<uint8_t> batched = DrawScene();
    CompareWithGolden("random-scene-unique.rgba", batched);
    // Drivers that cannot index samplers per fragment take the unit by branches.
    graphics.unitBranches = true;
    // The flag is set before Init runs again. The window is not reopened, so the commands still
    // use the texture names that Build stored.
    graphics.Init();
    EXPECT_TRUE(batched == DrawScene()) << "units chosen by branches draw otherwise";
    graphics.batching = false;
    EXPECT_TRUE(batched == DrawScene()) << "one draw call per command draws otherwise";
    graphics.batching = true;
    EXPECT_TRUE(batched == DrawScene()) << "a later frame draws otherwise than the first";
}

// A long frame of layered sprites over few textures, as sprite-heavy rooms draw: mostly upright
// and untinted, overlapping, some turned, tinted, faded, skewed or flat.
TEST_F(RandomScene, ALongLayeredFrameDrawsAsBefore) {
    std::vector<unsigned> textures;
    for (int i = 0; i < 8; ++i)
        textures.push_back(Solid(static_cast<uint8_t>(i * 30), 200, 60, 200));
    for (int i = 0; i < 9000; ++i) {
        DrawCommand c = Sprite(static_cast<float>(i * 7 % 300), static_cast<float>(i * 13 % 160),
                               12, 12, textures[(i * 5 + i / 3) % 8], static_cast<float>(i % 4));
        c.rotation = i % 3 ? 0.0f : static_cast<float>(i % 90);
        c.tint = i % 5 ? 0.0f : 0.5f;
        c.opacity = i % 7 ? 1.0f : 0.5f;
        if (i % 11 == 0) {
            c.topRightX = 3;
            c.subdivisions = 2;
        }
        if (i % 13 == 0) c.kind = kFlatQuad;
        commands_.push_back(c);
    }
    CompareWithGolden("large-layered-frame.rgba", DrawScene());
}

// Sprite-heavy rooms queue much of a frame in drawing order already, so long stretches of one
// state are copied whole; commands queued out of place, and blank text (no vertices), sit
// inside those stretches and must break or extend them without moving any sprite.
TEST_F(RandomScene, FramesQueuedInDrawingOrderDrawAsBefore) {
    Dice dice(5);
    std::vector<unsigned> textures;
    for (int i = 0; i < 4; ++i)
        textures.push_back(Noise(dice, 8, 8));
    texts_.push_back(std::make_unique<std::string>("   "));
    for (int layer = 0; layer < 3; ++layer) {
        for (int t = 3; t >= 0; --t) {  // the drawing order: far first, later textures first
            for (int i = 0; i < 100; ++i) {
                DrawCommand c = Sprite(dice.Real(-8, 320), dice.Real(-8, 180), 12, 12, textures[t],
                                       static_cast<float>(3 - layer));
                c.leftU = dice.Real(0, 0.5f);
                if (i % 29 == 0) {
                    c.text = texts_.back().get();
                    c.textColumns = 3;
                    c.textRows = 1;
                }
                commands_.push_back(c);
            }
        }
    }
    // Every 37th command queued first, away from its neighbours in the drawing.
    std::vector<DrawCommand> moved;
    for (size_t i = 0; i < commands_.size(); i += 37)
        moved.push_back(commands_[i]);
    for (size_t i = 0; i < commands_.size(); ++i) {
        if (i % 37 != 0) moved.push_back(commands_[i]);
    }
    commands_ = moved;

    CompareWithGolden("queued-in-drawing-order.rgba", DrawScene());
    EXPECT_EQ(12, graphics.drawCalls) << "one draw call per layer and texture";
}
