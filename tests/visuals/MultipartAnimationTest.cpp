// MultipartAnimation: the child image list keyed by bone, its depths and pivot, the pose
// placed on every drawn frame with the mirror rule, and what it owns and releases.
#include <cmath>

#include "SkeletonFixture.h"
#include "core/ComponentFactory.h"
#include "core/MessageManager.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using Mpa = vt::SkeletonTest;
using vt::Activator;

// Root "root" at (0, 0); "arm" at (10, 0) under it with image "armImage" (offset 4 along the
// bone, turned 30); "bare" with a slot showing nothing; "loose" with no slot.
const char* kArm = R"({
    "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10},
              {"name": "bare", "parent": "root"}, {"name": "loose"}],
    "slots": [{"name": "rootSlot", "bone": "root", "attachment": "body"},
              {"name": "armSlot", "bone": "arm", "attachment": "armImage"},
              {"name": "bareSlot", "bone": "bare"}],
    "skins": {"default": {
        "rootSlot": {"body": {"scaleX": 2, "scaleY": 3}},
        "armSlot": {"armImage": {"x": 4, "rotation": 30}, "armOther": {"y": 1}},
        "bareSlot": {"hidden": {}}}}})";

}  // namespace

TEST_F(Mpa, FactoryMakesIt) {
    std::unique_ptr<Orvane::Component> c(Orvane::CreateComponent("MultipartAnimation"));
    ASSERT_TRUE(c);
    EXPECT_EQ("MultipartAnimation", c->Name());
}

TEST_F(Mpa, ImagesAreKeyedByBoneWithTheirDepthsSizeAndPivot) {
    spacial->committed.z = 5;
    Load(kArm, "{}", R"(<P key="imageSize">101</P>)");
    ASSERT_TRUE(mpa->images);
    EXPECT_EQ(&object, mpa->images->owner);
    EXPECT_EQ(nullptr, object.GetComponent("ImageAttachList"));  // not one of the object's
    EXPECT_EQ(2u, mpa->images->images.size());
    ImageAttach* body = Image("root");
    ImageAttach* arm = Image("arm");
    ASSERT_TRUE(body && arm);
    EXPECT_EQ(nullptr, Image("bare"));  // an empty default attachment: no image
    EXPECT_EQ(nullptr, Image("loose"));
    const Sprite& s = body->sprite;
    EXPECT_FLOAT_EQ(101, s.localW);
    EXPECT_FLOAT_EQ(101, s.localH);
    EXPECT_FLOAT_EQ(50, s.localOffsetX);  // an odd size drops the half unit
    EXPECT_FLOAT_EQ(50, s.localOffsetY);
    EXPECT_FLOAT_EQ(4, s.localZ);  // later bones lie in front
    EXPECT_FLOAT_EQ(3, arm->sprite.localZ);
    EXPECT_FLOAT_EQ(2, s.localScaleX);
    EXPECT_FLOAT_EQ(3, s.localScaleY);
    EXPECT_TRUE(s.relative && s.visible && s.hasTexture);
    EXPECT_EQ(textures.ids.at("MPA/body.png"), s.textureId);
    EXPECT_EQ(textures.ids.at("MPA/armImage.png"), BoneNamed("arm").textureId);
    // Everything the animation may switch to was asked for while loading.
    EXPECT_EQ(1u, textures.ids.count("MPA/armOther.png"));
    EXPECT_EQ(1u, textures.ids.count("MPA/hidden.png"));
    // Before the first draw an image sits on the object.
    EXPECT_FLOAT_EQ(0, arm->sprite.localX);
    EXPECT_FLOAT_EQ(0, arm->sprite.localY);
    EXPECT_FLOAT_EQ(0, arm->sprite.localRotation);
}

TEST_F(Mpa, DrawPlacesEachImageByItsBoneWithTheMirrorRule) {
    struct Case {
        float scaleX, scaleY;
        float x, rotation;  // of the arm image
    };
    // The arm's world position is (-10, 0) turned 180; its image sits 4 further along.
    const Case cases[] = {
        {1, 1, -14, -210},
        {-1, 1, 14, 210},
        {-1, -1, 14, -210},
    };
    Load(kArm, "{}");
    mpa->Start();
    for (const Case& c : cases) {
        spacial->committed.scaleX = c.scaleX;
        spacial->committed.scaleY = c.scaleY;
        graphics.queue.clear();
        mpa->Draw();
        const Sprite& s = Image("arm")->sprite;
        EXPECT_NEAR(c.x, s.localX, 1e-4f) << c.scaleX << ", " << c.scaleY;
        EXPECT_NEAR(0, s.localY, 1e-4f) << c.scaleX << ", " << c.scaleY;
        EXPECT_NEAR(c.rotation, s.localRotation, 1e-4f) << c.scaleX << ", " << c.scaleY;
        EXPECT_EQ(2u, graphics.queue.size());
    }
}

TEST_F(Mpa, TheObjectsTransformCarriesTheImages) {
    spacial->committed.x = 100;
    spacial->committed.y = 50;
    spacial->committed.rotation = 90;
    Load(kArm, "{}");
    mpa->Start();
    mpa->Draw();
    // Turned 90 more, the arm runs down from the root: (0, 10), its image 4 further on.
    const Sprite& s = Image("arm")->sprite;
    EXPECT_NEAR(0, s.localX, 1e-4f);
    EXPECT_NEAR(14, s.localY, 1e-4f);
    EXPECT_NEAR(-300 - 90, s.localRotation, 1e-4f);  // drawn at -(270 + 30)
    DrawCommand command;
    Image("arm")->sprite.BuildCommand(command);
    EXPECT_NEAR(100, command.x, 1e-4f);
    EXPECT_NEAR(64, command.y, 1e-4f);
    EXPECT_NEAR(-300, command.rotation, 1e-4f);
    EXPECT_FLOAT_EQ(32, command.pivotX);
}

TEST_F(Mpa, TheAttachmentIndexPicksTheOffsetsAndScale) {
    Load(kArm, R"({"bones": {"arm": {"translate": [{"time": 0}, {"time": 1}]}},
        "slots": {"armSlot": {"attachment": [{"time": 0, "name": "armOther"}]}}})");
    mpa->Start();
    Steps(3);
    mpa->Draw();
    const Sprite& s = Image("arm")->sprite;
    EXPECT_NEAR(-10, s.localX, 1e-4f);  // armOther: (0, 1) in the arm's frame, turned 180
    EXPECT_NEAR(1, s.localY, 1e-4f);
    EXPECT_NEAR(-180, s.localRotation, 1e-4f);
    EXPECT_EQ(textures.ids.at("MPA/armOther.png"), s.textureId);
}

TEST_F(Mpa, ASecondSkeletonReplacesTheBonesAndAReadAgainRebuildsTheImages) {
    ReadInto(*mpa, "<C><SkeletonData>" + Write("first.json", kArm) + "</SkeletonData>" +
                       "<SkeletonData>" + Write("second.json", R"({"bones": [{"name": "solo"}],
                           "slots": [{"name": "s", "bone": "solo", "attachment": "one"}],
                           "skins": {"default": {"s": {"one": {}}}}})") +
                       "</SkeletonData><P key=\"imageSize\">8</P></C>");
    ASSERT_EQ(1u, mpa->bones.size());
    EXPECT_EQ("solo", mpa->bones[0]->name);
    // A room element over the archetype: the same bones, new images.
    ReadInto(*mpa, R"(<C><P key="speedModifier">0.5</P></C>)");
    EXPECT_FLOAT_EQ(0.5f, mpa->speedModifier);
    ASSERT_TRUE(Image("solo"));
    EXPECT_FLOAT_EQ(8, Image("solo")->sprite.localW);
    EXPECT_EQ(nullptr, Image("arm"));
}

TEST_F(Mpa, BonesOfOneNameShareTheFirstImage) {
    Load(R"({"bones": [{"name": "twin"}, {"name": "twin", "x": 5}],
        "slots": [{"name": "a", "bone": "twin", "attachment": "first"},
                  {"name": "b", "bone": "twin", "attachment": "second"}],
        "skins": {"default": {"a": {"first": {}}, "b": {"second": {}}}}})",
         "{}");
    ASSERT_EQ(1u, mpa->images->images.size());
    // Both slots hang on the first bone; the image made for the first slot stays.
    EXPECT_EQ(textures.ids.at("MPA/first.png"), Image("twin")->sprite.textureId);
    EXPECT_FLOAT_EQ(-1, Image("twin")->sprite.localZ);
}

TEST_F(Mpa, ASlotWithoutSkinEntriesDrawsItsImageWithoutOffsets) {
    CaptureStderr();
    Load(R"({"bones": [{"name": "b", "x": 3}],
             "slots": [{"name": "s", "bone": "b", "attachment": "missing"}]})",
         "{}");
    const std::string err = GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("slot \"s\" of bone \"b\" shows \"missing\", which "
                                          "has no entry in the skin"));
    EXPECT_EQ(err.find("missing"), err.rfind("missing"));  // one line
    mpa->Start();
    mpa->Draw();
    const Sprite& s = Image("b")->sprite;
    EXPECT_NEAR(-3, s.localX, 1e-4f);
    EXPECT_NEAR(-180, s.localRotation, 1e-4f);
    EXPECT_FLOAT_EQ(1, s.localScaleX);
}

TEST_F(Mpa, MissingFilesLeaveNothingToDrawOrPlay) {
    CaptureStderr();
    ReadInto(*mpa, R"(<C><SkeletonData>Data/none.json</SkeletonData>
        <AnimationData></AnimationData><P key="imageSize">64</P></C>)");
    const std::string err = GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("\"Data/none.json\": No such file or directory"));
    mpa->Start();
    mpa->Draw();
    EXPECT_TRUE(mpa->bones.empty());
    EXPECT_TRUE(graphics.queue.empty());
    EXPECT_EQ(0u, sequencer.Count());
}

TEST_F(Mpa, WithoutASpacialItSaysSoOnceAndDoesNothing) {
    Orvane::Object lonely;
    lonely.name = "lonely";
    auto* alone = static_cast<MultipartAnimation*>(lonely.AddComponent(new MultipartAnimation));
    ReadInto(*alone, "<C><SkeletonData>" + Write("lonely.json", kArm) +
                         "</SkeletonData><AnimationData>" +
                         Write("lonely_anim.json", R"({"bones": {"arm": {"rotate": [
                             {"time": 0}, {"time": 1, "angle": 5}]}}})") +
                         "</AnimationData><P key=\"imageSize\">8</P></C>");
    CaptureStderr();
    alone->Start();
    alone->Draw();
    alone->Update();
    const std::string err = GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("MultipartAnimation on \"lonely\""));
    EXPECT_EQ(err.find("lonely"), err.rfind("lonely"));
    EXPECT_TRUE(graphics.queue.empty());
    EXPECT_EQ(0u, sequencer.Count());
}

TEST_F(Mpa, TheChildListIsReleasedWithTheComponentEvenWhenSubscribed) {
    // With an Activator the child list subscribes to messages of its own.
    object.DestroyComponents();
    spacial = AddSpacial();
    Add<Activator>();
    mpa = Add<MultipartAnimation>();
    Load(kArm, R"({"bones": {"arm": {"rotate": [{"time": 0}, {"time": 1, "angle": 5}]}}})");
    mpa->Start();
    EXPECT_FALSE(Image("arm")->sprite.visible);
    EXPECT_EQ(2u, messages.SubscriptionCount());
    object.DestroyComponents();
    EXPECT_EQ(0u, sequencer.Count());
    EXPECT_EQ(0u, messages.SubscriptionCount());  // nothing left for a broadcast to reach
}
