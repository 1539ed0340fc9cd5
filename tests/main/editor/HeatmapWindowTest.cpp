// The heatmap view end to end on the test's display: the game downloads a room's deaths from a
// heatmap service on 127.0.0.1, sums them on the viewer's grid and draws a dot per cell.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../core/WindowDisplayHold.h"
#include "../../logging/TestHttpServer.h"
#include "WindowedRun.h"
#include "logging/Logger.h"

namespace {

const auto* const kDisplayHold =
    ::testing::AddGlobalTestEnvironment(new Orvane::testing::WindowDisplayHold);

using OrvaneTest::HttpAnswer;
using OrvaneTest::HttpRequest;
using OrvaneTest::TestHttpServer;

class Env {
public:
    Env(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~Env() {
        if (had_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

// One room with nothing but the viewer, drawn without a camera: world units are pixels.
const char* kWorld = R"(<World>
    <Settings>
        <Setting key="firstRoom">HeatRoom</Setting>
        <Setting key="startingRoom">HeatRoom</Setting>
    </Settings>
    <Rooms>
        <Room name="HeatRoom"><Property key="data">Rooms/HeatRoom.xml</Property></Room>
    </Rooms>
</World>
)";

const char* kRoom = R"(<Room>
    <Properties>
        <Property key="boundRight">1280</Property>
        <Property key="boundBottom">720</Property>
    </Properties>
    <Objects>
        <Object name="heatmap">
            <Component type="Spacial">
                <Property key="position">
                    <Property key="global">true</Property>
                </Property>
            </Component>
            <Component type="HeatmapViewer">
                <Property key="tolerance">40</Property>
                <Property key="maxScale">2</Property>
            </Component>
        </Object>
    </Objects>
</Room>
)";

class HeatmapWindow : public edt::WindowedRun {};

TEST_F(HeatmapWindow, DeathsFromTheServiceShowAsDotsSizedAndColouredByTheirCount) {
    TestHttpServer server([](const HttpRequest& request) {
        if (request.target.find("area=HeatRoom") == std::string::npos) return HttpAnswer{404, ""};
        if (request.target.find("OutOfBounds") != std::string::npos) {
            // Three cells on a grid of 40: 5 deaths, 2 + 1 deaths, 1 death.
            return HttpAnswer{200, R"({"x": [200, 600, 610, 1000], "y": [300, 300, 305, 300],)"
                                   R"( "z": [0, 0, 0, 0], "value": [5, 2, 1, 1]})"};
        }
        return HttpAnswer{200, R"({"x": [], "y": [], "z": [], "value": []})"};
    });
    Env heatmaps("GLIMMETS_HEATMAPS", "1");
    Env url("GLIMMETS_HEATMAP_URL", server.BaseUrl());
    Env game("GLIMMETS_GAME_KEY", "0123456789abcdef0123456789abcdef");
    Env data("GLIMMETS_DATA_KEY", "f0e1d2c3b4a5968778695a4b3c2d1e0f12345678");
    Env noProxy("no_proxy", "127.0.0.1");
    Env noProxyUpper("NO_PROXY", "127.0.0.1");
    edt::WriteFile(xml / "World.xml", kWorld);
    edt::WriteFile(xml / "Rooms/HeatRoom.xml", kRoom);

    // The points come in on a worker while the frames go on; the shot is taken a few frames
    // after they were handed over (a frame limit stands in for a service that never answers).
    edt::Shot shot;
    int loadedAt = -1;
    script.onFrame = [&](int frame) {
        if (loadedAt < 0 && Orvane::gLogger && Orvane::gLogger->heatmapsLoaded) loadedAt = frame;
        if (loadedAt >= 0 && frame == loadedAt + 3) shot = edt::Shot::Take(kWidth, kHeight);
        if ((loadedAt >= 0 && frame == loadedAt + 3) || frame == 3000) script.Quit();
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loading heatmaps..."), std::string::npos) << out;
    ASSERT_GE(loadedAt, 0) << "the points never came";
    EXPECT_EQ(server.Requests().size(), 2u);

    // The cells, snapped to 40: (200, 320), (600, 320), (1000, 320); the dots add their colour
    // to the grey of the cleared frame.
    const edt::Rgb red = shot.At(200, 320), orange = shot.At(600, 320), yellow = shot.At(1000, 320);
    const edt::Rgb none = shot.At(400, 320);
    EXPECT_GE(red.r, 250);
    EXPECT_NEAR(red.g, none.g, 8);
    EXPECT_GE(orange.r, 250);
    EXPECT_NEAR(orange.g, none.g + 128, 10);
    EXPECT_GE(yellow.r, 250);
    EXPECT_GE(yellow.g, 250);
    EXPECT_NEAR(yellow.b, none.b, 8);
    EXPECT_LT(none.r, 100);
    // The largest cell's dot is twice the size: 40 pixels across, the smallest 20.
    EXPECT_GE(shot.At(200 + 16, 320).r, 200);
    EXPECT_LT(shot.At(1000 + 16, 320).r, 100);
}

}  // namespace
