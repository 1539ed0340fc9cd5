// Pixel tests of whole frames: order, letterbox, blending, programs, skew, text and fade.
#include "GLTestWindow.h"

using glt::kBlack;
using glt::kClear;
using glt::Rgb;

namespace {

class Frame : public glt::GLTest {
protected:
    void SetUp() override { Open(); }
};

}  // namespace

TEST_F(Frame, ClearsToGreyAndSortsFarToNear) {
    DrawCommand nearGreen = Flat(10, 10, 100, 100, 0, 1, 0, 1);
    DrawCommand farRed = Flat(50, 50, 100, 100, 1, 0, 0, 5);
    Draw({&nearGreen, &farRed});
    EXPECT_RGB(kClear, Pixel(300, 170));
    EXPECT_RGB((Rgb{0, 255, 0}), Pixel(80, 80));   // overlap: the near one on top
    EXPECT_RGB((Rgb{255, 0, 0}), Pixel(140, 140));
}
