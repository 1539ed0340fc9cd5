// Skeleton and animation files: key by key with defaults, linking, carried key values, the
// reader's complaint lines on standard output, and hostile files reported on stderr.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "visuals/AnimationFile.h"
#include "visuals/SkeletonFile.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Each test writes JSON text to a temporary file, reads it through the real readers and inspects
// the bones that result. LoadSkeleton links what it read into the shared bones list, and
// LoadAnimation then hangs timelines on those bones by name, so a skeleton has to come first.
// OneBone prepares the small skeleton most animation tests use, and Timeline reads back what an
// animation left on a bone.
class SkeletonFiles : public ::testing::Test {
protected:
    // Owns the bones; the parent, children and slot pointers the tests compare are raw pointers to
    // these same objects.
    std::vector<std::unique_ptr<Bone>> bones;

    // Writes text to a file of that name in the test's temporary folder; returns its path.
    static std::string Write(const std::string& name, const std::string& text) {
        // Tests look for this prefix and name in the error lines. Writing the same name again
        // replaces the earlier text.
        const std::string path = ::testing::TempDir() + "skeleton_test_" + name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a reader opens the path. Binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    void LoadSkeleton(const std::string& json) {
        // The skeleton is local and gone after linking, so a test that uses this helper sees only
        // what ended up in bones.
        Skeleton skeleton = ReadSkeletonFile(Write("skeleton.json", json));
        LinkSkeleton(skeleton, bones);
    }

    void LoadAnimation(const std::string& json) {
        ReadAnimationFile(Write("animation.json", json), bones);
    }

    // A skeleton of one bone "b" (with slot "s" and attachments "a1", "a2") for animations.
    void OneBone() {
        LoadSkeleton(R"({"bones": [{"name": "b"}],
                         "slots": [{"name": "s", "bone": "b", "attachment": "a1"}],
                         "skins": {"default": {"s": {"a1": {}, "a2": {}}}}})");
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(1u, bones.size());
    }

    const BoneTimeline& Timeline(size_t i = 0) {
        // Returned when the bone has no timeline, so the test records a failure and goes on
        // instead of following a null pointer. It is static because the function returns a
        // reference.
        static const BoneTimeline none;
        EXPECT_TRUE(bones.at(i)->timeline);
        return bones.at(i)->timeline ? *bones.at(i)->timeline : none;
    }
};

// Compares the two control points in the order a file lists them: x and y of the first, then x and
// y of the second. A key without a curve of its own starts from 0.25, 0.25, 0.75, 0.75.
void ExpectCurve(const KeyCurve& c, float c1x, float c1y, float c2x, float c2y) {
    EXPECT_FLOAT_EQ(c1x, c.c1x);
    EXPECT_FLOAT_EQ(c1y, c.c1y);
    EXPECT_FLOAT_EQ(c2x, c.c2x);
    EXPECT_FLOAT_EQ(c2y, c.c2y);
}

}  // namespace

TEST_F(SkeletonFiles, BonesSlotsAndSkinAreReadKeyByKeyAndLinked) {
    LoadSkeleton(R"({
        "bones": [
            {"name": "root", "length": 12.5, "x": 3, "y": -4.5, "rotation": 90, "other": 1},
            {"name": "arm", "parent": "root", "x": 10},
            {"name": "hand", "parent": "arm"}
        ],
        "slots": [
            {"name": "armSlot", "bone": "arm", "attachment": "arm1"},
            {"name": "rootSlot", "bone": "root"}
        ],
        "skins": {"default": {
            "armSlot": {"arm1": {"x": 1, "y": 2, "rotation": -90, "scaleX": 2, "scaleY": 0.5,
                                 "width": 64, "height": 32},
                        "arm2": {}},
            "rootSlot": {"body": {"y": 7}}
        }}})");
    ASSERT_EQ(3u, bones.size());
    const Bone& root = *bones[0];
    const Bone& arm = *bones[1];
    const Bone& hand = *bones[2];
    EXPECT_EQ("root", root.name);
    EXPECT_FLOAT_EQ(12.5f, root.length);
    EXPECT_FLOAT_EQ(3, root.setupX);
    // The position and rotation are stored twice, as setup values and as current ones, and both
    // are equal right after loading.
    EXPECT_FLOAT_EQ(3, root.x);
    EXPECT_FLOAT_EQ(-4.5f, root.y);
    EXPECT_FLOAT_EQ(90, root.rotation);
    EXPECT_FLOAT_EQ(90, root.setupRotation);
    EXPECT_EQ(nullptr, root.parent);
    EXPECT_EQ(0u, root.attachmentIndex);
    EXPECT_EQ(0u, root.textureId);
    EXPECT_FALSE(root.timeline);

    EXPECT_EQ(&root, arm.parent);
    EXPECT_EQ(&arm, hand.parent);
    // Only direct children are listed: hand is under arm and so does not appear here.
    EXPECT_EQ(std::vector<Bone*>{bones[1].get()}, root.children);
    EXPECT_FLOAT_EQ(0, arm.y);  // missing members keep their defaults
    EXPECT_FLOAT_EQ(0, arm.length);

    ASSERT_EQ(1u, arm.slots.size());
    const BoneSlot& slot = *arm.slots[0];
    EXPECT_EQ("armSlot", slot.name);
    EXPECT_EQ("arm1", slot.defaultAttachment);
    EXPECT_EQ(&arm, slot.bone);
    ASSERT_EQ(2u, slot.attachments.size());  // in file order: the attachment index
    const SkinAttachment& a = *slot.attachments[0];
    EXPECT_EQ("arm1", a.name);
    EXPECT_EQ(&slot, a.slot);
    EXPECT_FLOAT_EQ(1, a.x);
    EXPECT_FLOAT_EQ(2, a.y);
    EXPECT_FLOAT_EQ(-90, a.rotation);
    EXPECT_FLOAT_EQ(2, a.scaleX);
    EXPECT_FLOAT_EQ(0.5f, a.scaleY);
    EXPECT_EQ(64, a.width);
    EXPECT_EQ(32, a.height);
    const SkinAttachment& plain = *slot.attachments[1];
    EXPECT_EQ("arm2", plain.name);
    EXPECT_FLOAT_EQ(1, plain.scaleX);  // a missing scale is 1
    EXPECT_FLOAT_EQ(1, plain.scaleY);
    EXPECT_FLOAT_EQ(0, plain.rotation);
    // Without any animation the current attachment is arm1, which is both the slot's default and
    // index 0.
    EXPECT_EQ(&a, arm.CurrentAttachment());

    ASSERT_EQ(1u, root.slots.size());
    // The skin does hold "body" for this slot, but a slot that names no attachment keeps an empty
    // default.
    EXPECT_EQ("", root.slots[0]->defaultAttachment);
    EXPECT_TRUE(hand.slots.empty());
    EXPECT_EQ(nullptr, hand.CurrentAttachment());
}

TEST_F(SkeletonFiles, NamesThatMatchNothingAreDroppedWithALine) {
    CaptureStderr();
    LoadSkeleton(R"({
        "bones": [{"name": "a", "parent": "ghost"}, {"name": "b", "parent": "b"},
                  {"name": "c", "parent": "d"}, {"name": "d", "parent": "c"}],
        "slots": [{"name": "s", "bone": "nobody", "attachment": "x"}],
        "skins": {"default": {"nowhere": {"x": {}}}}})");
    const std::string err = GetCapturedStderr();
    // Only the bad links are dropped; all four bones stay, and those without a parent become
    // roots.
    ASSERT_EQ(4u, bones.size());
    EXPECT_EQ(nullptr, bones[0]->parent);
    EXPECT_NE(std::string::npos, err.find("bone \"a\" names no parent \"ghost\""));
    // A bone under itself, or two bones under each other, would never reach a root.
    EXPECT_EQ(nullptr, bones[1]->parent);
    EXPECT_NE(std::string::npos, err.find("bone \"b\" under \"b\" would close a loop"));
    // Links are made in file order. c goes under d first, which is still allowed; d under c would
    // then close the loop, so d is the one left without a parent.
    EXPECT_EQ(bones[3].get(), bones[2]->parent);
    EXPECT_EQ(nullptr, bones[3]->parent);
    EXPECT_NE(std::string::npos, err.find("slot \"s\" names no bone \"nobody\""));
    EXPECT_NE(std::string::npos, err.find("skin attachment \"x\" names no slot \"nowhere\""));
    EXPECT_NE(std::string::npos, err.find("skeleton_test_skeleton.json"));
}

TEST_F(SkeletonFiles, HostileFilesAreReportedWithTheFileAndKeyAndKeepDefaults) {
    struct Case {
        const char* json;
        const char* key;  // expected in the line
    };
    // Each complaint names the place as a path, with object keys joined by dots and array
    // positions in brackets, such as bones[0].x, followed by what was found there.
    const Case cases[] = {
        {R"({"bones": 5})", "bones is a number, not an array"},
        {R"({"bones": [7]})", "bones[0] is a number, not an object"},
        {R"({"bones": [{"name": 3, "x": "far"}]})", "bones[0].name is a number, not a string"},
        {R"({"bones": [{"x": "far"}]})", "bones[0].x is a string, not a number"},
        {R"({"bones": [{"rotation": null}]})", "bones[0].rotation is null"},
        {R"({"slots": {"name": "s"}})", "slots is an object, not an array"},
        {R"({"slots": [{"bone": ["b"]}]})", "slots[0].bone is an array"},
        {R"({"skins": []})", "skins is an array, not an object"},
        {R"({"skins": {"default": 1}})", "skins.default is a number"},
        {R"({"skins": {"default": {"s": 2}}})", "skins.default.s is a number"},
        {R"({"skins": {"default": {"s": {"a": true}}}})", "skins.default.s.a is a boolean"},
        {R"({"skins": {"default": {"s": {"a": {"width": 1.5}}}}})",
         "skins.default.s.a.width is not a whole number"},
        {R"({"skins": {"default": {"s": {"a": {"scaleX": "2"}}}}})",
         "skins.default.s.a.scaleX is a string"},
        {R"([1, 2])", "the top level is an array"},
        {R"({"bones": [{"name": "a"})", "not JSON"},
        {"", "not JSON"},
    };
    for (const Case& c : cases) {
        // Only one capture of a stream can be active at a time, so each case starts its own and
        // ends it before the next.
        CaptureStderr();
        Skeleton skeleton = ReadSkeletonFile(Write("hostile.json", c.json));
        const std::string err = GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find(c.key)) << c.json << "\n" << err;
        EXPECT_NE(std::string::npos, err.find("skeleton_test_hostile.json")) << c.json;
        // Whatever was created from a bad file must hold defaults: "x": "far" leaves 0. This also
        // covers the truncated file, since a bone "a" kept from it would fail the empty name
        // check. Cases that yield no bones skip the loop.
        for (const auto& bone : skeleton.bones) {
            EXPECT_EQ("", bone->name) << c.json;
            EXPECT_FLOAT_EQ(0, bone->x) << c.json;
            EXPECT_FLOAT_EQ(0, bone->rotation) << c.json;
        }
        for (const auto& a : skeleton.attachments) {
            // A width of 1.5 is refused rather than rounded, so it stays 0, and the scale given as
            // the string "2" stays 1 instead of being converted.
            EXPECT_EQ(0, a->width) << c.json;
            EXPECT_FLOAT_EQ(1, a->scaleX) << c.json;
        }
    }
}

TEST_F(SkeletonFiles, MissingOrDeeplyNestedFilesGiveAnEmptySkeleton) {
    CaptureStderr();
    Skeleton missing = ReadSkeletonFile(::testing::TempDir() + "no_such_skeleton.json");
    // On some systems a folder can be opened like a file and fails only when read, so it has its
    // own message.
    Skeleton folder = ReadSkeletonFile(::testing::TempDir());
    // Nesting deep enough to overflow a recursive parser's stack.
    Skeleton deep = ReadSkeletonFile(Write(
        "deep.json", "{\"bones\": " + std::string(200000, '[') + std::string(200000, ']') + "}"));
    const std::string err = GetCapturedStderr();
    EXPECT_TRUE(missing.bones.empty());
    EXPECT_TRUE(folder.bones.empty());
    EXPECT_TRUE(deep.bones.empty());
    EXPECT_NE(std::string::npos, err.find("no_such_skeleton.json\": No such file or directory"));
    EXPECT_NE(std::string::npos, err.find("\": is a folder"));
    // The brackets balance, so the deep file is valid JSON and has to be parsed to its end. The
    // outermost bracket is the bones array and the next one its first element, hence a complaint
    // about the shape, not the syntax.
    EXPECT_NE(std::string::npos, err.find("bones[0] is an array, not an object"));
}

TEST_F(SkeletonFiles, TranslateKeysCarryRunningValuesAndSortByTime) {
    OneBone();
    LoadAnimation(R"({"bones": {"b": {"translate": [
        {"time": 1, "y": 3, "curve": "stepped"},
        {"time": 0, "x": 5, "curve": [0, 0.1, 1, 0.9]},
        {"time": 2, "curve": "stepped"}
    ]}}})");
    // Values are carried in file order first and the keys sorted afterwards. Sorting first would
    // give other results: the key at time 0 would have y = 0, and the one at time 1 would have x =
    // 5.
    const auto& keys = Timeline().translate;
    ASSERT_EQ(3u, keys.size());
    // In file order the keys ran (1, 0, 3) with the default curve, (0, 5, 3) with its own
    // curve and (2, 5, 3) keeping that one; played in time order.
    EXPECT_FLOAT_EQ(0, keys[0].time);
    EXPECT_FLOAT_EQ(5, keys[0].x);
    EXPECT_FLOAT_EQ(3, keys[0].y);  // carried from the key before it in the file
    ExpectCurve(keys[0].curve, 0, 0.1f, 1, 0.9f);
    EXPECT_FLOAT_EQ(1, keys[1].time);
    EXPECT_FLOAT_EQ(0, keys[1].x);
    // This key comes first in the file, so its "stepped" has no earlier curve to keep and leaves
    // the default.
    ExpectCurve(keys[1].curve, 0.25f, 0.25f, 0.75f, 0.75f);
    EXPECT_FLOAT_EQ(2, keys[2].time);
    EXPECT_FLOAT_EQ(5, keys[2].x);
    ExpectCurve(keys[2].curve, 0, 0.1f, 1, 0.9f);  // "stepped" keeps the previous curve
}

TEST_F(SkeletonFiles, AKeyWithoutAMemberRepeatsThePreviousValue) {
    OneBone();
    LoadAnimation(R"({"bones": {"b": {
        "translate": [{"time": 0, "x": 5}, {"time": 1, "y": 3}],
        "rotate": [{"angle": 30}, {"time": 0.5, "curve": [0, 0, 1, 1]}, {"time": 1}],
        "scale": [{"time": 0.5, "x": 2}, {"y": 3}]
    }}})");
    const BoneTimeline& t = Timeline();
    ASSERT_EQ(2u, t.translate.size());
    EXPECT_FLOAT_EQ(5, t.translate[0].x);
    EXPECT_FLOAT_EQ(0, t.translate[0].y);
    EXPECT_FLOAT_EQ(5, t.translate[1].x);
    EXPECT_FLOAT_EQ(3, t.translate[1].y);
    for (const TranslateKey& k : t.translate)
        ExpectCurve(k.curve, 0.25f, 0.25f, 0.75f, 0.75f);
    ASSERT_EQ(3u, t.rotate.size());
    // With no key before it, a missing time is 0.
    EXPECT_FLOAT_EQ(0, t.rotate[0].time);
    // The angle 30 passes through the middle key, which sets only a time and a curve, and that
    // curve is carried on to this key in turn.
    EXPECT_FLOAT_EQ(30, t.rotate[2].angle);
    ExpectCurve(t.rotate[2].curve, 0, 0, 1, 1);
    ASSERT_EQ(2u, t.scale.size());
    // This key gives no time, so it lands on the 0.5 of the one before it and not on 0; x = 2 is
    // carried as well, and only y is its own.
    EXPECT_FLOAT_EQ(0.5f, t.scale[1].time);
    EXPECT_FLOAT_EQ(2, t.scale[1].x);
    EXPECT_FLOAT_EQ(3, t.scale[1].y);
}

TEST_F(SkeletonFiles, AttachmentKeysTimeCarriesAndNameDoesNot) {
    OneBone();
    // The attachment track is listed under slot s but ends up in the timeline of the bone that
    // holds the slot. The last key, {}, takes over the time 0.5 but gets an empty name instead of
    // "a1".
    LoadAnimation(R"({"bones": {"b": {}},
        "slots": {"s": {"attachment": [{"name": "a2"}, {"time": 0.5, "name": "a1"}, {}]}}})");
    const BoneTimeline& t = Timeline();
    EXPECT_TRUE(t.translate.empty());
    EXPECT_TRUE(t.rotate.empty());
    EXPECT_TRUE(t.scale.empty());
    ASSERT_EQ(3u, t.attachment.size());
    EXPECT_FLOAT_EQ(0, t.attachment[0].time);
    EXPECT_EQ("a2", t.attachment[0].name);
    // Two keys at 0.5: their order is not defined, their contents are.
    std::multiset<std::string> names{t.attachment[1].name, t.attachment[2].name};
    EXPECT_EQ((std::multiset<std::string>{"", "a1"}), names);
    EXPECT_FLOAT_EQ(0.5f, t.attachment[2].time);
}

TEST_F(SkeletonFiles, AnEmptyBoneObjectGivesFourEmptyListsAndALaterFileReplacesIt) {
    OneBone();
    LoadAnimation(R"({"bones": {"b": {"rotate": [{"angle": 5}], "rotate": [{"angle": 6}]}}})");
    // The JSON names "rotate" twice in one object. A reader that kept just the last of two equal
    // keys would give 1 here.
    EXPECT_EQ(2u, Timeline().rotate.size());  // a second track of a name appends
    // The second file names the bone with no tracks, and that is enough to clear the two rotate
    // keys: a bone's timeline is replaced as a whole, not merged.
    LoadAnimation(R"({"bones": {"b": {}}})");
    // Fetched only after the second load, since loading replaces the timeline and a reference
    // taken earlier could not be relied on.
    const BoneTimeline& t = Timeline();
    EXPECT_TRUE(t.translate.empty() && t.rotate.empty() && t.scale.empty() && t.attachment.empty());
}

TEST_F(SkeletonFiles, ComplaintLinesGoToStandardOutputAsTheReaderWordsThem) {
    OneBone();
    CaptureStdout();
    LoadAnimation(R"({"bones": {"b": {
        "translate": [{"time": 0, "curve": "smooth", "z": 1}],
        "rotate": [{"curve": "bouncy", "z": 1}],
        "scale": [{"curve": [0.25, 0.1, 0.75, 0.9]}, {"curve": "stepped"}, {"curve": "q"},
                  {"z": 1}],
        "colour": 5
    }}, "slots": {"s": {"attachment": [{"time": 0, "name": "a2", "color": "red"}]}}})");
    // The whole text is compared, so the silent cases count too. An unknown member gets a line in
    // translate and slots but not in rotate or scale; "stepped" and the unknown track "colour"
    // print nothing; and a scale curve given as an array is echoed although it is valid.
    EXPECT_EQ(
        "Unknown curve type in anim translate: smooth\n"
        "Unhandled parameter in anim translate: z\n"
        "Unknown curve type in anim rotate: bouncy\n"
        "0.25, 0.1, 0.75, 0.9 scale curve\n"
        "Unknown curve type in anim scale: q\n"
        "Unhandled parameter in anim slots: color\n",
        GetCapturedStdout());
    const BoneTimeline& t = Timeline();
    EXPECT_EQ(1u, t.translate.size());  // the keys are still added
    // All four scale keys are there, including the one with the unknown curve and the one with
    // only an unknown member.
    EXPECT_EQ(4u, t.scale.size());
    ASSERT_EQ(1u, t.attachment.size());
    EXPECT_EQ("a2", t.attachment[0].name);
}

TEST_F(SkeletonFiles, HostileAnimationValuesAreReportedAndLeftOut) {
    OneBone();
    struct Case {
        const char* json;
        const char* line;
    };
    const Case cases[] = {
        {R"({"bones": {"b": {"translate": [{"curve": [0.1, 0.2, 0.3]}]}}})",
         "bones.b.translate[0].curve has 3 elements, fewer than the four"},
        {R"({"bones": {"b": {"rotate": [{"curve": [0.1, "a", 0.3, 0.4]}]}}})",
         "bones.b.rotate[0].curve[1] is a string, not a number"},
        {R"({"bones": {"b": {"rotate": [{"curve": 5}]}}})",
         "bones.b.rotate[0].curve is neither an array nor a string"},
        {R"({"bones": {"b": {"scale": [{"curve": [1]}]}}})",
         "bones.b.scale[0].curve has 1 elements"},
        {R"({"bones": {"b": {"translate": [{"time": "soon", "x": [1]}]}}})",
         "bones.b.translate[0].time is a string, not a number"},
        {R"({"bones": {"b": {"translate": {"time": 1}}}})",
         "bones.b.translate is an object, not an array"},
        {R"({"bones": {"b": {"translate": [3]}}})", "bones.b.translate[0] is a number"},
        {R"({"bones": {"b": 1}})", "bones.b is a number, not an object"},
        {R"({"bones": []})", "bones is an array, not an object"},
        {R"({"bones": {"b": {}}, "slots": []})", "slots is an array, not an object"},
        {R"({"bones": {"b": {}}, "slots": {"s": []}})", "slots.s is an array"},
        {R"({"bones": {"b": {}}, "slots": {"s": {"attachment": {}}}})",
         "slots.s.attachment is an object, not an array"},
        {R"({"bones": {"b": {}}, "slots": {"s": {"attachment": [{"name": null}]}}})",
         "slots.s.attachment[0].name is null, not a string"},
        {R"({"bones": {"ghost": {"rotate": [{"angle": 1}]}}})",
         "bones.ghost names no bone of the skeleton; its tracks are dropped"},
        {"{", "not JSON"},
    };
    for (const Case& c : cases) {
        // All cases share one bone, so the timeline is cleared first; otherwise keys from the
        // previous case would be checked again.
        bones[0]->timeline.reset();
        CaptureStderr();
        LoadAnimation(c.json);
        const std::string err = GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find(c.line)) << c.json << "\n" << err;
        EXPECT_NE(std::string::npos, err.find("animation file \"")) << c.json;
        // Some cases never get as far as the bone, such as text that is not JSON or tracks for
        // "ghost". For those the error line is the whole check.
        if (!bones[0]->timeline) continue;
        for (const TranslateKey& k : bones[0]->timeline->translate) {
            EXPECT_FLOAT_EQ(0, k.time) << c.json;
            EXPECT_FLOAT_EQ(0, k.x) << c.json;
        }
        // A curve is taken whole or not at all: [0.1, "a", 0.3, 0.4] must leave all four defaults,
        // not 0.1 in the first place.
        for (const RotateKey& k : bones[0]->timeline->rotate)
            ExpectCurve(k.curve, 0.25f, 0.25f, 0.75f, 0.75f);
        for (const AttachmentKey& k : bones[0]->timeline->attachment)
            EXPECT_EQ("", k.name);
    }
}

TEST_F(SkeletonFiles, AnAnimationBeforeAnySkeletonDropsEveryBone) {
    CaptureStderr();
    LoadAnimation(R"({"bones": {"b": {}}})");
    EXPECT_NE(std::string::npos, GetCapturedStderr().find("bones.b names no bone"));
    // Reading an animation does not create the bones it names.
    EXPECT_TRUE(bones.empty());
}

// A skeleton of 20,000 bones: a binary tree listed leaves first, so every parent is named
// before it is read, with one slot and one attachment per bone and a timeline per bone. Names
// repeat only for the last bone, a second "n0", which must not replace the first.
TEST_F(SkeletonFiles, TwentyThousandBonesLinkToTheirParentsSlotsAndTimelines) {
    // Bone i has the parent (i - 1) / 2 and the children 2i + 1 and 2i + 2 where these are below
    // kBones. The number i also serves as attachment x and rotation angle, so a wrong link shows
    // up as a wrong number.
    constexpr int kBones = 20000;
    auto name = [](int i) { return "n" + std::to_string(i); };
    std::string bonesJson, slotsJson, skinJson, tracksJson;
    for (int k = 0; k < kBones; ++k) {
        const int i = kBones - 1 - k;  // leaves first
        const std::string sep = k ? ", " : "";
        // The parent of n19999 is n9999, which is listed 10,000 bones later. Bone 0 gets an empty
        // parent name, which has to read as having no parent.
        const std::string parent = i ? name((i - 1) / 2) : "";
        bonesJson += sep + R"({"name": ")" + name(i) + R"(", "parent": ")" + parent + "\"}";
        slotsJson +=
            sep + R"({"name": "s)" + std::to_string(i) + R"(", "bone": ")" + name(i) + "\"}";
        skinJson +=
            sep + R"("s)" + std::to_string(i) + R"(": {"a": {"x": )" + std::to_string(i) + "}}";
        tracksJson += sep + "\"" + name(i) + R"(": {"rotate": [{"time": 0, "angle": )" +
                      std::to_string(i) + "}]}";
    }
    // Comes after the first n0 in the file, so a lookup that let later names win would hang n1 and
    // n2 under this one.
    bonesJson += R"(, {"name": "n0", "parent": "n1"})";
    LoadSkeleton(R"({"bones": [)" + bonesJson + R"(], "slots": [)" + slotsJson +
                 R"(], "skins": {"default": {)" + skinJson + "}}}");
    ASSERT_EQ(static_cast<size_t>(kBones + 1), bones.size());
    LoadAnimation(R"({"bones": {)" + tracksJson + "}}");

    // Undoes the leaves-first order: position k in the file holds bone 19999 - k. The second n0,
    // at position 20000, is left out.
    std::vector<Bone*> byIndex(kBones, nullptr);
    for (int k = 0; k < kBones; ++k)
        byIndex[kBones - 1 - k] = bones[k].get();
    for (int i = 0; i < kBones; ++i) {
        Bone& bone = *byIndex[i];
        ASSERT_EQ(name(i), bone.name);
        EXPECT_EQ(i ? byIndex[(i - 1) / 2] : nullptr, bone.parent) << bone.name;
        // Counts the children that exist, plus the second n0 under bone 1. Bone 9999 has one,
        // since 19999 is in range and 20000 is not; bone 1 has three; bone 10000 has none.
        const size_t children = (2 * i + 1 < kBones) + (2 * i + 2 < kBones) + (i == 1);
        EXPECT_EQ(children, bone.children.size()) << bone.name;
        ASSERT_EQ(1u, bone.slots.size()) << bone.name;
        EXPECT_EQ(&bone, bone.slots[0]->bone);
        ASSERT_EQ(1u, bone.slots[0]->attachments.size());
        // The comparison is exact enough to tell neighbours apart, as a float holds every whole
        // number of this size.
        EXPECT_FLOAT_EQ(static_cast<float>(i), bone.slots[0]->attachments[0]->x);
        ASSERT_TRUE(bone.timeline) << bone.name;
        ASSERT_EQ(1u, bone.timeline->rotate.size());
        EXPECT_FLOAT_EQ(static_cast<float>(i), bone.timeline->rotate[0].angle);
    }
    // The second "n0" hangs under n1 (n1 is below the first n0, not below it) and gets no
    // timeline: the name finds the first bone.
    Bone& second = *bones.back();
    EXPECT_EQ(byIndex[1], second.parent);
    EXPECT_FALSE(second.timeline);
    // Children are kept in file order, so the bone listed last is also the last child.
    EXPECT_EQ(&second, byIndex[1]->children.back());
}
