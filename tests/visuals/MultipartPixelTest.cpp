// A two-bone skeleton drawn through the renderer (run under Xvfb): the arm's image sits where
// the composed bone transforms put it, before and after the arm has turned.
#include <algorithm>
#include <fstream>
#include <map>

#include "../graphics/GLTestWindow.h"
#include "core/Dostep.h"
#include "core/FrameClock.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "visuals/MultipartAnimation.h"
#include "visuals/TextureIds.h"

using glt::kClear;
using glt::Rgb;

namespace {

// Solid textures by file name: the root's image red, the arm's green.
class SolidImages : public Orvane::TextureSource {
public:
    explicit SolidImages(std::map<std::string, unsigned> glNames) : gl_(std::move(glNames)) {}
    unsigned Load(const std::string& name) override {
        auto it = std::find(names_.begin(), names_.end(), name);
        if (it != names_.end()) return static_cast<unsigned>(it - names_.begin()) + 1;
        names_.push_back(name);
        return static_cast<unsigned>(names_.size());
    }
    unsigned GLName(unsigned id) override {
        if (id == 0 || id > names_.size()) return 0;
        auto it = gl_.find(names_[id - 1]);
        return it == gl_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, unsigned> gl_;
    std::vector<std::string> names_;
};

std::string Write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "mpa_pixel_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The root stands at the object turned to point up the screen; the arm is 40 up it, and its
// 16-unit image 20 further along the arm, which turns 90 degrees in the first second.
const char* kSkeleton = R"({
    "bones": [{"name": "root", "rotation": -90}, {"name": "arm", "parent": "root", "x": 40}],
    "slots": [{"name": "body", "bone": "root", "attachment": "base"},
              {"name": "limb", "bone": "arm", "attachment": "arm"}],
    "skins": {"default": {"body": {"base": {}}, "limb": {"arm": {"x": 20}}}}})";
const char* kAnimation = R"({"bones": {"arm": {"rotate": [
    {"time": 0, "angle": 0}, {"time": 1, "angle": 90}, {"time": 2, "angle": 90}]}}})";

class MultipartPixels : public glt::GLTest {
protected:
    Orvane::DostepSequencer sequencer;
    Orvane::FrameClock clock;
    std::unique_ptr<SolidImages> images;
    Orvane::Object object;
    MultipartAnimation* mpa = nullptr;

    void SetUp() override {
        Open();
        Orvane::gGraphics = &graphics;
        Orvane::gSequencer = &sequencer;
        Orvane::gFrameClock = &clock;
        images = std::make_unique<SolidImages>(std::map<std::string, unsigned>{
            {"MPA/base.png", Solid(255, 0, 0)}, {"MPA/arm.png", Solid(0, 255, 0)}});
        Orvane::SetTextureSource(images.get());

        auto* spacial = static_cast<Spacial*>(object.AddComponent(new Spacial));
        spacial->committed.x = spacial->working.x = 160;
        spacial->committed.y = spacial->working.y = 90;
        mpa = static_cast<MultipartAnimation*>(object.AddComponent(new MultipartAnimation));
        Orvane::XmlFile element;
        ASSERT_TRUE(element.Parse("<C><SkeletonData>" + Write("skeleton.json", kSkeleton) +
                                      "</SkeletonData><AnimationData>" +
                                      Write("animation.json", kAnimation) +
                                      "</AnimationData><P key=\"imageSize\">16</P></C>",
                                  "test"));
        mpa->Read(element.root());
        object.Start();
    }
    void TearDown() override {
        object.DestroyComponents();
        Orvane::SetTextureSource(nullptr);
        Orvane::gGraphics = nullptr;
        Orvane::gSequencer = nullptr;
        Orvane::gFrameClock = nullptr;
    }

    void Frame() {
        graphics.queue.clear();
        mpa->Draw();
        Draw(graphics.queue);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            sequencer.Update();
            object.Update();
        }
    }
};

}  // namespace

TEST_F(MultipartPixels, TheArmsImageFollowsTheComposedTransforms) {
    const Rgb red{255, 0, 0}, green{0, 255, 0};
    Frame();
    EXPECT_RGB(red, Pixel(160, 90));    // the root's image on the object
    EXPECT_RGB(green, Pixel(160, 30));  // arm straight up: 40 + 20 above
    EXPECT_RGB(green, Pixel(154, 24));  // within the 16-unit square
    EXPECT_RGB(kClear, Pixel(140, 50));

    Steps(30);  // half way: turned 45 degrees to the left
    Frame();
    EXPECT_RGB(green, Pixel(146, 36));
    EXPECT_RGB(kClear, Pixel(160, 30));

    Steps(31);  // turned 90: the image points left from the arm's end
    Frame();
    EXPECT_RGB(red, Pixel(160, 90));
    EXPECT_RGB(green, Pixel(140, 50));
    EXPECT_RGB(green, Pixel(134, 44));
    EXPECT_RGB(kClear, Pixel(160, 30));
    EXPECT_RGB(kClear, Pixel(160, 50));
}
