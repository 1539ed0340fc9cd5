// The shipped world's light, run headless: the sun's Daylight switches itself on in the first
// room, rides the level light line above the view from room to room, and flying into the first
// room of a new area fades the post-pass on to that area's palette; play that starts in a later
// room begins in its area's light.
#include <gtest/gtest.h>

#include <string>

#include "../MainTestSupport.h"
#include "core/MessageManager.h"
#include "core/Spacial.h"
#include "core/TextFile.h"
#include "core/XmlFile.h"
#include "graphics/Graphics.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "visuals/Camera.h"
#include "visuals/Daylight.h"
#include "visuals/TextureIds.h"
#include "world/RoomManager.h"

namespace Orvane::testing {
namespace {

const std::string kScripts = std::string(ORVANE_TEST_DIR) + "/gameplay/scripts/";

// What the renderer samples for an area's palette (headless, a stand-in name of its own).
unsigned PaletteName(const char* area) {
    return GLTextureOf(LoadPalette(std::string("Palette_") + area + ".png"));
}

class ShippedDaylight : public ::testing::Test {
protected:
    ScratchSettings scratch{DefaultSettings()};
    Engine engine{"Data/defaultConfig.xml"};
    HeadlessRun run{engine};

    Object* Named(const char* name) { return engine.objectManager.FindByName(name); }
    Daylight* Sun() {
        Object* sun = Named("sun");
        return sun ? sun->GetComponentAs<Daylight>("Daylight") : nullptr;
    }
    const SpacialTransform* Place(const char* name) {
        Object* o = Named(name);
        const Spacial* s = o ? o->GetComponentAs<Spacial>("Spacial") : nullptr;
        return s ? &s->working : nullptr;
    }
    // The sun on the level line through "daylight", above the middle of the view.
    void ExpectSunInView() {
        const SpacialTransform* sun = Place("sun");
        const SpacialTransform* line = Place("daylight");
        const Spacial* view = ActiveCameraSpacial();
        ASSERT_TRUE(sun && line && view);
        const SpacialTransform& v = view->committed;
        EXPECT_NEAR(sun->y, line->y, 0.5f);
        EXPECT_NEAR(sun->x, v.x, 1.0f) << "the foot of the view on the light line";
        EXPECT_GT(sun->y, v.y - v.h * v.scaleY / 2) << "below the top of the view";
        EXPECT_LT(sun->y, v.y) << "above the middle of the view";
    }
    bool ReadScript(const std::string& room, KeyScript& script) {
        std::string error;
        const bool read = script.Parse(OrvaneTest::ReadFile(kScripts + room + ".keys"), error);
        EXPECT_TRUE(read) << room << ": " << error;
        return read;
    }
};

TEST_F(ShippedDaylight, TheFirstRoomSwitchesTheLightOnInTheFirstArea) {
    ASSERT_TRUE(run.Start("hedge_intro"));
    ASSERT_NE(Sun(), nullptr);
    run.RunSteps(5);
    EXPECT_TRUE(Sun()->enabled);
    ASSERT_NE(gGraphics, nullptr);
    EXPECT_TRUE(gGraphics->postPass);
    EXPECT_EQ(gGraphics->paletteA, PaletteName("Indust"));
    EXPECT_EQ(gGraphics->paletteB, PaletteName("Field"));
    EXPECT_EQ(gGraphics->palettePreference, 0.0f);
    run.RunSteps(300);  // the opening scene's zoom is over
    ExpectSunInView();
    run.Stop();
}

TEST_F(ShippedDaylight, FlyingIntoTheNextAreaFadesThePostPassToItsPalette) {
    // ThrowChain ends the first area; the throw from its goal lands in Aiming, the way into
    // the second one.
    ASSERT_TRUE(run.Start("ThrowChain"));
    ASSERT_EQ(engine.roomManager.CurrentRoomName(), "ThrowChain");
    KeyScript keys;
    ASSERT_TRUE(ReadScript("ThrowChain", keys));
    const int start = engine.roomManager.currentRoom;
    for (int i = 0; i < 1500 && engine.roomManager.currentRoom == start; ++i)
        run.RunSteps(1, keys);
    ASSERT_EQ(engine.roomManager.CurrentRoomName(), "Aiming") << "the goal leads on";
    ASSERT_NE(Sun(), nullptr) << "the permanent sun carried on";
    EXPECT_TRUE(gGraphics->postPass);
    EXPECT_EQ(gGraphics->paletteA, PaletteName("Indust")) << "still the first area's light";
    EXPECT_EQ(gGraphics->palettePreference, 0.0f) << "nothing fades before the way in";

    // The throw carries the player over the way in; the fade lasts the sun's fadeTime.
    const int fadeSteps = static_cast<int>(Sun()->fadeTime * engine.fps);
    bool fading = false;
    for (int i = 0; i < 300 && !fading; ++i) {
        run.RunSteps(1, keys);
        fading = gGraphics->palettePreference > 0;
    }
    ASSERT_TRUE(fading) << "the way into the area sent the sun its Trigger";
    run.RunSteps(fadeSteps / 2);
    EXPECT_GT(gGraphics->palettePreference, 0.2f);
    EXPECT_LT(gGraphics->palettePreference, 0.8f) << "a fade, not a cut";
    run.RunSteps(fadeSteps);
    EXPECT_TRUE(gGraphics->postPass);
    EXPECT_EQ(gGraphics->palettePreference, 1.0f);
    EXPECT_EQ(gGraphics->paletteB, PaletteName("Field")) << "the second area's light shows";
    EXPECT_EQ(gGraphics->paletteA, PaletteName("Cliff")) << "the third area's comes next";
    ASSERT_FALSE(Sun()->areas.empty());
    EXPECT_EQ(Sun()->areas.front(), "field");
    ExpectSunInView();
    run.Stop();
}

TEST(ShippedDaylightStart, PlayThatStartsInARoomBeginsInItsAreasLight) {
    // The level select and Continue start play in any room.
    const struct {
        const char* room;
        const char* palette;  // the area's, then the next area's
        const char* next;
        const char* area;
    } rows[] = {
        {"Spinner", "Field", "Cliff", "field"},
        {"Swarm", "Forest", "Street", "forest"},
        {"Finale", "Hedge", "Indust", "hedge"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.room);
        ScratchSettings scratch{DefaultSettings()};
        Engine engine{"Data/defaultConfig.xml"};
        HeadlessRun run{engine};
        ASSERT_TRUE(run.Start(row.room));
        run.RunSteps(5);
        Object* sun = engine.objectManager.FindByName("sun");
        Daylight* daylight = sun ? sun->GetComponentAs<Daylight>("Daylight") : nullptr;
        ASSERT_NE(daylight, nullptr);
        EXPECT_TRUE(daylight->enabled) << "the sun switches itself on";
        ASSERT_FALSE(daylight->areas.empty());
        EXPECT_EQ(daylight->areas.front(), row.area);
        EXPECT_TRUE(gGraphics->postPass);
        EXPECT_EQ(gGraphics->palettePreference, 0.0f);
        EXPECT_EQ(gGraphics->paletteA, PaletteName(row.palette));
        EXPECT_EQ(gGraphics->paletteB, PaletteName(row.next));
        run.Stop();
    }
}

// What a room file says about the light: whether it is the way into an area, and the area its
// own sun starts in ("" when it lists none).
struct RoomLight {
    bool wayIn = false;
    std::string startArea;
};

RoomLight ReadRoomLight(const std::string& file) {
    RoomLight light;
    XmlFile room;
    if (!room.Load(file)) return light;
    auto* objects = room.root()->first_node("Objects");
    for (auto* o = objects ? objects->first_node("Object") : nullptr; o;
         o = o->next_sibling("Object")) {
        auto* resource = o->first_attribute("resource");
        const std::string from = resource ? resource->value() : "";
        if (from == "Archetypes/AreaLight.xml") light.wayIn = true;
        if (from != "Archetypes/ScenerySun.xml") continue;
        for (auto* c = o->first_node("Component"); c; c = c->next_sibling("Component")) {
            for (auto* p = c->first_node("Property"); p; p = p->next_sibling("Property")) {
                auto* key = p->first_attribute("key");
                if (key && std::string(key->value()) == "startArea") light.startArea = p->value();
            }
        }
    }
    return light;
}

TEST(ShippedDaylightRooms, EachGameRoomsSunStartsInTheAreaPlayReachesItIn) {
    ScratchSettings scratch{DefaultSettings()};
    Engine engine{"Data/defaultConfig.xml"};
    HeadlessRun run{engine};
    ASSERT_TRUE(run.Start());
    const std::string xml = engine.objectManager.xmlFolder;
    int area = 0, ways = 0;
    for (const RoomRecord& room : engine.roomManager.rooms) {
        const std::string file = ResolvePath(xml, room.dataFile);
        if (OrvaneTest::ReadFile(file).find("Archetypes/Player.xml") == std::string::npos)
            continue;  // the title and the closing scene
        SCOPED_TRACE(room.name);
        const RoomLight light = ReadRoomLight(file);
        if (light.wayIn) {
            ++area;
            ++ways;
        }
        ASSERT_LT(area, 7);
        EXPECT_EQ(light.startArea, Daylight::kAreas[area]);
    }
    EXPECT_EQ(ways, 6) << "a way into each area after the first";
    run.Stop();
}

}  // namespace
}  // namespace Orvane::testing
