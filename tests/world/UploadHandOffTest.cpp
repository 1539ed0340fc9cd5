// The hand-off from the loader: an image decoded on another thread reaches GL through
// UploadPendingTexture on this one, and the frame's texture cache stays true to GL.
#include <atomic>
#include <thread>

#include "../graphics/GLTestWindow.h"
#include "world/RoomManager.h"

using glt::Rgb;

namespace {

class HandOff : public glt::GLTest {
protected:
    void SetUp() override { Open(); }
};

}  // namespace

TEST_F(HandOff, LoaderImagesAreUploadedOnTheMainThread) {
    Orvane::RoomManager rooms;
    Orvane::gRoomManager = &rooms;
    Orvane::gGraphics = &graphics;
    graphics.graphicsFolder = ORVANE_SOURCE_DIR "/Data/Graphics/";
    std::atomic<bool> done{false};
    unsigned id = 0;
    std::thread loader([&] {
        id = rooms.LoadTexture("Glimmet.png");
        done = true;
    });
    while (!done)
        graphics.UploadPendingTexture();  // the loader waits for each upload
    loader.join();
    const unsigned name = rooms.GetGLTexture(id);
    EXPECT_NE(0u, name);

    DrawCommand sprite = Sprite(0, 0, 64, 64, name);
    Draw({&sprite});
    const Rgb centre = Pixel(32, 32);
    EXPECT_GT(centre.r, 200) << centre;
    EXPECT_GT(centre.g, 200) << centre;
    EXPECT_GT(Pixel(1, 1).r, glt::kClear.r - 2);  // transparent corner keeps the clear colour
    Orvane::gRoomManager = nullptr;
    Orvane::gGraphics = nullptr;
}

TEST_F(HandOff, TextureMadeBeforeTheFrameIsNotLeftBoundForUntexturedSprites) {
    const unsigned white = Solid(255, 255, 255);
    DrawCommand untextured = Sprite(0, 0, 50, 50, 0, 1);  // not uploaded yet, drawn first
    DrawCommand later = Sprite(100, 0, 50, 50, white);
    Draw({&untextured, &later});
    EXPECT_RGB(glt::kBlack, Pixel(25, 25));  // texture 0 samples black, not the new image
    EXPECT_RGB((Rgb{255, 255, 255}), Pixel(125, 25));
}

TEST_F(HandOff, FrameLeavesNoTextureBoundForTheNext) {
    DrawCommand white = Sprite(0, 0, 50, 50, Solid(255, 255, 255));
    Draw({&white});
    DrawCommand untextured = Sprite(0, 0, 50, 50, 0);
    Draw({&untextured});
    EXPECT_RGB(glt::kBlack, Pixel(25, 25));
}
