// Parallax layers, the Daylight palette post-pass and lit objects seen through the renderer
// (run under Xvfb): pixels read back from real frames.
#include <SDL/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "../core/WindowDisplayHold.h"
#include "../graphics/GLTestWindow.h"
#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "visuals/Daylight.h"
#include "visuals/TextureIds.h"
#include "world/RoomManager.h"

// Draws small scenes through the real engine and judges them by pixels read back from the window.
// The fixture points the engine's globals at its own members and installs a texture source that
// makes images from their names. A test describes its objects as XML strings, loads them all,
// starts them together, then alternates a step of game logic with a drawn frame and samples chosen
// pixels. World and window units are the same size, so with the camera at (0, 0) world x 0 falls
// on column 320 and world y 0 on row 180. Teardown destroys the objects before it clears the
// globals.
const auto* const kSceneryDisplayHold =
    ::testing::AddGlobalTestEnvironment(new Orvane::testing::WindowDisplayHold);

using glt::Rgb;
using Orvane::MessageType;

namespace {

// Steps per colour channel in a made palette, which is then a surface 16 wide and 256 tall.
constexpr int kPaletteSize = 16;

// Textures made on the spot by name: "Solid_R_G_B" a solid colour; "Normals" a normal map
// whose left half faces left and right half faces right (both tilted 45 degrees toward the
// viewer); a palette from the table the test set for that file; else an image file of
// Data/Graphics decoded as the loader does.
class MadeTextures : public Orvane::TextureSource {
public:
    explicit MadeTextures(Orvane::Graphics& graphics) : graphics_(graphics) {}
    // Keyed by palette file name. An entry must be set before that palette is first loaded,
    // because the texture made then is cached and later changes here have no effect on it.
    std::map<std::string, Rgb (*)(Rgb)> tables;

    unsigned Load(const std::string& name) override { return Make(name, false); }
    unsigned LoadPalette(const std::string& name) override { return Make(name, true); }
    // Ids count from 1, so id 1 is gl_[0]; 0 and ids past the end give GL name 0.
    unsigned GLName(unsigned id) override { return id <= gl_.size() && id ? gl_[id - 1] : 0; }

private:
    unsigned Make(const std::string& name, bool palette) {
        // The cache goes by name alone, so a name keeps the kind, image or palette, it was first
        // loaded as.
        auto it = ids_.find(name);
        if (it != ids_.end()) return it->second;
        // A failed load is stored too: it gets an id like any other, and GLName returns 0 for that
        // id.
        gl_.push_back(palette ? MakePalette(name) : MakeImage(name));
        return ids_[name] = static_cast<unsigned>(gl_.size());
    }
    // Takes ownership of the surface and frees it once the texture is made, so callers must not
    // use it afterwards.
    unsigned Upload(SDL_Surface* s, bool is3D) {
        const unsigned name = graphics_.CreateTexture(s, is3D);
        SDL_FreeSurface(s);
        return name;
    }
    unsigned MakeImage(const std::string& name) {
        int r = 0, g = 0, b = 0;
        if (std::sscanf(name.c_str(), "Solid_%d_%d_%d", &r, &g, &b) == 3) {
            SDL_Surface* s = glt::RgbaSurface(4, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    glt::SetPixel(s, x, y, r, g, b, 255);
            return Upload(s, false);
        }
        if (name == "Normals") {
            SDL_Surface* s = glt::RgbaSurface(16, 16);
            // A normal component n is stored as (n + 1) / 2 * 255: 218 reads back as about 0.71,
            // 37 as about -0.71 and 128 as nearly 0. The halves therefore differ in the sign of x
            // alone.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    glt::SetPixel(s, x, y, x < 8 ? 37 : 218, 128, 218, 255);
            return Upload(s, false);
        }
        return 0;
    }
    unsigned MakePalette(const std::string& name) {
        auto table = tables.find(name);
        // Without a table the shipped file is used, which is how one test gets the real palettes.
        if (table == tables.end()) return FilePalette(name);
        const int n = kPaletteSize;
        // The cube is laid out as 16 slices of 16 x 16, one for each blue level, stacked downward.
        SDL_Surface* s = glt::RgbaSurface(n, n * n);
        for (int b = 0; b < n; ++b)
            for (int g = 0; g < n; ++g)
                for (int r = 0; r < n; ++r) {
                    // Spreads 0..15 evenly over 0..255 in steps of 17, so both ends are exact: 0
                    // gives 0 and 15 gives 255.
                    auto level = [&](int i) { return i * 255 / (n - 1); };
                    const Rgb out = table->second({level(r), level(g), level(b)});
                    // Red runs across, green down within a slice, and blue picks the slice: green
                    // 3 in blue slice 2 lands on row 3 + 16 * 2 = 35.
                    glt::SetPixel(s, r, g + n * b, out.r, out.g, out.b, 255);
                }
        return Upload(s, true);
    }
    unsigned FilePalette(const std::string& name) {
        SDL_Surface* raw =
            IMG_Load((std::string(ORVANE_SOURCE_DIR) + "/Data/Graphics/" + name).c_str());
        if (!raw) return 0;
        SDL_Surface* rgba = glt::RgbaSurface(raw->w, raw->h);
        // With source alpha switched off, SDL copies the alpha channel as it is; left on, the blit
        // would blend into the new surface and lose it.
        SDL_SetAlpha(raw, 0, 255);
        SDL_BlitSurface(raw, nullptr, rgba, nullptr);
        SDL_FreeSurface(raw);
        return Upload(rgba, true);
    }

    Orvane::Graphics& graphics_;
    std::map<std::string, unsigned> ids_;
    std::vector<unsigned> gl_;
};

// Rotates the channels so that a recoloured pixel can't be mistaken for the original: (255, 0, 0)
// becomes (0, 0, 255) and (200, 100, 50) becomes (100, 50, 200).
Rgb SwapChannels(Rgb c) {
    return {c.g, c.b, c.r};
}

class SceneryFrame : public glt::GLTest {
protected:
    Orvane::EngineState engine;
    Orvane::FrameClock clock;
    Orvane::ObjectManager objects;
    Orvane::RoomManager rooms;
    Orvane::MessageManager messages;
    Orvane::DostepSequencer sequencer;
    std::unique_ptr<MadeTextures> textures;
    ::Spacial* camera = nullptr;
    // Raised before use, so the first object loaded in a test has id 1.
    int lastId = 0;

    void SetUp() override {
        Open(640, 360);
        Orvane::gGraphics = &graphics;
        Orvane::gEngine = &engine;
        Orvane::gFrameClock = &clock;
        Orvane::gObjectManager = &objects;
        Orvane::gRoomManager = &rooms;
        Orvane::gMessageManager = &messages;
        Orvane::gSequencer = &sequencer;
        Orvane::RoomRecord room;
        // Makes the room far larger than the view, so that everything the tests place, from y
        // -1000 to x 800, lies well inside it.
        room.properties.originX = room.properties.originY = -5000;
        room.properties.boundRight = room.properties.boundBottom = 10000;
        rooms.rooms.push_back(room);
        rooms.currentRoom = 0;
        textures = std::make_unique<MadeTextures>(graphics);
        Orvane::SetTextureSource(textures.get());
    }
    void TearDown() override {
        // Objects go first, while the globals they may reach through still point at live members.
        objects.DestroyAll();
        messages.Clear();
        sequencer.Clear();
        Orvane::SetTextureSource(nullptr);
        Orvane::gGraphics = nullptr;
        Orvane::gEngine = nullptr;
        Orvane::gFrameClock = nullptr;
        Orvane::gObjectManager = nullptr;
        Orvane::gRoomManager = nullptr;
        Orvane::gMessageManager = nullptr;
        Orvane::gSequencer = nullptr;
    }

    // Builds a live object from component XML but does not start it; StartAll does that. Failures
    // are reported with EXPECT because gtest's ASSERT can't be used in a function that returns a
    // value.
    Orvane::Object* Load(const std::string& name, const std::string& components) {
        Orvane::XmlFile file;
        EXPECT_TRUE(file.Parse("<Object>" + components + "</Object>", name)) << file.error();
        auto* object = new Orvane::Object;
        object->id = ++lastId;
        objects.LoadObject(*object, file.root());
        // Set after loading, so this name stands whatever the load did. Other objects refer to it
        // in their XML, as the layers do with "camera" and the stone with "lamp".
        object->name = name;
        objects.AddLive(object);
        return object;
    }
    static std::string Xy(const char* key, float x, float y) {
        return std::string("<P key=\"") + key + "\"><P key=\"x\">" + std::to_string(x) +
               "</P><P key=\"y\">" + std::to_string(y) + "</P></P>";
    }
    // The position is that of the pivot, and the offset is the pivot's place inside the box.
    // Offset (0, 0) puts the top left corner at the position; the camera's offset (320, 180) in a
    // 640 x 360 box centres it there.
    static std::string At(float x, float y, float w, float h, float ox, float oy,
                          const std::string& more = "") {
        return "<Component type=\"Spacial\">" + Xy("position", x, y) + Xy("size", w, h) +
               Xy("offset", ox, oy) + more + "</Component>";
    }
    // The extra XML goes inside the texture property, beside the image, which is where the bump
    // map belongs.
    static std::string Image(const std::string& image, const std::string& more = "") {
        return "<Component type=\"Visual\"><P key=\"texture\"><P key=\"image\">" + image + "</P>" +
               more + "</P></Component>";
    }

    // The view: 640 x 360 world units on the 640 x 360 window, centred on (x, y).
    void AddCamera(float x, float y) {
        Orvane::Object* o =
            Load("camera", At(x, y, 640, 360, 320, 180, "<P key=\"hasAudience\">true</P>"));
        camera = o->GetComponentAs<::Spacial>("Spacial");
        graphics.activeCamera = o->id;
    }

    // Call it after the last Load, so that each object a component names is already live when the
    // Start methods run.
    void StartAll() {
        for (auto& o : objects.live)
            o->Start();
    }
    // One tick of game logic without drawing. Dispatch follows the updates, so messages they post
    // are delivered in the same step, and Purge comes last.
    void Step() {
        sequencer.Update();
        objects.Update();
        messages.Dispatch();
        objects.Purge();
    }
    void Frame() {
        objects.Draw();
        graphics.DrawFrame();
    }
    // The middle of the run of pixels on the row whose red, green or blue (channel 0, 1, 2)
    // is bright while the others are dark; -1 when there is none.
    int FindBar(int row, int channel) const {
        // Takes the middle of the first and last match, so it expects a single bar on the row. A
        // bar on columns 310 to 329 gives 319, which is why callers allow a difference of 1 from
        // 320.
        int first = -1, last = -1;
        for (int x = 0; x < width_; ++x) {
            const Rgb c = Pixel(x, row);
            const int v[3] = {c.r, c.g, c.b};
            bool match = v[channel] > 200;
            for (int k = 0; k < 3; ++k)
                if (k != channel && v[k] > 60) match = false;
            if (match) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return first < 0 ? -1 : (first + last) / 2;
    }
    static int Brightness(const Rgb& c) { return c.r + c.g + c.b; }
};

TEST_F(SceneryFrame, ThreeLayersShiftByTheirDepthWhenTheCameraMoves) {
    AddCamera(0, 0);
    // Bars 20 wide at world x 0, each in its own band of rows; depths 1, 2 and 4. Their
    // pivots are level with the camera, which moves only sideways.
    const char* colours[3] = {"Solid_255_0_0", "Solid_0_255_0", "Solid_0_0_255"};
    // A layer of depth d follows 1 - 1/d of the camera's move. At depth 4 a move of 200 carries
    // the bar 150 along, so it appears 50 further left, at 270.
    const float depths[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        // The pivot offsets 170, 50 and -70 put the bars on window rows 10 to 110, 130 to 230 and
        // 250 to 350, while all the pivots stay at y 0.
        Load("layer" + std::to_string(i),
             At(0, 0, 20, 100, 10, 170.0f - 120 * i) + Image(colours[i]) +
                 "<Component type=\"Parallax\"><P key=\"parent\">camera</P><P key=\"zDepth\">" +
                 std::to_string(depths[i]) + "</P><P key=\"fadeOut\">false</P></Component>");
    }
    StartAll();
    Step();
    Frame();
    const int rows[3] = {60, 180, 300};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(320, FindBar(rows[i], i), 1) << "layer " << i << " before the move";

    camera->working.x = 200;
    // Gives the layers an update in which to follow the camera before the next frame is drawn.
    Step();
    Frame();
    // The bars keep 0, 1/2 and 3/4 of the camera's move: 200, 100 and 50 pixels left.
    const int expected[3] = {120, 220, 270};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], FindBar(rows[i], i), 1) << "layer " << i << " after the move";
}

TEST_F(SceneryFrame, ThePaletteRecoloursAsItsTableSays) {
    // Has to come before the sun is activated, since the first load of this name fixes the
    // texture.
    textures->tables["Palette_Indust.png"] = SwapChannels;
    AddCamera(0, 0);
    Load("daylight", At(0, -1000, 0, 0, 0, 0));
    // The sun sits on the upright light line level with the camera: at the window's centre.
    Orvane::Object* sun =
        Load("sun", At(0, 0, 0, 0, 0, 0) +
                        "<Component type=\"Daylight\"><P key=\"effectWidth\">100</P></Component>");
    // Three bands, each 120 rows high, fill the window; the checks read their middle rows 60, 180
    // and 300.
    Load("red", At(-320, -180, 640, 120, 0, 0) + Image("Solid_255_0_0"));
    Load("grey", At(-320, -60, 640, 120, 0, 0) + Image("Solid_200_100_50"));
    Load("white", At(-320, 60, 640, 120, 0, 0) + Image("Solid_255_255_255"));
    StartAll();
    messages.PostFromObject(nullptr, MessageType::Activate, "", sun);
    // Delivered before the step, so the sun is already active when that step updates it.
    messages.Dispatch();
    Step();
    ASSERT_TRUE(graphics.postPass);
    Frame();

    // Right of the sun the palette shows; far left of it, beyond the wipe's front, the
    // picture is unchanged.
    EXPECT_RGB((Rgb{0, 0, 255}), Pixel(600, 60));
    // These channels fall between the table's steps of 17 (200 / 17 is about 11.8), hence the
    // tolerance. Pure red and white use just 0 and 255, which are exact entries.
    EXPECT_TRUE(glt::Near(Rgb{100, 50, 200}, Pixel(600, 180), 10)) << Pixel(600, 180);
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(600, 300));
    // Column 20 is 300 pixels left of the sun, well beyond the effectWidth of 100.
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(20, 60));
    EXPECT_RGB((Rgb{200, 100, 50}), Pixel(20, 180));
}

// No table is set here, so both palettes are decoded from the shipped files.
TEST_F(SceneryFrame, TheShippedAreaPalettesRecolour) {
    AddCamera(0, 0);
    Load("daylight", At(0, -1000, 0, 0, 0, 0));
    Orvane::Object* sun =
        Load("sun", At(0, 0, 0, 0, 0, 0) +
                        "<Component type=\"Daylight\"><P key=\"effectWidth\">100</P><P "
                        "key=\"fadeTime\">0.1</P></Component>");
    Load("red", At(-320, -180, 640, 360, 0, 0) + Image("Solid_255_0_0"));
    StartAll();
    messages.PostFromObject(nullptr, MessageType::Activate, "", sun);
    messages.Dispatch();
    Step();
    Frame();
    const Rgb indust = Pixel(600, 180);
    messages.PostFromObject(nullptr, MessageType::Trigger, "", sun);
    messages.Dispatch();
    // At 60 steps a second, eight steps take about 0.13 seconds, enough to outlast the fadeTime of
    // 0.1.
    for (int i = 0; i < 8; ++i)
        Step();
    Frame();
    const Rgb field = Pixel(600, 180);
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(20, 180));

    // Pure red takes the table's last texel on the red axis.
    auto texel = [](const char* file) {
        SDL_Surface* s =
            IMG_Load((std::string(ORVANE_SOURCE_DIR) + "/Data/Graphics/" + file).c_str());
        EXPECT_NE(nullptr, s) << file;
        // No real pixel has negative channels, so a missing file also fails the comparison.
        if (!s) return Rgb{-1, -1, -1};
        Uint8 r = 0, g = 0, b = 0;
        SDL_LockSurface(s);
        // The last pixel of the top row: full red, with green and blue at 0.
        const uint8_t* p =
            static_cast<const uint8_t*>(s->pixels) + (s->w - 1) * s->format->BytesPerPixel;
        Uint32 pixel = 0;
        // Copies just the bytes the format has; a pixel may take fewer than four, and the rest
        // stay 0.
        std::memcpy(&pixel, p, s->format->BytesPerPixel);
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return Rgb{r, g, b};
    };
    EXPECT_RGB(texel("Palette_Indust.png"), indust);
    EXPECT_RGB(texel("Palette_Field.png"), field);
    // If both files held the same colour here, the checks above would pass without any change of
    // palette.
    EXPECT_FALSE(glt::Near(indust, field, 10)) << "two areas, one colour";
}

TEST_F(SceneryFrame, ALitObjectIsBrighterNearItsLight) {
    AddCamera(0, 0);
    // The lamp has no Visual, so it adds no pixels of its own.
    Orvane::Object* lamp = Load("lamp", At(100, 0, 0, 0, 0, 0));
    // Covers columns 220 to 420, with the seam between the two normals at column 320. The lamp
    // stands level with its right edge.
    Load("stone", At(-100, -100, 200, 200, 0, 0) +
                      Image("Solid_255_255_255", "<P key=\"bump\">Normals</P>") +
                      "<Component type=\"LitObject\"><P key=\"target\">lamp</P><P "
                      "key=\"distScale\">100</P><P key=\"lightDist\">1000</P></Component>");
    StartAll();
    Step();
    Frame();
    // The light comes from the right: the half whose normals face right is lit.
    const Rgb nearLeft = Pixel(320 - 50, 180), nearRight = Pixel(320 + 50, 180);
    EXPECT_GT(Brightness(nearRight), Brightness(nearLeft) + 150) << nearLeft << nearRight;

    // The sampled point is at world x 50, so the lamp goes from 50 to 750 units away. Pixel and
    // normal stay the same, which leaves the lamp's move as the cause of the darkening.
    lamp->GetComponentAs<::Spacial>("Spacial")->working.x = 800;
    Step();
    Frame();
    const Rgb farRight = Pixel(320 + 50, 180);
    EXPECT_GT(Brightness(nearRight), Brightness(farRight) + 150) << nearRight << farRight;
}

}  // namespace
