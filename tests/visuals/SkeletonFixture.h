#pragma once
// An object with a Spacial and a MultipartAnimation read from JSON written by the test, the
// sequencer and frame clock to play it, and fixed steps that run sequencer then update.

#include <fstream>
#include <string>

#include "VisualFixture.h"
#include "core/Dostep.h"
#include "core/FrameClock.h"
#include "visuals/ImageAttachList.h"
#include "visuals/MultipartAnimation.h"

namespace vt {

class SkeletonTest : public VisualTest {
protected:
    Orvane::DostepSequencer sequencer;
    Orvane::FrameClock clock;
    Spacial* spacial = nullptr;
    MultipartAnimation* mpa = nullptr;

    void SetUp() override {
        VisualTest::SetUp();
        Orvane::gSequencer = &sequencer;
        Orvane::gFrameClock = &clock;
        spacial = AddSpacial();
        mpa = Add<MultipartAnimation>();
    }
    void TearDown() override {
        object.DestroyComponents();
        Orvane::gSequencer = nullptr;
        Orvane::gFrameClock = nullptr;
        VisualTest::TearDown();
    }

    // Writes text to a file in the test's temporary folder; returns its path.
    static std::string Write(const std::string& name, const std::string& text) {
        const std::string path = ::testing::TempDir() + "mpa_test_" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Reads the skeleton and animation through the component's XML, with more properties.
    void Load(const std::string& skeleton, const std::string& animation,
              const std::string& properties = "<P key=\"imageSize\">64</P>") {
        ReadInto(*mpa, "<C><SkeletonData>" + Write("skeleton.json", skeleton) +
                           "</SkeletonData><AnimationData>" + Write("animation.json", animation) +
                           "</AnimationData>" + properties + "</C>");
    }

    // Fixed steps as the main loop runs them: the sequencer first, then the update.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            sequencer.Update();
            mpa->Update();
        }
    }

    Bone& BoneNamed(const std::string& name) {
        for (auto& bone : mpa->bones) {
            if (bone->name == name) return *bone;
        }
        ADD_FAILURE() << "no bone " << name;
        return *mpa->bones.front();
    }

    ImageAttach* Image(const std::string& name) {
        return mpa->images ? mpa->images->Find(name) : nullptr;
    }
};

// One bone "b" with slot "s" showing "a1" of the attachments "a1" and "a2"; "other" holds
// slot "t" with attachment "a3".
inline const char* kOneBone = R"({
    "bones": [{"name": "b", "x": 1, "y": 2, "rotation": 10}, {"name": "other"}],
    "slots": [{"name": "s", "bone": "b", "attachment": "a1"},
              {"name": "t", "bone": "other", "attachment": "a3"}],
    "skins": {"default": {"s": {"a1": {"x": 4}, "a2": {"x": 8, "scaleX": 2}},
                          "t": {"a3": {}}}}})";

}  // namespace vt
