#pragma once
// Stand-ins for the renderer and the editor in the tests below them: the renderer keeps the
// lines it is asked for and has a settable camera, the editor keeps its picks. While one lives
// it is the one that the core reaches.

#include <string>
#include <vector>

#include "core/EditorLink.h"
#include "core/RenderView.h"

namespace OrvaneTest {

class FakeRenderer : public Orvane::RenderView {
public:
    struct Line {
        float x1, y1, x2, y2, red, green, blue;
    };

    FakeRenderer() {
        live_ = this;
        Orvane::Renderer::Install([]() -> Orvane::RenderView* { return live_; });
    }
    ~FakeRenderer() override {
        if (live_ == this) live_ = nullptr;
    }
    FakeRenderer(const FakeRenderer&) = delete;
    FakeRenderer& operator=(const FakeRenderer&) = delete;

    int ActiveCamera() const override { return activeCamera; }
    void DrawLine(float x1, float y1, float x2, float y2, float red, float green,
                  float blue) override {
        lines.push_back({x1, y1, x2, y2, red, green, blue});
    }

    int activeCamera = 0;
    std::vector<Line> lines;

private:
    static inline FakeRenderer* live_ = nullptr;
};

class FakeEditor : public Orvane::EditorLink {
public:
    FakeEditor() {
        live_ = this;
        Orvane::EditorHook::Install([]() -> Orvane::EditorLink* { return live_; });
    }
    ~FakeEditor() override {
        if (live_ == this) live_ = nullptr;
    }
    FakeEditor(const FakeEditor&) = delete;
    FakeEditor& operator=(const FakeEditor&) = delete;

    bool OfferEvent(const SDL_Event&) override {
        ++offered;
        return takesEvents;
    }
    void Draw() override { ++draws; }
    void PickObject(const std::string& name) override { picks.push_back(name); }
    float CameraX() const override { return cameraX; }
    float CameraY() const override { return cameraY; }

    bool takesEvents = false;
    int offered = 0;
    int draws = 0;
    std::vector<std::string> picks;
    float cameraX = 0, cameraY = 0;

private:
    static inline FakeEditor* live_ = nullptr;
};

}  // namespace OrvaneTest
