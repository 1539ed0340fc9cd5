// Daylight (area palettes in two alternating slots, the fade, the sun on its light line, the
// wipe, the post-pass while any Daylight lives), LitObject (light from a target by distance)
// and LightBeam (a quad skewed from source, opening and ground).
#include <gmock/gmock.h>

#include <cmath>

#include "../world/EngineWorldFixture.h"
#include "VisualFixture.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "graphics/Graphics.h"
#include "visuals/Daylight.h"
#include "visuals/ImageAttachList.h"
#include "visuals/LightBeam.h"
#include "visuals/LitObject.h"
#include "visuals/Particles.h"

using Orvane::MessageType;
using testing::HasSubstr;

namespace {

// Palettes get their own ids and GL names (GL name = 100 + id), and a video-mode change can
// hand out new GL names for the same ids.
class Textures : public vt::FakeTextures {
public:
    // Names in the order they were requested, repeats included, so a test can check the load order
    // as well as the set.
    std::vector<std::string> palettes;
    unsigned glBase = 100;
    // A palette gets its id from the same Load as other textures, so a later Load of that name
    // gives the id its GL name is built from.
    unsigned LoadPalette(const std::string& name) override {
        palettes.push_back(name);
        return Load(name);
    }
    unsigned GLName(unsigned id) override { return glBase + id; }
};

// Shared base for the three groups of tests. It points the engine's globals at its own graphics
// and texture fakes, builds objects from XML and drives frames by hand, so a test decides exactly
// when Start, Update and message delivery happen.
class LightingTest : public OrvaneTest::EngineWorldTest {
protected:
    Orvane::Graphics graphics;
    Textures textures;

    void SetUp() override {
        EngineWorldTest::SetUp();
        SetRoom(0, 0, 20000, 20000);
        Orvane::gGraphics = &graphics;
        Orvane::SetTextureSource(&textures);
    }
    // The globals are cleared last, so whatever the base teardown or the sequencer lets go of can
    // still reach the graphics and texture fakes. A Daylight, for one, switches the post-pass off
    // when the last one goes.
    void TearDown() override {
        EngineWorldTest::TearDown();
        sequencer.Clear();
        Orvane::SetTextureSource(nullptr);
        Orvane::gGraphics = nullptr;
    }

    // A live object read from XML through the component factory.
    Orvane::Object* Load(const std::string& name, const std::string& xml) {
        Orvane::XmlFile file;
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function
        // must return an object.
        EXPECT_TRUE(file.Parse(xml, name)) << file.error();
        auto* object = new Orvane::Object;
        object->id = ++lastId;
        objects.LoadObject(*object, file.root());
        // Names need not be unique: one test loads several objects called "sun". Tests therefore
        // hold on to the returned pointer instead of looking the object up again.
        object->name = name;
        objects.AddLive(object);
        return object;
    }

    // The extra properties land inside the same Spacial component, after the position. They must
    // be complete P elements.
    static std::string SpacialXml(float x, float y, const std::string& more = "") {
        return "<Component type=\"Spacial\"><P key=\"position\"><P key=\"x\">" + std::to_string(x) +
               "</P><P key=\"y\">" + std::to_string(y) + "</P></P>" + more + "</Component>";
    }

    // The view is 1280 x 720 times the scale, so a scale of 1.25 sees 1600 x 900. Scale and depth
    // are written to the working transform after loading, with z = 1 - scale, here -0.25.
    Spacial* AddCamera(float x, float y, float scale = 1) {
        Orvane::Object* o = Load("camera", "<Object>" +
                                               SpacialXml(x, y,
                                                          "<P key=\"size\"><P key=\"x\">1280</P>"
                                                          "<P key=\"y\">720</P></P>"
                                                          "<P key=\"hasAudience\">true</P>") +
                                               "</Object>");
        Spacial* s = o->GetComponentAs<Spacial>("Spacial");
        s->working.scaleX = s->working.scaleY = scale;
        s->working.z = 1 - scale;
        return s;
    }

    // Starts only what is live at this moment. An object loaded afterwards, such as a late camera
    // or lamp, is not started by this call.
    void StartAll() {
        for (auto& o : objects.live)
            o->Start();
    }
    // One frame. Messages posted during Update are delivered in the same step, and deleted objects
    // are purged only at the end, so a test that needs a full frame without an object takes a
    // second step.
    void Step() {
        sequencer.Update();
        objects.Update();
        messages.Dispatch();
        objects.Purge();
    }
    // Delivers at once, without the sequencer or an Update. What a test sees directly after Send
    // was therefore done by the message handler and not by a frame. Other messages still waiting
    // go out with it.
    void Send(Orvane::Object* to, MessageType type) {
        messages.PostFromObject(nullptr, type, "", to);
        messages.Dispatch();
    }
};

// Daylight

class DaylightTest : public LightingTest {
protected:
    // These three pointers follow the latest AddSun and own nothing. A test with two suns must
    // save the first one itself, and none of them may be used once their object is purged.
    Orvane::Object* sun = nullptr;
    Daylight* daylight = nullptr;
    ImageAttachList* list = nullptr;

    Daylight* AddSun(float rotation = 0, const std::string& properties = "",
                     const std::string& name = "sun") {
        std::string images;
        // Every area gets an image under its own name at full opacity, so a drop below 1 comes
        // from Daylight.
        for (const char* area : Daylight::kAreas)
            images += std::string("<P key=\"") + area + "\"><P key=\"alpha\">1</P></P>";
        sun = Load(
            name, "<Object>" +
                      SpacialXml(0, 0, "<P key=\"rotation\">" + std::to_string(rotation) + "</P>") +
                      "<Component type=\"ImageAttachList\">" + images +
                      "</Component><Component type=\"Particles\"><Emittor "
                      "key=\"sparklies\"/></Component><Component type=\"Daylight\">" +
                      properties + "</Component></Object>");
        daylight = sun->GetComponentAs<Daylight>("Daylight");
        list = sun->GetComponentAs<ImageAttachList>("ImageAttachList");
        return daylight;
    }
    // The area must be one of Daylight::kAreas, because the result of Find is used without a
    // check.
    float Opacity(const char* area) const { return list->Find(area)->sprite.command.opacity; }
    // Holds only while glBase is 100. It calls Load rather than LoadPalette so that asking for a
    // name adds nothing to the recorded palettes.
    unsigned Gl(const char* file) { return 100 + textures.Load(file); }
};

// No Start or Activate is needed here: the palettes are already requested while the component is
// read.
TEST_F(DaylightTest, ReadsTheSevenAreaPalettesInOrder) {
    AddSun();
    EXPECT_THAT(textures.palettes,
                testing::ElementsAre("Palette_Indust.png", "Palette_Field.png", "Palette_Cliff.png",
                                     "Palette_Trellis.png", "Palette_Forest.png",
                                     "Palette_Street.png", "Palette_Hedge.png"));
    EXPECT_EQ(7u, daylight->palettes.size());
    EXPECT_EQ(7u, daylight->areas.size());
    EXPECT_EQ("indust", daylight->areas.front());
}

// A preference of 0 shows slot A and 1 shows slot B. Indust in A fades to field in B, and then the
// hidden slot A is refilled with cliff, so a palette is replaced only while it cannot be seen.
TEST_F(DaylightTest, EachTriggerFadesToTheNextAreaInTheOtherSlot) {
    AddCamera(0, 0);
    AddSun(0, "<P key=\"fadeTime\">1</P>");
    StartAll();
    Send(sun, MessageType::Activate);
    EXPECT_TRUE(graphics.postPass);
    EXPECT_EQ(Gl("Palette_Indust.png"), graphics.paletteA);
    EXPECT_EQ(Gl("Palette_Field.png"), graphics.paletteB);

    Send(sun, MessageType::Trigger);
    // Half of a one-second fade at 60 steps a second. The tolerance of 0.02 leaves room for about
    // one step, which is worth 1/60 or 0.017.
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_NEAR(0.5f, daylight->preference, 0.02f);
    EXPECT_NEAR(0.5f, graphics.palettePreference, 0.02f);
    // The outgoing area's image fades with its palette: its opacity is 1 - preference.
    EXPECT_NEAR(0.5f, Opacity("indust"), 0.02f);
    int steps = 30;
    // The limit of 70 ends the loop even if the fade never reaches 1; the step count checked below
    // then fails the test.
    while (daylight->preference < 1 && steps < 70) {
        Step();
        ++steps;
    }
    // One second of scaled time (60 steps, give or take the sum's rounding): the fade has
    // ended and the switch waits for the next step.
    EXPECT_NEAR(60, steps, 1);
    EXPECT_EQ(1, graphics.palettePreference);
    EXPECT_EQ(0, Opacity("indust"));
    EXPECT_EQ(Gl("Palette_Indust.png"), graphics.paletteA);
    Step();
    EXPECT_EQ(Gl("Palette_Cliff.png"), graphics.paletteA);
    EXPECT_EQ(Gl("Palette_Field.png"), graphics.paletteB);
    EXPECT_EQ(1, graphics.palettePreference) << "still showing field, now in slot B";
    EXPECT_EQ("field", daylight->areas.front());
    EXPECT_EQ(1, Opacity("field"));
    EXPECT_EQ(0, Opacity("indust"));

    // The next trigger fades back to slot A (cliff), then trellis goes into B.
    Send(sun, MessageType::Trigger);
    // 60 steps for the fade, one for the sum's rounding and one for the switch that follows it.
    for (int i = 0; i < 62; ++i)
        Step();
    EXPECT_EQ(0, graphics.palettePreference);
    EXPECT_EQ(Gl("Palette_Cliff.png"), graphics.paletteA);
    EXPECT_EQ(Gl("Palette_Trellis.png"), graphics.paletteB);
    EXPECT_EQ("cliff", daylight->areas.front());
}

TEST_F(DaylightTest, AStartAreaBeginsTheLightThereWithTheAreasBeforeItHidden) {
    AddCamera(0, 0);
    // A room's key read over its archetype's.
    AddSun(0, "<P key=\"fadeTime\">1</P><P key=\"startArea\">street</P>");
    Orvane::XmlFile room;
    ASSERT_TRUE(room.Parse("<Component><P key=\"startArea\">cliff</P></Component>", "room"));
    // This has to come before StartAll, so that the start area is settled before the light begins.
    daylight->Read(room.root());
    StartAll();
    Send(sun, MessageType::Activate);
    EXPECT_EQ(Gl("Palette_Cliff.png"), graphics.paletteA);
    EXPECT_EQ(Gl("Palette_Trellis.png"), graphics.paletteB);
    // Indust and field lie before cliff and are dropped, which leaves 7 - 2 = 5 areas.
    ASSERT_EQ(5u, daylight->areas.size());
    EXPECT_EQ("cliff", daylight->areas.front());
    Step();
    EXPECT_EQ(0, Opacity("indust"));
    EXPECT_EQ(0, Opacity("field"));
    EXPECT_EQ(1, Opacity("cliff"));

    Send(sun, MessageType::Trigger);
    for (int i = 0; i < 62; ++i)
        Step();
    EXPECT_EQ(1, graphics.palettePreference);
    EXPECT_EQ(Gl("Palette_Trellis.png"), graphics.paletteB);
    EXPECT_EQ(Gl("Palette_Forest.png"), graphics.paletteA);
    EXPECT_EQ("trellis", daylight->areas.front());
    EXPECT_EQ(0, Opacity("field")) << "a passed area stays hidden";
}

TEST_F(DaylightTest, AStartAreaThatIsNoAreaIsToldAndTheLightStartsInTheFirst) {
    AddCamera(0, 0);
    // The capture surrounds AddSun because the unknown name is reported while the properties are
    // read, before any Start.
    testing::internal::CaptureStderr();
    AddSun(0, "<P key=\"startArea\">moon</P>");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("\"moon\""));
    EXPECT_THAT(err, HasSubstr("is no area"));
    StartAll();
    Send(sun, MessageType::Activate);
    EXPECT_EQ(Gl("Palette_Indust.png"), graphics.paletteA);
    EXPECT_EQ(7u, daylight->areas.size());
}

// Palettes are taken modulo seven while the area list only shrinks. After fade n the palette n mod
// 7 is showing, in slot B when n is odd, and the other slot holds the one after it. Fade 7 gives
// indust in B with field in A; fade 8 shows field and puts cliff (9 mod 7 = 2) into B.
TEST_F(DaylightTest, AfterTheLastAreaThePalettesGoOnRotating) {
    AddCamera(0, 0);
    AddSun(0, "<P key=\"fadeTime\">0.05</P>");
    StartAll();
    Send(sun, MessageType::Activate);
    for (int area = 0; area < 7; ++area) {
        Send(sun, MessageType::Trigger);
        // A fade of 0.05 seconds takes about three steps, so six cover the fade and the switch
        // after it.
        for (int i = 0; i < 6; ++i)
            Step();
    }
    // Seven fades on, hedge has faded back to indust in slot B, and no area image is left.
    EXPECT_TRUE(daylight->areas.empty());
    EXPECT_EQ(1, graphics.palettePreference);
    EXPECT_EQ(Gl("Palette_Indust.png"), graphics.paletteB);
    EXPECT_EQ(Gl("Palette_Field.png"), graphics.paletteA);
    // A trigger must still work with no areas left, so the fade cannot depend on there being a
    // front area.
    Send(sun, MessageType::Trigger);
    for (int i = 0; i < 6; ++i)
        Step();
    EXPECT_EQ(0, graphics.palettePreference);
    EXPECT_EQ(Gl("Palette_Cliff.png"), graphics.paletteB);
}

// The expected point is the foot of the perpendicular from the camera to the light line. In the
// slanted case the line runs along (1, 1), and the camera lies (-700, 400) from (1000, 200), so
// both coordinates move by (-700 + 400) / 2 = -150, to (850, 50).
TEST_F(DaylightTest, TheSunSitsOnTheLightLineNearestTheView) {
    struct Case {
        const char* what;
        float rotation, x, y;
    };
    // The line runs through (1000, 200); the camera is at (300, 600) seeing 1280 x 720.
    const Case cases[] = {
        {"upright light: a vertical line", 0, 1000, 600},
        {"level light: a horizontal line", 90, 300, 200},
        {"level the other way", -90, 300, 200},
        {"slanted by 45 degrees", -45, 1000 + (300 - 1000 + 600 - 200) / 2.0f,
         200 + (300 - 1000 + 600 - 200) / 2.0f},
    };
    AddCamera(300, 600);
    Load("daylight", "<Object>" + SpacialXml(1000, 200) + "</Object>");
    for (const Case& c : cases) {
        // Each case adds another sun, and the earlier ones stay live. Start and Update are called
        // on the newest Daylight alone so that the others do not take part.
        AddSun(c.rotation);
        daylight->Start();
        Send(sun, MessageType::Activate);
        daylight->Update();
        const SpacialTransform& own = daylight->spacial->working;
        EXPECT_NEAR(c.x, own.x, 0.05f) << c.what;
        EXPECT_NEAR(c.y, own.y, 0.05f) << c.what;
        // Upright and level lines are the cases where a slope would divide by zero in one axis or
        // the other.
        EXPECT_TRUE(std::isfinite(own.x) && std::isfinite(own.y)) << c.what;
        // The view's diagonal is about 1468.6, which gives a scale of about 0.294 and a particle
        // radius of about 734. Half the diagonal reaches from the centre of the view to its
        // corners.
        const float diagonal = std::sqrt(1280.0f * 1280 + 720 * 720);
        EXPECT_NEAR(diagonal / 5000, own.scaleX, 1e-5) << c.what;
        Particles* particles = sun->GetComponentAs<Particles>("Particles");
        EXPECT_NEAR(diagonal / 2,
                    particles->GetEmittor(particles->FindEmittor("sparklies"))->verticalRadius,
                    1e-3)
            << c.what;
    }
}

TEST_F(DaylightTest, WipeRunsAcrossTheLightFromTheSun) {
    Spacial* camera = AddCamera(300, 600, 1.25f);
    Load("daylight", "<Object>" + SpacialXml(700, 240) + "</Object>");
    AddSun(0, "<P key=\"effectWidth\">400</P>");
    StartAll();
    Send(sun, MessageType::Activate);
    daylight->Update();
    // View 1600 x 900; the upright light line puts the sun 400 right of the camera.
    EXPECT_NEAR(-400.0f / 1600, graphics.wipeDirectionX, 1e-6);
    EXPECT_NEAR(0, graphics.wipeDirectionY, 1e-6);
    // The origin is the sun's place in the view, with 0 at the left edge and 1 at the right: (800
    // + 400) / 1600 = 0.75.
    EXPECT_NEAR((800 + 400) / 1600.0f, graphics.wipeOriginX, 1e-6);
    EXPECT_NEAR(0.5f, graphics.wipeOriginY, 1e-6);

    // Turning the light by 90 makes its line level at y = 240. The camera moves sideways as well,
    // to show that the sun follows it along that line.
    daylight->spacial->working.rotation = 90;
    camera->working.x = 500;
    daylight->Update();
    EXPECT_NEAR(0, graphics.wipeDirectionX, 1e-6);
    EXPECT_NEAR(400.0f / 900, graphics.wipeDirectionY, 1e-6);
    EXPECT_NEAR(0.5f, graphics.wipeOriginX, 1e-6) << "the level line keeps the sun above the view";
    // The vertical axis is flipped, so 1 is the top of the view. The sun is 360 above the centre,
    // 90 below the top edge, which gives 1 - 90 / 900 = 0.9. The direction above changes sign for
    // the same reason.
    EXPECT_NEAR(1 - (450 + (240 - 600)) / 900.0f, graphics.wipeOriginY, 1e-6);
}

TEST_F(DaylightTest, VideoModeChangeDoesNotLoseTheEffect) {
    AddCamera(0, 0);
    AddSun();
    StartAll();
    Send(sun, MessageType::Activate);
    Step();
    // A new context: the renderer starts over and every texture has a new GL name.
    graphics.postPass = false;
    graphics.paletteA = graphics.paletteB = 0;
    textures.glBase = 500;
    // A single step must bring everything back, so Daylight has to look up and write its GL names
    // on every update and not just on activation.
    Step();
    EXPECT_TRUE(graphics.postPass);
    EXPECT_EQ(500 + textures.Load("Palette_Indust.png"), graphics.paletteA);
    EXPECT_EQ(500 + textures.Load("Palette_Field.png"), graphics.paletteB);
}

TEST_F(DaylightTest, PostPassFollowsEnablingStoppingAndTheLiveDaylights) {
    AddCamera(0, 0);
    AddSun();
    StartAll();
    // Set by hand, so that the check below proves an idle Daylight clears the flag rather than
    // merely leaving it alone.
    graphics.postPass = true;
    Step();
    EXPECT_FALSE(graphics.postPass) << "a Daylight that is not enabled clears it";
    Send(sun, MessageType::Activate);
    EXPECT_TRUE(graphics.postPass);
    Send(sun, MessageType::Deactivate);
    EXPECT_FALSE(graphics.postPass);
    Step();
    EXPECT_FALSE(graphics.postPass) << "stopped for good";
    EXPECT_TRUE(daylight->stopped);
}

TEST_F(DaylightTest, TheLastDaylightToGoSwitchesThePostPassOff) {
    // The count is static and shared by the whole process, so the test compares with its starting
    // value and does not assume zero.
    const int before = Daylight::LiveCount();
    AddCamera(0, 0);
    AddSun(0, "", "sun");
    Orvane::Object* first = sun;
    AddSun(0, "", "sun2");
    EXPECT_EQ(before + 2, Daylight::LiveCount());
    StartAll();
    Send(sun, MessageType::Activate);
    ASSERT_TRUE(graphics.postPass);
    // The Daylight that goes first was never activated. Its departure must not switch off the
    // post-pass the other one still needs.
    objects.DeleteObject(first);
    // No Step runs here, so the purge is called directly; the live count falls only when the
    // component is really gone.
    objects.Purge();
    EXPECT_TRUE(graphics.postPass) << "one of two went";
    objects.DeleteObject(sun);
    objects.Purge();
    EXPECT_FALSE(graphics.postPass);
    EXPECT_EQ(before, Daylight::LiveCount());
}

TEST_F(DaylightTest, OnePaletteIsUsedForBothSlots) {
    AddCamera(0, 0);
    AddSun(0, "<P key=\"fadeTime\">0.05</P>");
    // Shortened after loading and before Start. With one palette the next index wraps to the same
    // entry, (0 + 1) mod 1 = 0, while the area list keeps its seven names.
    daylight->palettes.resize(1);
    StartAll();
    Send(sun, MessageType::Activate);
    EXPECT_EQ(Gl("Palette_Indust.png"), graphics.paletteA);
    EXPECT_EQ(Gl("Palette_Indust.png"), graphics.paletteB) << "B would sample nothing (black)";
    Send(sun, MessageType::Trigger);
    for (int i = 0; i < 6; ++i)
        Step();
    EXPECT_EQ(Gl("Palette_Indust.png"), graphics.paletteA);
    EXPECT_TRUE(graphics.postPass);
}

TEST_F(DaylightTest, MissingPiecesAreToldOnceAndSkipped) {
    Orvane::Object* bare = Load("bare", "<Object><Component type=\"Daylight\"/></Object>");
    AddSun();
    testing::internal::CaptureStderr();
    StartAll();
    Send(bare, MessageType::Activate);
    Send(sun, MessageType::Activate);
    Step();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("\"bare\" has no Spacial"));
    EXPECT_THAT(err, HasSubstr("no object named \"camera\""));
    // The first and last match are at the same place, so two steps without a camera reported it
    // only once.
    EXPECT_EQ(err.find("no object named \"camera\""), err.rfind("no object named \"camera\""));
    EXPECT_TRUE(graphics.postPass) << "the palettes still work without a view";

    // A camera that appears later is found.
    AddCamera(70, 0);
    // The upright line runs through x = 0, and the point on it nearest to a camera at (70, 0) is
    // the origin.
    Load("daylight", "<Object>" + SpacialXml(0, -300) + "</Object>");
    Step();
    EXPECT_NEAR(0, daylight->spacial->working.x, 1e-4);
    EXPECT_NEAR(0, daylight->spacial->working.y, 1e-4);
}

// LitObject

class LitObjectTest : public LightingTest {
protected:
    Orvane::Object* lamp = nullptr;

    // The visual argument replaces only the opacity part. The image and its "bump" normal map are
    // always added, so an object from here does not cause the missing normal map warning.
    LitObject* AddLit(float x, float y, const std::string& properties,
                      const std::string& visual = "<P key=\"alpha\">1</P>") {
        Orvane::Object* o =
            Load("lit", "<Object>" + SpacialXml(x, y) + "<Component type=\"Visual\">" + visual +
                            "<P key=\"texture\"><P key=\"image\">Stone.png</P><P "
                            "key=\"bump\">StoneNormal.png</P></P></Component><Component "
                            "type=\"LitObject\">" +
                            properties + "</Component></Object>");
        return o->GetComponentAs<LitObject>("LitObject");
    }
    Spacial* AddLamp(float x, float y) {
        lamp = Load("lamp", "<Object>" + SpacialXml(x, y) + "</Object>");
        return lamp->GetComponentAs<Spacial>("Spacial");
    }
    // Follows the component's visual pointer without a check, so it must be called after Start and
    // only on an object that has a Visual.
    static const DrawCommand& Command(const LitObject& lit) { return lit.visual->sprite.command; }
};

// Opacity is 1 - distance / lightDist, held at 0 beyond the reach, and a black tint makes up the
// rest. At 250 of 1000 that is 0.75 and 0.25.
TEST_F(LitObjectTest, LightFadesWithTheDistanceToTheTarget) {
    struct Case {
        float distance, opacity, tint;
    };
    const Case cases[] = {
        {0, 1, 0}, {250, 0.75f, 0.25f}, {500, 0.5f, 0.5f}, {1000, 0, 1}, {1500, 0, 1}};
    Spacial* light = AddLamp(0, 0);
    LitObject* lit = AddLit(0, 0, "<P key=\"target\">lamp</P><P key=\"lightDist\">1000</P>");
    StartAll();
    for (const Case& c : cases) {
        // (0.6, 0.8) has length 1, so the lamp is exactly the given distance away, for example
        // (150, 200) for 250. Moving on both axes also shows that the distance is measured in a
        // straight line.
        light->working.x = 0.6f * c.distance;
        light->working.y = 0.8f * c.distance;
        lit->Update();
        EXPECT_NEAR(c.opacity, Command(*lit).opacity, 1e-5) << c.distance;
        EXPECT_NEAR(c.tint, Command(*lit).tint, 1e-5) << c.distance;
    }
    EXPECT_EQ(0, Command(*lit).red);
    EXPECT_EQ(0, Command(*lit).green);
    EXPECT_EQ(0, Command(*lit).blue);
}

TEST_F(LitObjectTest, TheBaseStrengthIsTheVisualsOpacity) {
    AddLamp(500, 0);
    LitObject* lit = AddLit(0, 0, "<P key=\"target\">lamp</P>", "<P key=\"alpha\">0.8</P>");
    StartAll();
    EXPECT_FLOAT_EQ(0.8f, lit->baseStrength);
    EXPECT_NEAR(0.4f, Command(*lit).opacity, 1e-6);
    // Both parts share the base strength: at half the default reach, 0.8 splits into 0.4 and 0.4.
    // The tint is therefore not 1 - opacity, which would be 0.6.
    EXPECT_NEAR(0.4f, Command(*lit).tint, 1e-6);
}

TEST_F(LitObjectTest, LightVectorPointsAtTheTargetInDistScaleUnits) {
    AddLamp(400, -50);
    LitObject* lit = AddLit(100, -50, "<P key=\"target\">lamp</P><P key=\"distScale\">100</P>");
    StartAll();
    // The offset to the lamp is (300, 0), divided by a distScale of 100.
    EXPECT_FLOAT_EQ(3, Command(*lit).lightX);
    EXPECT_FLOAT_EQ(0, Command(*lit).lightY);
}

TEST_F(LitObjectTest, WithoutItsTargetTheLastLightingStays) {
    LitObject* lit = AddLit(0, 0, "<P key=\"target\">lamp</P>");
    StartAll();
    EXPECT_EQ(1, Command(*lit).opacity);
    Spacial* light = AddLamp(500, 0);
    Step();
    EXPECT_NEAR(0.5f, Command(*lit).opacity, 1e-6) << "found by name once it is there";
    objects.DeleteObject(lamp);
    Step();
    // The first step purges the lamp only at its end, so this one is certain to run with the lamp
    // gone.
    Step();
    EXPECT_NEAR(0.5f, Command(*lit).opacity, 1e-6);
    EXPECT_EQ(0, lit->targetId);
    (void)light;
}

TEST_F(LitObjectTest, ZeroScalesAreToldAndDoNotDivide) {
    AddLamp(300, 0);
    // Capturing starts before the objects are loaded, so warnings from reading and from starting
    // are both caught.
    testing::internal::CaptureStderr();
    LitObject* lit = AddLit(
        0, 0, "<P key=\"target\">lamp</P><P key=\"distScale\">0</P><P key=\"lightDist\">0</P>");
    Orvane::Object* plain = Load("plain", "<Object>" + SpacialXml(0, 0) +
                                              "<Component type=\"Visual\"/><Component "
                                              "type=\"LitObject\"/></Object>");
    Orvane::Object* bare = Load("bare", "<Object><Component type=\"LitObject\"/></Object>");
    StartAll();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("\"lit\" has distScale 0"));
    EXPECT_THAT(err, HasSubstr("\"plain\" has no \"bump\" normal map"));
    EXPECT_THAT(err, HasSubstr("\"bare\" has no Spacial"));
    EXPECT_EQ(0, Command(*lit).lightX);
    // A reach of 0 counts as fully out of the light, the same result as a lamp beyond lightDist,
    // and not as 300 / 0.
    EXPECT_EQ(0, Command(*lit).opacity);
    EXPECT_EQ(1, Command(*lit).tint);
    (void)plain;
    (void)bare;
}

// LightBeam

class LightBeamTest : public LightingTest {
protected:
    LightBeam* AddBeam(float x, float y, const std::string& properties) {
        Orvane::Object* o = Load("beam", "<Object>" + SpacialXml(x, y) +
                                             "<Component type=\"Visual\"/><Component "
                                             "type=\"LightBeam\">" +
                                             properties + "</Component></Object>");
        return o->GetComponentAs<LightBeam>("LightBeam");
    }

    // The four corners of the drawn quad, in the world: top left, top right, bottom right,
    // bottom left.
    static std::vector<std::pair<float, float>> Corners(const LightBeam& beam) {
        // Reads the committed transform, so the corners are those of the last committed state and
        // not of a change still pending.
        const SpacialTransform& s = beam.spacial->committed;
        const DrawCommand& c = beam.visual->sprite.command;
        // Top left and bottom right are plain corners of the box; only the other two carry a skew.
        // With a box 600 wide and a topRightX of -500, the top right corner lands at 0 + 600 - 500
        // = 100.
        return {{s.x, s.y},
                {s.x + s.w + c.topRightX, s.y + c.topRightY},
                {s.x + s.w, s.y + s.h},
                {s.x + c.bottomLeftX, s.y + s.h + c.bottomLeftY}};
    }
};

// The source and the opening are relative to the object, but the ground is a line in the world:
// moving the object leaves it at y = 500.
const char* const kBeamCase =
    "<P key=\"sourcePoint\"><P key=\"x\">0</P><P key=\"y\">-100</P></P>"
    "<P key=\"slit\"><P key=\"x\">100</P><P key=\"y\">0</P></P>"
    "<P key=\"ground\"><P key=\"position\"><P key=\"x\">0</P><P key=\"y\">500</P></P>"
    "<P key=\"direction\"><P key=\"x\">1</P><P key=\"y\">0</P></P></P>";

TEST_F(LightBeamTest, RaysThroughTheOpeningAreCutWithTheGround) {
    LightBeam* beam = AddBeam(0, 0, kBeamCase);
    StartAll();
    const SpacialTransform& s = beam->spacial->committed;
    const DrawCommand& c = beam->visual->sprite.command;
    // The far ray drops 100 while crossing 100, from (0, -100) to (100, 0), so it reaches y = 500
    // at x = 600. The box takes that width, and topRightX pulls its upper corner back to the
    // opening: 100 - 600 = -500.
    EXPECT_FLOAT_EQ(600, s.w);
    EXPECT_FLOAT_EQ(500, s.h);
    EXPECT_FLOAT_EQ(-500, c.topRightX);
    EXPECT_FLOAT_EQ(0, c.topRightY);
    EXPECT_FLOAT_EQ(0, c.bottomLeftX);
    EXPECT_FLOAT_EQ(0, c.bottomLeftY);
    EXPECT_EQ(4, c.subdivisions);
    using P = std::pair<float, float>;
    EXPECT_THAT(Corners(*beam), testing::ElementsAre(P{0, 0}, P{100, 0}, P{600, 500}, P{0, 500}));
}

TEST_F(LightBeamTest, TheBeamMovesWithItsObject) {
    LightBeam* beam = AddBeam(50, 20, kBeamCase);
    StartAll();
    Step();
    // Source (50, -80) through (50, 20) and (150, 20) onto y = 500.
    using P = std::pair<float, float>;
    // The source is 580 above the ground and 100 above the opening, so the far ray spreads 100 *
    // 580 / 100 = 580 and lands at x = 630. The near ray falls straight down at 50.
    EXPECT_THAT(Corners(*beam), testing::ElementsAre(P{50, 20}, P{150, 20},
                                                     P{50 + 100 * 580 / 100.0f, 500}, P{50, 500}));
}

TEST_F(LightBeamTest, DefaultsAtTheOriginCollapseToALine) {
    LightBeam* beam = AddBeam(0, 0, "");
    StartAll();
    const SpacialTransform& s = beam->spacial->committed;
    const DrawCommand& c = beam->visual->sprite.command;
    // The box has no size, so the top right offset alone carries the far end of the opening, (100,
    // 10). The bottom edge lies on the object's own position.
    EXPECT_EQ(0, s.w);
    EXPECT_EQ(0, s.h);
    EXPECT_EQ(100, c.topRightX);
    EXPECT_EQ(10, c.topRightY);
    EXPECT_EQ(0, c.bottomLeftX);
    EXPECT_EQ(0, c.bottomLeftY);
}

TEST_F(LightBeamTest, ASourceObjectIsFollowedWhenItReportsAMove) {
    Orvane::Object* source = Load(
        "lamp", "<Object>" + SpacialXml(0, -100, "<P key=\"hasAudience\">true</P>") + "</Object>");
    LightBeam* beam = AddBeam(0, 0,
                              "<P key=\"sourceObject\">lamp</P>"
                              "<P key=\"slit\"><P key=\"x\">100</P><P key=\"y\">0</P></P>"
                              "<P key=\"ground\"><P key=\"position\"><P key=\"y\">500</P></P>"
                              "<P key=\"direction\"><P key=\"x\">1</P><P key=\"y\">0</P></P></P>");
    StartAll();
    Step();
    EXPECT_FLOAT_EQ(600, beam->spacial->committed.w);
    // Only the source moves. The beam's own object stays still, so its new shape can come only
    // from following the lamp.
    source->GetComponentAs<Spacial>("Spacial")->working.x = -100;
    Step();
    // From (-100, -100) through (100, 0): the slit ray meets the ground at x 100 + 200 * 5.
    EXPECT_FLOAT_EQ(-100, beam->sourceX);
    // The far ray moves 200 sideways for every 100 down, so 500 below the opening it is 1000
    // further on: 100 + 1000 = 1100.
    EXPECT_FLOAT_EQ(1100, beam->spacial->committed.w);
    EXPECT_FLOAT_EQ(500, beam->visual->sprite.command.bottomLeftX)
        << "the near ray from (-100, -100) through the origin";
}

TEST_F(LightBeamTest, AMissingSpacialOrVisualIsALine) {
    Orvane::Object* noVisual = Load(
        "noVisual", "<Object>" + SpacialXml(0, 0) + "<Component type=\"LightBeam\"/></Object>");
    Orvane::Object* noSpacial =
        Load("noSpacial",
             "<Object><Component type=\"Visual\"/><Component type=\"LightBeam\"/></Object>");
    testing::internal::CaptureStderr();
    // Start reports what is missing, and the two steps after it show that the beams also update
    // without a Visual or a Spacial.
    StartAll();
    Step();
    Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("\"noVisual\" has no Visual"));
    EXPECT_THAT(err, HasSubstr("\"noSpacial\" has no Spacial"));
    (void)noVisual;
    (void)noSpacial;
}

}  // namespace
