// The shipped scenery archetypes as rooms use them: every image they name decodes, the layers
// cover the view wherever the camera can be in a room, and the copies of a layer that two
// neighbouring rooms hold show the same picture where they overlap, so rooms join up.
#include <SDL/SDL_image.h>

#include <cmath>

#include "../world/EngineWorldFixture.h"
#include "VisualFixture.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "visuals/Daylight.h"
#include "visuals/ImageAttachList.h"
#include "visuals/LightBeam.h"
#include "visuals/LitObject.h"
#include "visuals/Parallax.h"

namespace {

// The tests place the camera inside this room size. The fixture's world spans two such rooms side
// by side, 3840 wide, and a second room has its origin at x = 1920.
constexpr float kRoomWidth = 1920, kRoomHeight = 1080;

// The order matters: the coverage test picks out layers by index, 0 for the sky, 4 for the near
// hills and 5 for the grass.
const char* const kLayers[] = {"ScenerySky.xml",      "SceneryClouds.xml",    "SceneryHillsFar.xml",
                               "SceneryHillsMid.xml", "SceneryHillsNear.xml", "SceneryGrass.xml"};

// Loads shipped archetypes into the engine fixture with a fake texture source and a camera moved
// by hand. Place loads an object but does not start it, View only writes the camera's transform,
// and Report then tells the layers about it, so a test calls Place, Start, View and Report in that
// order before it measures boxes.
class ShippedScenery : public OrvaneTest::EngineWorldTest {
protected:
    // Its ids, keyed by image name, are the list the decoding test walks.
    vt::FakeTextures textures;
    // Report sends its message from this object, and camera points at a component of it, so the
    // two pointers must be replaced together once the objects are destroyed.
    Orvane::Object* cameraObject = nullptr;
    Spacial* camera = nullptr;

    void SetUp() override {
        EngineWorldTest::SetUp();
        // Must be set before the first Place, which names its archetypes relative to the data
        // folder.
        objects.xmlFolder = std::string(ORVANE_SOURCE_DIR) + "/Data/XML/";
        Orvane::SetTextureSource(&textures);
        SetRoom(0, 0, 2 * kRoomWidth, kRoomHeight);
        // The haze is static and outlives a test, so it is put back to its default here and again
        // in TearDown.
        Parallax::SetHaze(ParallaxHaze{});
        cameraObject = Place("Camera.xml", 0);
        camera = cameraObject->GetComponentAs<Spacial>("Spacial");
    }
    void TearDown() override {
        EngineWorldTest::TearDown();
        // The fake is a member of the fixture and dies with it, so the global pointer to it has to
        // be cleared.
        Orvane::SetTextureSource(nullptr);
        Parallax::SetHaze(ParallaxHaze{});
    }

    // An object of the archetype as a room with its origin at x = originX lists it.
    Orvane::Object* Place(const std::string& archetype, float originX) {
        // Must be set before LoadObject, and stays at this value until the next Place.
        rooms.loadingRoomProperties.originX = originX;
        Orvane::XmlFile file;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(file.Parse("<Object resource=\"Archetypes/" + archetype + "\"/>", archetype));
        auto* object = new Orvane::Object;
        object->id = ++lastId;
        objects.LoadObject(*object, file.root());
        objects.AddLive(object);
        return object;
    }

    // Both transforms get the same values, so neither lags behind the other. The depth follows
    // from the scale: 1 gives z = 0 and 1.5 gives z = -0.5.
    void View(float x, float y, float scale) {
        camera->committed.x = camera->working.x = x;
        camera->committed.y = camera->working.y = y;
        camera->committed.scaleX = camera->committed.scaleY = scale;
        camera->committed.z = 1 - scale;
        camera->working = camera->committed;
    }
    void Report() {
        messages.PostFromObject(cameraObject, Orvane::MessageType::TransformChanged, "");
        messages.Dispatch();
    }

    // The drawn box of an object's Visual, in the world.
    struct Box {
        float left, top, right, bottom;
    };
    static Box Drawn(const Orvane::Object& o) {
        const SpacialTransform& c = o.GetComponentAs<Spacial>("Spacial")->committed;
        // The offset is in unscaled units, so it is scaled before it is subtracted: x = 100,
        // offsetX = 50, scaleX = 2 and w = 100 give a box from 0 to 200. Rotation is not taken
        // into account.
        const float left = c.x - c.offsetX * c.scaleX, top = c.y - c.offsetY * c.scaleY;
        return {left, top, left + c.w * c.scaleX, top + c.h * c.scaleY};
    }
    // Texture coordinates at a world point, the horizontal one reduced to one tile.
    static std::pair<float, float> TexCoordAt(const Orvane::Object& o, float x, float y) {
        const Box b = Drawn(o);
        const DrawCommand& c = o.GetComponentAs<Visual>("Visual")->sprite.command;
        const float u = c.leftU + (x - b.left) / (b.right - b.left) * (c.rightU - c.leftU);
        const float v = c.topV + (y - b.top) / (b.bottom - b.top) * (c.bottomV - c.topV);
        // floor also brings negative values into the tile: -0.25 becomes 0.75. The vertical
        // coordinate is left as it is.
        return {u - std::floor(u), v};
    }
};

TEST_F(ShippedScenery, EveryImageDecodes) {
    for (const char* name : kLayers)
        Place(name, 0);
    for (const char* name : {"ScenerySun.xml", "SceneryRock.xml", "SceneryBeam.xml"})
        Place(name, 0);
    for (const char* area : Daylight::kAreas) {
        std::string file = std::string("Palette_") + area + ".png";
        // "Palette_" has eight characters, so index 8 is the first letter of the area; file names
        // must match in case.
        file[8] = static_cast<char>(std::toupper(file[8]));
        textures.Load(file);  // already asked for by the Daylight: the same id
    }
    // A lower bound of 23 names, so that the loop below cannot pass merely because few images were
    // asked for.
    EXPECT_GE(textures.ids.size(), 6u + 7 + 7 + 3);
    for (const auto& [name, id] : textures.ids) {
        SDL_Surface* image =
            IMG_Load((std::string(ORVANE_SOURCE_DIR) + "/Data/Graphics/" + name).c_str());
        EXPECT_NE(nullptr, image) << name << ": " << IMG_GetError();
        if (image && name.rfind("Palette_", 0) == 0) {
            // For example, an image 16 wide has to be 256 high.
            EXPECT_EQ(image->w * image->w, image->h) << name << " is not N wide and N * N high";
        }
        if (image) SDL_FreeSurface(image);
    }
    EXPECT_EQ(
        7u, textures.ids.count("Palette_Indust.png") + textures.ids.count("Palette_Field.png") +
                textures.ids.count("Palette_Cliff.png") +
                textures.ids.count("Palette_Trellis.png") +
                textures.ids.count("Palette_Forest.png") +
                textures.ids.count("Palette_Street.png") + textures.ids.count("Palette_Hedge.png"));
}

TEST_F(ShippedScenery, LayersCoverTheViewWhereverTheCameraIsInItsRoom) {
    std::vector<Orvane::Object*> layers;
    for (const char* name : kLayers)
        layers.push_back(Place(name, 0));
    for (auto* layer : layers)
        layer->Start();
    // The camera keeps its view (1280 x 720 at scale s) inside the room.
    for (float s : {1.0f, 1.25f, 1.5f}) {
        // At scale 1.5 the half view is 960 x 540, exactly half the room, so the three positions
        // on each axis fall together. At scale 1 they are 640, 960 and 1280 across.
        const float halfW = 640 * s, halfH = 360 * s;
        for (float x : {halfW, kRoomWidth / 2, kRoomWidth - halfW}) {
            for (float y : {halfH, kRoomHeight / 2, kRoomHeight - halfH}) {
                View(x, y, s);
                Report();
                for (size_t i = 0; i < layers.size(); ++i) {
                    const Box b = Drawn(*layers[i]);
                    const std::string where = std::string(kLayers[i]) + " at " + std::to_string(x) +
                                              ", " + std::to_string(y) + " scale " +
                                              std::to_string(s);
                    EXPECT_LE(b.left, x - halfW) << where;
                    EXPECT_GE(b.right, x + halfW) << where;
                    if (i == 0) {
                        EXPECT_LE(b.top, y - halfH) << where << ": the sky";
                    }
                    // The clouds and the far and middle hills may end above the bottom edge; only
                    // these three layers must reach it.
                    if (i == 0 || i == 4 || i == 5) {
                        EXPECT_GE(b.bottom, y + halfH) << where << ": the bottom of the view";
                    }
                }
            }
        }
    }
}

TEST_F(ShippedScenery, NeighbouringRoomsShowTheSameLayersWhereTheyOverlap) {
    for (const char* name : kLayers) {
        Orvane::Object* first = Place(name, 0);
        Orvane::Object* second = Place(name, kRoomWidth);
        first->Start();
        second->Start();
        const bool tiled = first->GetComponentAs<Visual>("Visual")->sprite.command.wrap;
        // From the end of the first room through a glide into the second one.
        for (float x : {1120.0f, 1500.0f, 1920.0f, 2400.0f, 2720.0f}) {
            for (float s : {1.0f, 1.25f, 1.5f}) {
                View(x, 540, s);
                Report();
                const Box a = Drawn(*first), b = Drawn(*second);
                const float left = std::max(a.left, b.left), right = std::min(a.right, b.right);
                // Samples start one unit inside the overlap and step by a seventh of it, which
                // gives seven points once it is wider than 14. Boxes that do not overlap give
                // none.
                for (float px = left + 1; px < right - 1; px += (right - left) / 7) {
                    const auto ta = TexCoordAt(*first, px, 500), tb = TexCoordAt(*second, px, 500);
                    const std::string where = std::string(name) + " at x " + std::to_string(px) +
                                              ", camera " + std::to_string(x) + " scale " +
                                              std::to_string(s);
                    if (tiled) {
                        const float du = std::fabs(ta.first - tb.first);
                        // Distance around the tile: 0.9995 and 0.0005 differ by 0.999 directly but
                        // only by 0.001 across the seam.
                        EXPECT_LT(std::min(du, 1 - du), 2e-3) << where;
                    }
                    EXPECT_NEAR(ta.second, tb.second, 2e-3) << where;
                }
            }
        }
        // Clears this layer's two copies before the next name. The camera goes with them, so it is
        // placed again, which also sets the room origin back to 0.
        objects.DestroyAll();
        cameraObject = Place("Camera.xml", 0);
        camera = cameraObject->GetComponentAs<Spacial>("Spacial");
    }
}

TEST_F(ShippedScenery, SunRockAndBeamAreWired) {
    Orvane::Object* sun = Place("ScenerySun.xml", 0);
    auto* daylight = sun->GetComponentAs<Daylight>("Daylight");
    ASSERT_NE(nullptr, daylight);
    auto* list = sun->GetComponentAs<ImageAttachList>("ImageAttachList");
    ASSERT_NE(nullptr, list);
    for (const char* area : Daylight::kAreas)
        EXPECT_NE(nullptr, list->Find(area)) << area;
    EXPECT_EQ(90, sun->GetComponentAs<Spacial>("Spacial")->working.rotation)
        << "the level light line";
    Orvane::Object* rock = Place("SceneryRock.xml", 0);
    ASSERT_NE(nullptr, rock->GetComponentAs<LitObject>("LitObject"));
    EXPECT_EQ("player", rock->GetComponentAs<LitObject>("LitObject")->target);
    EXPECT_NE(0u, rock->GetComponentAs<Visual>("Visual")->sprite.bumpTextureId);
    Orvane::Object* beam = Place("SceneryBeam.xml", 0);
    auto* light = beam->GetComponentAs<LightBeam>("LightBeam");
    ASSERT_NE(nullptr, light);
    // The sun and the rock are checked as loaded, but the beam's height is read after Start.
    beam->Start();
    EXPECT_GT(beam->GetComponentAs<Spacial>("Spacial")->committed.h, 900) << "reaches the floor";
}

}  // namespace
