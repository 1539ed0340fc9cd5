// The shipped archetypes and images, loaded as a room would load them and drawn through the
// renderer letterboxed in a 1280 x 1024 window (run under Xvfb).
#include <GL/glew.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>

#include "../core/WindowDisplayHold.h"
#include "../graphics/GLTestWindow.h"
#include "VisualFixture.h"
#include "core/Dostep.h"
#include "core/FrameClock.h"
#include "core/ObjectManager.h"
#include "visuals/ImageAttachList.h"
#include "visuals/MultipartAnimation.h"
#include "visuals/Particles.h"
#include "visuals/Text.h"

// Windows open and close many times in one process: hold the display and the GL driver.
const auto* const kDisplayHold =
    ::testing::AddGlobalTestEnvironment(new Orvane::testing::WindowDisplayHold);

namespace {

// Decodes images from Data/Graphics as the loader does: RGBA in memory order, premultiplied.
class ImageFiles : public Orvane::TextureSource {
public:
    explicit ImageFiles(Orvane::Graphics& g) : graphics_(g) {}
    // Public so that a test can look up by file name what the engine asked for.
    std::map<std::string, unsigned> ids;
    std::vector<unsigned> names;

    // Each name is decoded once. A file that can't be decoded still gets a nonzero id, with GL
    // name 0 behind it, so the tests check GLName and not the id.
    unsigned Load(const std::string& name) override {
        auto it = ids.find(name);
        if (it != ids.end()) return it->second;
        SDL_Surface* raw =
            IMG_Load((std::string(ORVANE_SOURCE_DIR) + "/Data/Graphics/" + name).c_str());
        unsigned gl = 0;
        if (raw) {
            SDL_Surface* rgba = glt::RgbaSurface(raw->w, raw->h);
            // Keeps the blit from blending, so the file's alpha reaches the copy unchanged for the
            // step below.
            SDL_SetAlpha(raw, 0, 255);
            SDL_BlitSurface(raw, nullptr, rgba, nullptr);
            auto* p = static_cast<uint8_t*>(rgba->pixels);
            // Treats the surface as one run of four-byte pixels, which needs rows without padding.
            // Colour 200 at alpha 128 becomes 200 * 128 / 255 = 100; alpha itself is left alone.
            for (int i = 0; i < rgba->w * rgba->h; ++i) {
                for (int c = 0; c < 3; ++c)
                    p[i * 4 + c] = p[i * 4 + c] * p[i * 4 + 3] / 255;
            }
            gl = graphics_.CreateTexture(rgba, false);
            SDL_FreeSurface(rgba);
            SDL_FreeSurface(raw);
        }
        names.push_back(gl);
        return ids[name] = static_cast<unsigned>(names.size());
    }
    unsigned GLName(unsigned id) override { return id && id <= names.size() ? names[id - 1] : 0; }

private:
    Orvane::Graphics& graphics_;
};

class ShippedData : public glt::GLTest {
protected:
    Orvane::ObjectManager objects;
    // Owns the placed objects, in drawing order. Because each is held by pointer, the references
    // Place returns stay valid while the vector grows.
    std::vector<std::unique_ptr<Orvane::Object>> live;

    void SetUp() override {
        Open(1280, 1024);
        // Archetype paths such as "Archetypes/Player.xml" are looked up under this folder, so it
        // must be set before the first Place.
        objects.xmlFolder = std::string(ORVANE_SOURCE_DIR) + "/Data/XML/";
        Orvane::gObjectManager = &objects;
    }
    void TearDown() override {
        Orvane::SetTextureSource(nullptr);
        Orvane::gObjectManager = nullptr;
        Orvane::gGraphics = nullptr;
    }

    // Loads an archetype the way a room element names it, then moves it to (x, y). The object is
    // neither started nor updated; a test that needs that does it itself.
    Orvane::Object& Place(const std::string& archetype, float x, float y) {
        Orvane::XmlFile element;
        EXPECT_TRUE(element.Parse("<Object resource=\"Archetypes/" + archetype + "\"/>", "room"));
        live.push_back(std::make_unique<Orvane::Object>());
        Orvane::Object& o = *live.back();
        objects.LoadObject(o, element.root());
        auto* s = o.GetComponentAs<Spacial>("Spacial");
        EXPECT_NE(nullptr, s) << archetype;
        if (s) {
            // Both copies of the position are set, so an object can be drawn in the right place
            // without an update first.
            s->working.x = s->committed.x = x;
            s->working.y = s->committed.y = y;
        }
        return o;
    }
};

}  // namespace

TEST_F(ShippedData, ArchetypesListTheirSpacialFirst) {
    ImageFiles files(graphics);
    Orvane::SetTextureSource(&files);
    for (const char* name : {"Background.xml", "Glimmet.xml", "Player.xml", "Label.xml"}) {
        Orvane::Object& o = Place(name, 0, 0);
        // Stops the test before components[1] is read from a list that is too short.
        ASSERT_GE(o.components.size(), 2u) << name;
        EXPECT_EQ("Spacial", o.components[0]->Name()) << name;
        EXPECT_EQ("Visual", o.components[1]->Name()) << name;
        auto* visual = o.GetComponentAs<Visual>("Visual");
        EXPECT_TRUE(visual->sprite.hasTexture) << name;
        EXPECT_NE(0u, files.GLName(visual->sprite.textureId)) << name << " image did not load";
    }
    // Relies on Label.xml being the last name in the loop above.
    EXPECT_EQ("Glimmets", live.back()->GetComponentAs<Text>("Text")->GetString());
}

TEST_F(ShippedData, RoomOfSpritesAndTextIsDrawnLetterboxed) {
    ImageFiles files(graphics);
    Orvane::SetTextureSource(&files);
    Place("Background.xml", 0, 0);
    Place("Glimmet.xml", 300, 500);
    Place("Glimmet.xml", 700, 350);
    Place("Player.xml", 500, 520);
    Place("Label.xml", 320, 850);
    // Draws in the order of placement, background first.
    for (auto& o : live)
        o->Draw();
    graphics.DrawFrame();
    DumpFrame();

    // Bars of 152 rows; the 1280 x 1024 layout is squeezed into the 720 rows between.
    EXPECT_RGB(glt::kBlack, Pixel(640, 100));
    EXPECT_RGB(glt::kBlack, Pixel(640, 950));
    std::set<std::tuple<int, int, int>> colours;
    // Samples every seventh pixel and stays between the bars, which leave rows 152 to 871 for the
    // picture.
    for (int y = 160; y < 870; y += 7) {
        for (int x = 0; x < 1280; x += 7) {
            const glt::Rgb c = Pixel(x, y);
            colours.insert({c.r, c.g, c.b});
        }
    }
    EXPECT_GT(colours.size(), 50u) << "the picture looks blank";
    // Maps world y to a window row: 500 * 720 / 1024 is 351, plus the bar of 152 gives row 503.
    // Columns need no scaling, as the layout is as wide as the window.
    const glt::Rgb glimmet = Pixel(300, 152 + static_cast<int>(500 * 720 / 1024.0f));
    // Grey can't pass: (200, 200, 200) gives 400 against 460. A pale yellow such as (250, 240,
    // 150) gives 490 against 360.
    EXPECT_GT(glimmet.r + glimmet.g, 2 * glimmet.b + 60) << glimmet;  // pale yellow
    bool textShows = false;
    // Reads 16 units below the label's position, at window row 152 + 608 = 760, so that the row
    // crosses the letters.
    const int labelRow = 152 + static_cast<int>(866 * 720 / 1024.0f);
    for (int x = 320; x < 576 && !textShows; ++x) {
        const glt::Rgb c = Pixel(x, labelRow);
        textShows = c.r > 240 && c.g > 240 && c.b > 240;
    }
    EXPECT_TRUE(textShows) << "no white glyph pixels on the label's row";

    // Writes the frame as a PPM image when the variable is set; it has no effect on the result of
    // the test.
    if (const char* out = std::getenv("GLIMMETS_SCREENSHOT")) {
        const std::vector<uint8_t> frame = ReadFrame();
        if (FILE* f = std::fopen(out, "wb")) {
            std::fprintf(f, "P6 %d %d 255\n", width_, height_);
            // The frame's rows start at the bottom and PPM's at the top, so they are written in
            // reverse. Three of each pixel's four bytes are kept, which drops alpha.
            for (int y = height_ - 1; y >= 0; --y) {
                for (int x = 0; x < width_; ++x)
                    std::fwrite(&frame[(y * width_ + x) * 4], 1, 3, f);
            }
            std::fclose(f);
        }
    }
}

TEST_F(ShippedData, GlimmetsGlowAndSparkle) {
    // Fixes the sequence of rand(), so that whatever draws on it gets the same numbers in each
    // run.
    std::srand(7);
    ImageFiles files(graphics);
    Orvane::SetTextureSource(&files);
    Orvane::Object& background = Place("Background.xml", 0, 0);
    // A point 60 units left of the Glimmet's position, at row 152 + 246 = 398, to catch the glow
    // and not the body.
    const int x = 700 - 60, y = 152 + static_cast<int>(350 * 720 / 1024.0f);
    background.Draw();
    graphics.DrawFrame();
    // The background alone at that point, as the baseline for the last check.
    const glt::Rgb sky = Pixel(x, y);

    Orvane::Object& glimmet = Place("Glimmet.xml", 700, 350);
    // Starts just the components this test needs, with the attachment list first.
    for (const char* type : {"ImageAttachList", "RotateImageAttach", "Particles"}) {
        ASSERT_NE(nullptr, glimmet.GetComponent(type)) << type;
        glimmet.GetComponent(type)->Start();
    }
    auto* list = glimmet.GetComponentAs<ImageAttachList>("ImageAttachList");
    ASSERT_NE(nullptr, list->Find("glow"));
    EXPECT_NE(0u, files.GLName(list->Find("glow")->sprite.textureId)) << "glow image did not load";
    auto* particles = glimmet.GetComponentAs<Particles>("Particles");
    const Emittor* sparkle = particles->GetEmittor(particles->FindEmittor("sparkle"));
    ASSERT_NE(nullptr, sparkle);
    EXPECT_NE(0u, files.GLName(sparkle->textureId)) << "particle image did not load";
    // Updates the two components directly, 120 times, so that sparkles have time to build up.
    for (int i = 0; i < 120; ++i) {
        glimmet.GetComponent("RotateImageAttach")->Update();
        particles->Update();
    }
    EXPECT_GT(sparkle->LiveCount(), 3);

    // The background is drawn again for the new frame, so the Glimmet is what differs from the
    // baseline.
    background.Draw();
    glimmet.Draw();
    graphics.DrawFrame();
    const glt::Rgb lit = Pixel(x, y);
    // Compares red plus green, the channels that a yellow glow raises.
    EXPECT_GT(lit.r + lit.g, sky.r + sky.g + 15) << "no glow beside the Glimmet: " << lit;
}

TEST_F(ShippedData, TheSproutLoadsCleanlyAndSways) {
    ImageFiles files(graphics);
    Orvane::SetTextureSource(&files);
    Orvane::DostepSequencer sequencer;
    Orvane::FrameClock clock;
    // These globals point at locals of this test, so they must be reset before it returns.
    Orvane::gSequencer = &sequencer;
    Orvane::gFrameClock = &clock;
    // Captures both streams around loading and starting, so that any message printed there fails
    // the test.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Orvane::Object& o = Place("Sprout.xml", 640, 900);
    o.Start();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    auto* mpa = o.GetComponentAs<MultipartAnimation>("MultipartAnimation");
    ASSERT_NE(nullptr, mpa);
    ASSERT_EQ(7u, mpa->bones.size());
    for (const auto& bone : mpa->bones) {
        ImageAttach* image = mpa->images->Find(bone->name);
        ASSERT_NE(nullptr, image) << bone->name;
        EXPECT_NE(0u, files.GLName(image->sprite.textureId)) << bone->name << " image";
        // The root bone is exempt; the other six must each have a timeline.
        if (bone->name != "root") {
            EXPECT_TRUE(bone->timeline) << bone->name;
        }
    }
    // Checks images that the loop over the bones doesn't name. at() throws if the engine never
    // asked for the file.
    for (const char* part : {"MPA/sprout_head_blink.png", "MPA/sprout_leaf_right.png"})
        EXPECT_NE(0u, files.GLName(files.ids.at(part))) << part;

    // The face, 10 units above the head's centre, shows pale yellow.
    auto face = [&] {
        // Fetched anew on each call, so the sampled point follows the head. With localY -200 the
        // row is 152 + (900 - 200 - 10) * 720 / 1024 = 637.
        const ::Sprite& head = mpa->images->Find("head")->sprite;
        return Pixel(static_cast<int>(640 + head.localX),
                     152 + static_cast<int>((900 + head.localY - 10) * 720 / 1024.0f));
    };
    // Empties the draw queue, so that the frame holds just what is drawn next.
    graphics.queue.clear();
    o.Draw();
    graphics.DrawFrame();
    const float startX = mpa->images->Find("head")->sprite.localX;
    // y grows downward, so a head more than 150 units above the sprout's position has a localY
    // below -150.
    EXPECT_LT(mpa->images->Find("head")->sprite.localY, -150);  // standing up
    glt::Rgb c = face();
    EXPECT_TRUE(c.r > 200 && c.g > 170 && c.b < 190) << c;

    for (int i = 0; i < 120; ++i) {  // two seconds: from one end of the swing to the other
        // The sequencer goes before the object in each step, the same order as in a full game
        // step.
        sequencer.Update();
        o.Update();
    }
    graphics.queue.clear();
    o.Draw();
    graphics.DrawFrame();
    // The absolute difference accepts a swing to either side.
    EXPECT_GT(std::abs(mpa->images->Find("head")->sprite.localX - startX), 20);
    c = face();
    EXPECT_TRUE(c.r > 200 && c.g > 170 && c.b < 190) << c;

    // The objects would otherwise outlive the local sequencer and clock, since the fixture's
    // members are destroyed after the test body ends. They go while both still exist and the
    // globals still point at them.
    live.clear();
    Orvane::gSequencer = nullptr;
    Orvane::gFrameClock = nullptr;
}
