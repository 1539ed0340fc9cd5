#pragma once
// The renderer: owns the GL state, the per-frame draw queue, the shader programs and the
// palette post-pass, and draws each frame letterboxed to 16:9 with an optional fade.

#include <GL/glew.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/RenderView.h"
#include "graphics/CommandBatch.h"
#include "graphics/DrawCommand.h"
#include "graphics/DrawOrder.h"
#include "graphics/Letterbox.h"
#include "graphics/Shaders.h"
#include "graphics/TextureUploads.h"

struct SDL_Surface;
class Spacial;

namespace Orvane {

class Graphics : public RenderView {
public:
    std::vector<DrawCommand*> queue;  // filled during the draw phase, emptied after each frame
    bool debugDraw = false;
    // Object id of the camera the frame is drawn through, 0 for none. A camera read on the
    // loader thread claims it while the main thread draws.
    std::atomic<int> activeCamera{0};
    std::string graphicsFolder;  // prefix of every image file name
    float fadeLevel = 0;         // 0 none; 1 black (a room jump sets it), fading by 0.5 a second
    int debugCurveSegments = 1;  // segments of DrawDebugCurve

    // Palette post-pass (driven by Daylight).
    bool postPass = false;
    GLuint paletteA = 0, paletteB = 0;  // 3-D lookup textures
    float palettePreference = 0;        // 0 palette A, 1 palette B, between a mix
    float wipeDirectionX = 0, wipeDirectionY = 0;
    float wipeOriginX = 0, wipeOriginY = 0;  // screen texture coordinates

    int width = 0, height = 0;  // window size from the settings
    Letterbox letterbox;

    bool batching = true;  // false draws command by command (for comparing pixels)
    int drawCalls = 0;     // draw calls of the commands in the last frame
    // Picks texture units by branches on every driver (for comparing pixels); read by Init.
    bool unitBranches = false;
    // Milliseconds since start, for the post-pass wave; SDL's tick count unless replaced.
    std::function<uint32_t()> ticks;

    // Sets up the GL state for the current context: at start-up and after every mode change.
    void Init();
    // Draws the frame and swaps buffers.
    void Render();
    // Everything Render does except the swap, so the frame can be read back.
    void DrawFrame();
    // Uploads the image the loader is waiting on, if any.
    void UploadPendingTexture();
    // Creates a texture from a 24- or 32-bit surface (any row pitch). A 3-D texture is a
    // palette: N * N rows of N pixels become N x N x N texels. Returns the GL name.
    unsigned CreateTexture(SDL_Surface* image, bool is3D);
    void DeleteTexture(unsigned name);

    // Queues a line owned by the renderer (gone when the queue is emptied).
    void DrawLine(float x1, float y1, float x2, float y2, float red, float green,
                  float blue) override;
    int ActiveCamera() const override { return activeCamera.load(); }
    // As DrawLine, only while debug drawing is on.
    void DrawDebugLine(float x1, float y1, float x2, float y2, float red, float green, float blue);
    // Debug lines along a quadratic Bezier curve; returns the number of segments.
    int DrawDebugCurve(float x0, float y0, float x1, float y1, float x2, float y2, float red,
                       float green, float blue);
    // A new command owned by the caller: an outline while debug drawing is on, else a flat quad.
    DrawCommand* MakeCommand(float width, float height, float x, float y, float z, float pivotX,
                             float pivotY, float rotation, float scaleX, float scaleY, float red,
                             float green, float blue, float topRightX, float topRightY,
                             float bottomLeftX, float bottomLeftY);

    // Builds the post-pass target of the given size; false (post-pass unavailable) when the
    // framebuffer is not complete.
    bool BuildScreenTarget(int targetWidth, int targetHeight);
    bool ScreenTargetReady() const { return framebufferReady_; }

    // Installs gGraphics as the renderer that the areas below see.
    Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics() override;

private:
    void ReleaseGLObjects();
    void DrawQueue();
    void EmptyQueue();
    const Spacial* CameraSpacial() const;
    void ApplyCamera(const Spacial& camera) const;
    void DrawPostPass();
    void FillRect(float x0, float y0, float x1, float y1, float alpha);
    void DrawBarsAndFade();

    bool initialized_ = false;
    ShaderPrograms programs_;
    CommandBatch batch_;
    DrawOrder order_;
    GLuint framebuffer_ = 0;
    GLuint screenTexture_ = 0;
    bool framebufferReady_ = false;
    std::deque<DrawCommand> lines_;  // commands of the line services, reused frame to frame
    size_t linesUsed_ = 0;
};

extern Graphics* gGraphics;

}  // namespace Orvane
