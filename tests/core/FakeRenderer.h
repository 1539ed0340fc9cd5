#pragma once
// Stand-ins for the renderer and the editor in the tests below them: the renderer keeps the
// lines it is asked for and has a settable camera, the editor keeps its picks. While one lives
// it is the one that the core reaches.

#include <string>
#include <vector>

#include "InstalledFake.h"
#include "core/EditorLink.h"
#include "core/RenderView.h"

namespace OrvaneTest {

class FakeRenderer : public InstalledFake<Orvane::RenderView> {
public:
    struct Line {
        float x1, y1, x2, y2, red, green, blue;
    };

    int ActiveCamera() const override { return activeCamera; }
    void DrawLine(float x1, float y1, float x2, float y2, float red, float green,
                  float blue) override {
        lines.push_back({x1, y1, x2, y2, red, green, blue});
    }

    int activeCamera = 0;
    std::vector<Line> lines;
};

class FakeEditor : public InstalledFake<Orvane::EditorLink> {
public:
    bool OfferEvent(const SDL_Event&) override {
        ++offered;
        return takesEvents;
    }
    void Draw() override { ++draws; }
    void PickObject(int id) override { picks.push_back(id); }
    float CameraX() const override { return cameraX; }
    float CameraY() const override { return cameraY; }

    bool takesEvents = false;
    int offered = 0;
    int draws = 0;
    std::vector<int> picks;
    float cameraX = 0, cameraY = 0;
};

}  // namespace OrvaneTest
