// Pixel tests of whole frames: order, letterbox, blending, programs, skew, text and fade.
#include "../core/WindowDisplayHold.h"
#include "GLTestWindow.h"
#include "core/FrameClock.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"

// Windows open and close many times in one process: hold the display and the GL driver.
const auto* const kDisplayHold =
    ::testing::AddGlobalTestEnvironment(new Orvane::testing::WindowDisplayHold);

using glt::kBlack;
using glt::kClear;
using glt::Rgb;

namespace {

class Frame : public glt::GLTest {
protected:
    void SetUp() override { Open(); }
};

}  // namespace

TEST_F(Frame, ClearsToGreyAndSortsFarToNear) {
    DrawCommand nearGreen = Flat(10, 10, 100, 100, 0, 1, 0, 1);
    DrawCommand farRed = Flat(50, 50, 100, 100, 1, 0, 0, 5);
    Draw({&nearGreen, nullptr, &farRed});  // a null entry is skipped
    EXPECT_RGB(kClear, Pixel(300, 170));
    EXPECT_RGB((Rgb{0, 255, 0}), Pixel(80, 80));  // overlap: the near one on top
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(140, 140));
}

TEST_F(Frame, LinesComeLastWhateverTheirDepth) {
    DrawCommand quad = Flat(0, 0, 320, 180, 1, 0, 0, -100);
    // Pixel centres lie at half coordinates, so y = 90.5 runs through the middle of row 90,
    // whereas 90 would fall on the edge between two rows.
    DrawCommand line = Flat(0, 90.5f, 320, 0, 1, 1, 1, 100);
    line.kind = kLine;
    Draw({&line, &quad});
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(160, 90));
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(160, 60));
}

TEST_F(Frame, BlendsPremultipliedOrAdditive) {
    const unsigned white = Solid(255, 255, 255);
    const unsigned green = Solid(0, 255, 0);
    // Depth 10 puts the red behind the rest. At equal depth the order would go by texture name and
    // the backdrop might cover the sprites.
    DrawCommand red = Flat(0, 0, 320, 180, 1, 0, 0, 10);
    DrawCommand half = Sprite(0, 0, 100, 100, white);
    half.opacity = 0.5f;
    DrawCommand added = Sprite(200, 0, 100, 100, green);
    added.additive = true;
    DrawCommand glass = Sprite(100, 100, 100, 80, Solid(0, 0, 128, 128));  // half-covered blue
    Draw({&red, &half, &added, &glass});
    // Half white over red: 0.5 * white + (1 - 0.5) * red = (255, 128, 128). The glass colour is
    // already multiplied by its alpha, so it adds 128 blue to the remaining half of the red.
    EXPECT_RGB((Rgb{255, 128, 128}), Pixel(50, 50));
    EXPECT_RGB((Rgb{255, 255, 0}), Pixel(250, 50));
    EXPECT_RGB((Rgb{128, 0, 128}), Pixel(150, 140));
}

TEST_F(Frame, EachProgramShadesAsItShould) {
    const unsigned white = Solid(255, 255, 255);
    DrawCommand plain = Sprite(0, 0, 60, 60, white);  // colour does not show below the knee
    plain.red = 1;
    plain.green = plain.blue = 0;
    plain.tint = 0.005f;
    plain.opacity = 0.995f;
    DrawCommand tinted = Sprite(60, 0, 60, 60, white);
    tinted.red = tinted.green = 0;
    tinted.tint = 1;
    DrawCommand halfTinted = tinted;
    halfTinted.x = 120;
    halfTinted.tint = 0.5f;
    DrawCommand flat = Flat(180, 0, 60, 60, 0, 1, 0);
    flat.opacity = 0.1f;  // flat quads are opaque
    flat.texture = white;
    Draw({&plain, &tinted, &halfTinted, &flat});
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(30, 30));
    EXPECT_RGB((Rgb{0, 0, 255}), Pixel(90, 30));
    EXPECT_RGB((Rgb{128, 128, 255}), Pixel(150, 30));
    EXPECT_RGB((Rgb{0, 255, 0}), Pixel(210, 30));
}

TEST_F(Frame, BumpMappedSpritesEachUseTheirOwnNormalMap) {
    const unsigned white = Solid(255, 255, 255);
    const unsigned facing = Solid(128, 128, 255);    // normal (0, 0, 1)
    const unsigned sideways = Solid(255, 128, 128);  // normal (1, 0, 0)
    DrawCommand lit = Sprite(0, 0, 60, 60, white);
    lit.bumpTexture = facing;
    DrawCommand dark = Sprite(60, 0, 60, 60, white);
    dark.bumpTexture = sideways;
    DrawCommand halfLit = dark;  // opacity is the amount of lighting
    halfLit.x = 120;
    halfLit.opacity = 0.5f;
    DrawCommand fromTheSide = dark;  // light along x meets the sideways normal
    fromTheSide.x = 180;
    fromTheSide.lightX = 1000;
    Draw({&lit, &dark, &halfLit, &fromTheSide});
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(30, 30));
    // A byte of 128 maps to 2 * 128 / 255 - 1 = 0.004 rather than 0, so the normals are slightly
    // tilted and these colours get a tolerance of 4 in place of 2.
    EXPECT_TRUE(glt::Near(kBlack, Pixel(90, 30), 4)) << Pixel(90, 30);
    EXPECT_TRUE(glt::Near((Rgb{128, 128, 128}), Pixel(150, 30), 4)) << Pixel(150, 30);
    EXPECT_TRUE(glt::Near((Rgb{255, 255, 255}), Pixel(210, 30), 4)) << Pixel(210, 30);
}

TEST_F(Frame, SkewedQuadIsAParallelogramWhateverItsSubdivisions) {
    const unsigned red = Solid(255, 0, 0);
    DrawCommand skew = Sprite(100, 50, 100, 80, red);
    skew.topRightX = 20;
    skew.bottomLeftX = -20;
    skew.subdivisions = 1;
    Draw({&skew});
    // The top edge runs from 100 to 220 and the bottom edge from 80 to 200. x = 215 is therefore
    // inside near the top and outside near the bottom, and x = 85 the other way round.
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(215, 52));
    EXPECT_RGB(kClear, Pixel(85, 52));
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(85, 127));
    EXPECT_RGB(kClear, Pixel(215, 127));
    const std::vector<uint8_t> one = ReadFrame();

    skew.subdivisions = 4;
    Draw({&skew});
    EXPECT_EQ(4 * 4, graphics.drawCalls * 16);  // one run, sixteen cells
    const std::vector<uint8_t> sixteen = ReadFrame();
    size_t differing = 0;
    for (size_t i = 0; i < one.size(); i += 4)
        differing += one[i] != sixteen[i];
    EXPECT_LT(differing, 20u);  // at most a few pixels along the inner cell edges

    skew.subdivisions = 0;
    Draw({&skew});
    EXPECT_RGB(kClear, Pixel(150, 90));
}

namespace {

// A 64 x 64 glyph sheet of 4 x 4 texel cells; cell (column, row) has red 16 column + 8 and
// green 16 row + 8, so a drawn glyph tells which cell it came from.
unsigned GlyphSheet(Orvane::Graphics& graphics) {
    SDL_Surface* s = glt::RgbaSurface(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            glt::SetPixel(s, x, y, static_cast<uint8_t>(x / 4 * 16 + 8),
                          static_cast<uint8_t>(y / 4 * 16 + 8), 0, 255);
        }
    }
    const unsigned name = graphics.CreateTexture(s, false);
    SDL_FreeSurface(s);
    return name;
}

// The inverse of GlyphSheet's colouring: 'A' is 65, column 1 and row 4, so (24, 72, 0). The code
// is an int, so 200 stays positive.
Rgb Glyph(int code) {
    return {code % 16 * 16 + 8, code / 16 * 16 + 8, 0};
}

}  // namespace

TEST_F(Frame, TextTakesGlyphCellsByUnsignedCode) {
    const unsigned sheet = GlyphSheet(graphics);
    std::string text = "A";
    text += static_cast<char>(200);
    text += " ~";
    // Eight columns over 160 pixels make cells 20 wide, so x = 10, 30, 50 and 70 are the middles
    // of the four characters and 90 lies in the fifth, unused cell.
    DrawCommand label = Sprite(0, 0, 160, 20, sheet);
    label.text = &text;
    label.textColumns = 8;
    label.textRows = 1;
    std::string two = "AB";
    DrawCommand single = Sprite(0, 100, 40, 40, sheet);
    single.text = &two;
    single.textColumns = single.textRows = 1;
    Draw({&label, &single});
    EXPECT_RGB(Glyph('A'), Pixel(10, 10));
    EXPECT_RGB(Glyph(200), Pixel(30, 10));
    EXPECT_RGB(kClear, Pixel(50, 10));  // a space draws nothing
    EXPECT_RGB(Glyph('~'), Pixel(70, 10));
    EXPECT_RGB(kClear, Pixel(90, 10));       // past the string
    EXPECT_RGB(Glyph('A'), Pixel(35, 135));  // "AB" in one cell shows only "A"
}

TEST_F(Frame, BlankGlyphsLeaveNoMarkBesideInkedCells) {
    // Every cell inked to its edges but the space and '#', so filtering at a blank cell's edge
    // would pull in the neighbours' ink.
    SDL_Surface* s = glt::RgbaSurface(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int code = y / 4 * 16 + x / 4;
            // The ink value also serves as alpha, so inked texels are opaque white and blank ones
            // fully transparent. '#' is code 35, row 2 and column 3, with inked cells on all four
            // sides.
            const uint8_t ink = code == ' ' || code == '#' ? 0 : 255;
            glt::SetPixel(s, x, y, ink, ink, ink, ink);
        }
    }
    const unsigned sheet = graphics.CreateTexture(s, false);
    SDL_FreeSurface(s);
    std::string text = "A A#A";
    DrawCommand label = Sprite(0, 0, 200, 40, sheet);  // 40-pixel cells, 10 pixels a texel
    label.text = &text;
    label.textColumns = 5;
    label.textRows = 1;
    Draw({&label});
    const std::vector<uint8_t> frame = ReadFrame();
    int marked = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (x / 40 != 1 && x / 40 != 3) continue;  // the space's and the '#''s cells
            // glReadPixels returns the bottom row first, so window row y is row height_ - 1 - y of
            // the frame: y = 0 is row 179.
            const uint8_t* p = &frame[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
            if (p[0] != kClear.r || p[1] != kClear.g || p[2] != kClear.b) ++marked;
        }
    }
    EXPECT_EQ(0, marked) << "pixels with ink in a blank cell";
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(20, 39)) << "an inked glyph still fills its cell";
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(81, 20));
}

TEST_F(Frame, FadesToBlackAndBack) {
    DrawCommand white = Flat(0, 0, 320, 180, 1, 1, 1);
    graphics.fadeLevel = 1;
    Draw({&white});
    EXPECT_RGB(kBlack, Pixel(160, 90));
    // A frame takes 0.5 / 60 off the level, so a full fade lasts 120 frames, or 2 seconds at 60
    // frames a second.
    EXPECT_NEAR(1 - 0.5f / 60, graphics.fadeLevel, 1e-6);

    graphics.fadeLevel = 0.4325f;  // veil alpha 0.5
    Draw({&white});
    EXPECT_RGB((Rgb{128, 128, 128}), Pixel(160, 90));

    // At time scale 0.5 a fade of 1 lasts 4 seconds.
    Orvane::FrameClock clock;
    clock.timeScale = 0.5f;
    Orvane::gFrameClock = &clock;
    graphics.fadeLevel = 1;
    int frames = 0;
    // Repeated float subtraction may not land exactly on 0, so the loop stops just above it; the
    // cap of 1000 ends it if the level stops falling.
    while (graphics.fadeLevel > 1e-4f && frames < 1000) {
        graphics.DrawFrame();
        ++frames;
    }
    // gFrameClock points to a local, so it must be cleared before clock goes out of scope or a
    // later frame would read a dead object.
    Orvane::gFrameClock = nullptr;
    EXPECT_NEAR(240, frames, 1);
    Draw({&white});
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(160, 90));
}

TEST_F(Frame, BatchesRunsOfEqualStateWithTheSamePixels) {
    // b is translucent, so overlapping sprites show the order they were drawn in, and a batch that
    // changed the order would change the pixels.
    const unsigned a = Solid(255, 0, 0, 255), b = Solid(0, 0, 200, 200),
                   bump = Solid(128, 128, 255);
    std::string text = "Hi!";
    std::vector<DrawCommand> commands;
    for (int i = 0; i < 60; ++i) {
        DrawCommand c = Sprite(static_cast<float>(i * 5 % 280), static_cast<float>(i * 11 % 150),
                               40, 30, i % 3 ? a : b, static_cast<float>(i % 4));
        // The periods 3, 4, 5, 7, 11, 13, 17 and 19 share no factor, so texture, depth, tint,
        // opacity, blending and kind change out of step and the runs end for different reasons.
        c.rotation = static_cast<float>(i * 7);
        c.tint = i % 5 == 0 ? 0.5f : 0;
        c.green = 0.5f;
        c.opacity = i % 7 == 0 ? 0.6f : 1;
        c.additive = i % 11 == 0;
        if (i % 13 == 0) c.bumpTexture = bump;
        if (i % 17 == 0) {
            c.text = &text;
            c.textColumns = 3;
            c.textRows = 1;
        }
        if (i % 19 == 0) c.kind = i % 2 ? kOutline : kFlatQuad;
        commands.push_back(c);
    }
    // The list is built anew for each frame, because Draw moves it into the graphics queue and the
    // queue is empty after the frame; the commands themselves are kept and used twice.
    auto queue = [&] {
        std::vector<DrawCommand*> q;
        for (auto& c : commands)
            q.push_back(&c);
        return q;
    };
    Draw(queue());
    const std::vector<uint8_t> batched = ReadFrame();
    const int batchedCalls = graphics.drawCalls;
    graphics.batching = false;
    Draw(queue());
    EXPECT_EQ(batched, ReadFrame());
    EXPECT_EQ(60, graphics.drawCalls);
    EXPECT_LT(batchedCalls, 40);
}

TEST_F(Frame, SpritesOfOneDepthGoOutInOneDrawCallWhateverTheirTextures) {
    const unsigned a = Solid(255, 0, 0), b = Solid(0, 255, 0);
    std::vector<DrawCommand> commands;
    for (int i = 0; i < 100; ++i)
        commands.push_back(Sprite(i * 3.0f, 10, 4, 4, i % 2 ? a : b));
    std::vector<DrawCommand*> q;
    for (auto& c : commands)
        q.push_back(&c);
    Draw(q);
    // Sorting groups the sprites by texture but still leaves two, so a single call means that one
    // run can span several textures.
    EXPECT_EQ(1, graphics.drawCalls);
    EXPECT_TRUE(graphics.queue.empty());
    EXPECT_RGB((Rgb{0, 255, 0}), Pixel(1, 11));
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(4, 11));
}

TEST_F(Frame, InterleavedTexturesAtUniqueDepthsTakeFewDrawCalls) {
    std::vector<unsigned> textures;
    for (int i = 0; i < 8; ++i)
        textures.push_back(Solid(static_cast<uint8_t>(i * 30), 255, 0));
    std::vector<DrawCommand> commands;
    // The depth differs for each sprite, so sorting cannot bring equal textures together. The
    // texture index moves on by 5 or 6 out of 8, so neighbours never share one, and a call per
    // texture change would mean 10000 calls against the limit of 48.
    for (int i = 0; i < 10000; ++i) {
        commands.push_back(Sprite(static_cast<float>(i * 7 % 304), static_cast<float>(i * 13 % 164),
                                  16, 16, textures[(i * 5 + i / 3) % 8], static_cast<float>(i)));
    }
    std::vector<DrawCommand*> q;
    for (auto& c : commands)
        q.push_back(&c);
    Draw(q);
    EXPECT_LE(graphics.drawCalls, 48);
}

TEST_F(Frame, OneTextureWithTwoWrapModesSplitsTheRun) {
    SDL_Surface* s = glt::RgbaSurface(2, 1);
    glt::SetPixel(s, 0, 0, 255, 0, 0, 255);
    glt::SetPixel(s, 1, 0, 0, 0, 255, 255);
    const unsigned stripes = graphics.CreateTexture(s, false);
    SDL_FreeSurface(s);
    // Both sample beyond the right edge: clamped it stays blue, repeated it turns red again.
    DrawCommand clamped = Sprite(0, 0, 100, 50, stripes);
    // Halfway across, u is 1.25. Clamped, that reads the last texel, blue; repeated, it is 0.25,
    // the centre of the red texel, so filtering mixes in no blue.
    clamped.leftU = 1.2f;
    clamped.rightU = 1.3f;
    DrawCommand repeated = clamped;
    repeated.y = 60;
    repeated.wrap = true;
    Draw({&clamped, &repeated});
    EXPECT_EQ(2, graphics.drawCalls);
    EXPECT_RGB((Rgb{0, 0, 255}), Pixel(50, 25));
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(50, 85));
}

using FrameLetterbox = glt::GLTest;

TEST_F(FrameLetterbox, BarsFollowTheWindowWithThePictureSqueezedBetween) {
    Open(1280, 1024);
    EXPECT_EQ(152, graphics.letterbox.bar);
    DrawCommand full = Flat(0, 0, 1280, 1024, 1, 1, 1);
    // Squeezed by 720 / 1024, y = 1000 lands at 152 + 703 = 855, so the mark covers rows 855 to
    // 871 and the lower bar starts at 872.
    DrawCommand mark = Flat(0, 1000, 1280, 24, 1, 0, 0);  // bottom of the layout
    Draw({&full, &mark});
    EXPECT_RGB(kBlack, Pixel(640, 151));
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(640, 153));
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(640, 870));
    EXPECT_RGB(kBlack, Pixel(640, 872));
    EXPECT_RGB(kBlack, Pixel(640, 1023));

    Open(1280, 720);
    EXPECT_EQ(0, graphics.letterbox.bar);
    Draw({&full});
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(640, 0));
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(640, 719));
}

using FrameCamera = glt::GLTest;

TEST_F(FrameCamera, ViewsTheWorldThroughTheActiveCameraWhileItLives) {
    Open();
    Orvane::ObjectManager objects;
    Orvane::gObjectManager = &objects;
    auto camera = std::make_unique<Orvane::Object>();
    camera->id = 7;
    // AddLive takes over the camera, so this pointer is the way to edit the view afterwards; it is
    // good only until DestroyAll.
    auto* spacial = static_cast<Spacial*>(camera->AddComponent(new Spacial));
    // A 160 x 90 area seen from (100, 50): twice the window's scale.
    spacial->committed = {100, 50, 0, 160, 90, 0, 1, 1, 0, 0};
    objects.AddLive(std::move(camera));
    graphics.activeCamera = 7;

    DrawCommand box = Flat(100, 50, 10, 10, 1, 0, 0);
    Draw({&box});
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(18, 18));
    EXPECT_RGB(kClear, Pixel(22, 22));

    // 40 units at scale 2 shift the picture 80 pixels right, so the box covers x = 80 to 99.
    spacial->committed.offsetX = 40;  // that point of the area sits on the window's origin
    Draw({&box});
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(85, 5));
    EXPECT_RGB(kClear, Pixel(75, 5));

    // A width of 0 would make the scale 320 / 0. The view is ignored instead and world coordinates
    // are used as window coordinates.
    spacial->committed.w = 0;  // an empty view is ignored
    Draw({&box});
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(105, 55));

    // activeCamera still holds 7, so the frame has to look the id up anew and cope with finding no
    // object.
    objects.DestroyAll();  // the camera is gone: drawn without a camera transform
    Draw({&box});
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(105, 55));
    EXPECT_RGB(kClear, Pixel(5, 5));
    // objects is a local, so the global must not keep its address past the end of the test.
    Orvane::gObjectManager = nullptr;
}
