// The heatmap view: one dot per heat cell of the current room, sized and coloured by its
// count, only while the heatmap switch is on.
#include <gtest/gtest.h>

#include "core/ComponentFactory.h"
#include "core/EngineState.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "editor/HeatmapViewer.h"
#include "graphics/Graphics.h"
#include "logging/Logger.h"
#include "visuals/TextureIds.h"
#include "world/RoomManager.h"

namespace {

// Stands in for the real texture loader. Each name asked for is recorded, and the id 7 and the GL
// name 70 differ so that a test can tell which of the two reached the draw queue.
class Textures : public Orvane::TextureSource {
public:
    std::vector<std::string> asked;
    unsigned Load(const std::string& name) override {
        asked.push_back(name);
        return 7;
    }
    unsigned GLName(unsigned id) override { return id == 7 ? 70 : 0; }
};

class HeatmapViewerTest : public ::testing::Test {
protected:
    // The viewer finds its surroundings through these globals, so they must be set before one is
    // added. The rooms' order matters: index 0 is the cave, where the tests begin, and setting
    // currentRoom to 1 moves to the lake.
    void SetUp() override {
        Orvane::gEngine = &engine;
        Orvane::gGraphics = &graphics;
        Orvane::gLogger = &logger;
        Orvane::gRoomManager = &rooms;
        Orvane::SetTextureSource(&textures);
        rooms.rooms.push_back({"cave", "cave.xml", "", {}});
        rooms.rooms.push_back({"lake", "lake.xml", "", {}});
        logger.heatmapSwitch = true;
        logger.heatmapsLoaded = true;
        // Largest sum 5 on grid 10: cells of 5, 3 and 1.
        logger.heatPoints["cave"] = {{100, 200, 0, 5}, {302, 198, 1, 3}, {-40, 0, 0, 1}};
        logger.heatPoints["lake"] = {{0, 0, 0, 1}};
    }
    // The globals point at members of this fixture, which is destroyed after each test, so they
    // are cleared before they can dangle.
    void TearDown() override {
        Orvane::SetTextureSource(nullptr);
        Orvane::gEngine = nullptr;
        Orvane::gGraphics = nullptr;
        Orvane::gLogger = nullptr;
        Orvane::gRoomManager = nullptr;
    }

    // Builds a viewer as a loaded object would get it: made by the factory, its keys read, then
    // started. Read comes before Start so that Start sees the values from the XML. The Spacial is
    // added only when missing, with scale 1 so that it leaves the dots' own scale unchanged.
    HeatmapViewer* AddViewer(Orvane::Object& object, const std::string& keys = "") {
        if (!object.GetComponent("Spacial")) {
            auto* spacial = static_cast<Spacial*>(object.AddComponent(new Spacial));
            spacial->committed.scaleX = spacial->committed.scaleY = 1;
        }
        auto* viewer = static_cast<HeatmapViewer*>(
            object.AddComponent(Orvane::CreateComponent("HeatmapViewer")));
        Orvane::XmlFile file;
        EXPECT_TRUE(file.Parse("<Component type=\"HeatmapViewer\">" + keys + "</Component>", "v"));
        viewer->Read(file.root());
        viewer->Start();
        return viewer;
    }

    Orvane::EngineState engine;
    Orvane::Graphics graphics;
    Orvane::Logger logger;
    Orvane::RoomManager rooms;
    Textures textures;
    // Declared last, so it is destroyed first, while the engine parts its components used still
    // exist.
    Orvane::Object object;
};

TEST_F(HeatmapViewerTest, DotsGrowAndReddenWithTheCountOfTheirCell) {
    HeatmapViewer* viewer = AddViewer(
        object, R"(<Property key="tolerance">10</Property>)"
                R"(<Property key="blend">0.5</Property><Property key="alpha">0.8</Property>)");
    // The texture is requested by the time Start returns, before any Update.
    EXPECT_EQ(textures.asked, std::vector<std::string>{"heatmap_dot.png"});
    viewer->Update();
    EXPECT_EQ(logger.grid, 10);
    EXPECT_EQ(logger.largestCellSum, 5);
    ASSERT_EQ(viewer->dots.size(), 3u);
    // The expected values fit a share of (count - 1) / (largest - 1). A count of 3 with a largest
    // of 5 gives 2 / 4 = 0.5, hence scale 1.5 and green 0.5; 5 gives scale 2 and no green, 1 gives
    // scale 1 and full green. The point at 302, 198 lands on 300, 200 because positions round to
    // the nearest multiple of 10.
    struct Expected {
        float x, y, scale, green;
    } expected[] = {{-40, 0, 1, 1}, {100, 200, 2, 0}, {300, 200, 1.5f, 0.5f}};  // x, y, z order
    for (size_t i = 0; i < 3; ++i) {
        const Sprite& dot = viewer->dots[i];
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(dot.localX, expected[i].x);
        EXPECT_FLOAT_EQ(dot.localY, expected[i].y);
        EXPECT_FLOAT_EQ(dot.localScaleX, expected[i].scale);
        EXPECT_FLOAT_EQ(dot.localScaleY, expected[i].scale);
        EXPECT_FLOAT_EQ(dot.command.red, 1);
        EXPECT_FLOAT_EQ(dot.command.green, expected[i].green);
        EXPECT_FLOAT_EQ(dot.command.blue, 0);
        EXPECT_FLOAT_EQ(dot.command.tint, 0.5f);
        EXPECT_FLOAT_EQ(dot.command.opacity, 0.8f);
        EXPECT_TRUE(dot.command.additive);
        EXPECT_TRUE(dot.relative);
        EXPECT_FLOAT_EQ(dot.localW, 20);
        EXPECT_FLOAT_EQ(dot.localOffsetX, 10);
    }
    viewer->Draw();
    ASSERT_EQ(graphics.queue.size(), 3u);
    // The queue carries the GL name 70, not the id 7 that Load returned.
    EXPECT_EQ(graphics.queue[1]->texture, 70u);
    EXPECT_FLOAT_EQ(graphics.queue[1]->x, 100);  // the object sits at the origin
    EXPECT_FLOAT_EQ(graphics.queue[1]->scaleX, 2);
}

// Here largest - 1 is zero, so the share of a count cannot be worked out by division. The dots
// must take the low end, scale 1 and full green, even though maxScale allows 3.
TEST_F(HeatmapViewerTest, WithALargestSumOfOneEveryDotIsYellowAtScaleOne) {
    logger.heatPoints = {{"cave", {{0, 0, 0, 1}, {50, 0, 0, 1}}}};
    HeatmapViewer* viewer = AddViewer(object, R"(<Property key="maxScale">3</Property>)");
    viewer->Update();
    ASSERT_EQ(viewer->dots.size(), 2u);
    for (const Sprite& dot : viewer->dots) {
        EXPECT_FLOAT_EQ(dot.localScaleX, 1);
        EXPECT_FLOAT_EQ(dot.command.green, 1);
    }
}

TEST_F(HeatmapViewerTest, NothingHappensWhileTheSwitchIsOffOrTheMapsAreNotLoaded) {
    HeatmapViewer* viewer = AddViewer(object);
    logger.heatmapsLoaded = false;
    viewer->Update();
    EXPECT_TRUE(viewer->dots.empty());
    // The grid is still -1, so the skipped Update did not aggregate either.
    EXPECT_EQ(logger.grid, -1);
    logger.heatmapsLoaded = true;
    viewer->Update();
    EXPECT_EQ(viewer->dots.size(), 3u);
    // The dots already exist at this point, so the empty queue shows that Draw checks the switch
    // itself.
    logger.heatmapSwitch = false;
    viewer->Draw();
    EXPECT_TRUE(graphics.queue.empty());
    rooms.currentRoom = 1;
    viewer->Update();
    EXPECT_EQ(viewer->roomName, "cave");  // no rebuild while off
}

TEST_F(HeatmapViewerTest, DotsFollowTheRoomButNotATolerance) {
    HeatmapViewer* viewer = AddViewer(object);
    viewer->Update();
    EXPECT_EQ(viewer->dots.size(), 3u);
    viewer->tolerance = 1000;  // all of the cave in one cell, from the next room on
    viewer->Update();
    // The logger aggregates with the new tolerance at once, but the viewer rebuilds its dots only
    // when the room changes, so the three old ones stay.
    EXPECT_EQ(logger.grid, 1000);
    EXPECT_EQ(viewer->dots.size(), 3u);
    rooms.currentRoom = 1;
    viewer->Update();
    EXPECT_EQ(viewer->roomName, "lake");
    EXPECT_EQ(viewer->dots.size(), 1u);
}

TEST_F(HeatmapViewerTest, AToleranceBelowOneIsClampedWithALine) {
    object.name = "heat";
    // The clamp is reported while the viewer is being set up, so capturing must start before
    // AddViewer. The object is named first because the line quotes its name.
    testing::internal::CaptureStderr();
    HeatmapViewer* viewer = AddViewer(object, R"(<Property key="tolerance">0</Property>)");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(viewer->tolerance, 1);
    EXPECT_NE(err.find("\"heat\""), std::string::npos) << err;
    EXPECT_NE(err.find("tolerance 0 is below 1"), std::string::npos) << err;
    viewer->Update();
    EXPECT_EQ(logger.grid, 1);
    EXPECT_FALSE(viewer->dots.empty());
}

// Both viewers share one logger, which holds a single grid. Each Update must notice that the other
// left a different grid and aggregate again, or it would work with the wrong cells.
TEST_F(HeatmapViewerTest, TwoViewersThatDisagreeAggregateEveryStep) {
    Orvane::Object other;
    HeatmapViewer* fine = AddViewer(object, R"(<Property key="tolerance">1</Property>)");
    HeatmapViewer* coarse = AddViewer(other, R"(<Property key="tolerance">1000</Property>)");
    for (int step = 0; step < 3; ++step) {
        fine->Update();
        EXPECT_EQ(logger.grid, 1);
        coarse->Update();
        EXPECT_EQ(logger.grid, 1000);
        // 5 + 3 + 1 = 9: with a grid of 1000 every cave coordinate, from -40 to 302, rounds to 0.
        EXPECT_EQ(logger.largestCellSum, 9);  // everything of the cave in one cell
    }
}

TEST_F(HeatmapViewerTest, AViewerWithoutASpacialSaysSoOnceAndShowsNothing) {
    object.name = "bare";
    // Made without AddViewer, which would supply the Spacial this test needs to be absent.
    auto* viewer =
        static_cast<HeatmapViewer*>(object.AddComponent(Orvane::CreateComponent("HeatmapViewer")));
    testing::internal::CaptureStderr();
    viewer->Start();
    viewer->Update();
    // A room change would normally rebuild the dots, which gives a repeated message its chance to
    // appear.
    rooms.currentRoom = 1;
    viewer->Update();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"bare\": the object has no Spacial"), std::string::npos) << err;
    // The first and last positions are equal only if the word occurs once; the check above rules
    // out that it is absent.
    EXPECT_EQ(err.find("Spacial"), err.rfind("Spacial")) << err;
    EXPECT_TRUE(viewer->dots.empty());
}

}  // namespace
