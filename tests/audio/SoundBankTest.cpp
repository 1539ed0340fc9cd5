/*
 * Plays groups of numbered sound files through a mixer and reads back mixed samples to tell which
 * variant sounds and how loud. A test writes constant-level files, registers a key, plays it and
 * calls EndFrame before it samples the mix. Fades are stepped by Tick, so a test sets the number
 * of steps and can name the volume they lead to. The bank loads through a source pointer, which
 * lets one test put a counter in between.
 */
#include <random>
#include <thread>

#include "AudioFixture.h"
#include "audio/SoundBank.h"

namespace Orvane {
namespace {

// Variant i of a group sounds at the constant level i / 8, so a mixed sample names it.
class SoundBankTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        bank.SetSource(&source);
        // The fixed seed makes the picks repeat from run to run. The generator yields 32 bits; the
        // mask drops the top one, so the int handed to the bank is never negative.
        bank.SetRandom([this] { return static_cast<int>(generator() & 0x7fffffff); });
    }
    void MakeVariants(const std::string& key, int count, int64_t frames = kRate) {
        for (int i = 1; i <= count; ++i)
            WriteConstant(VariantFileName(key, i, "wav"), i / 8.0f, frames);
    }
    // The variant heard now, from the mixed level; 0 for silence.
    int Heard() { return static_cast<int>(MixOne() * 8.0f + 0.5f); }

    SoundBank bank;
    std::mt19937 generator{1234};
};

TEST_F(SoundBankTest, VariantFileNames) {
    EXPECT_EQ(VariantFileName("goal", 3, "mp3"), "goal_3.mp3");
    EXPECT_EQ(VariantFileName("glimmet_launch_ebm", 1, "ogg"), "glimmet_launch_ebm_1.ogg");
}

TEST_F(SoundBankTest, RandomVariantsNeverRepeatBackToBack) {
    for (int count : {3, 5}) {
        // Each count gets its own key, because registering a known key again would keep the
        // earlier variants.
        const std::string key = "hit" + std::to_string(count);
        MakeVariants(key, count);
        bank.Register(key, count, false, 0, 0, "wav");
        // 0 is no variant's number, so the first play passes the comparison.
        int last = 0;
        for (int play = 0; play < 10; ++play) {
            // A forced play starts another channel beside a running one, and their levels would
            // add up: variants 1 and 2 together would read as 3.
            audio.StopAllChannels();
            bank.Play(key, true);
            EndFrame();
            // Heard scales by 8 and rounds: a level of 0.375 gives 3 + 0.5, cut to 3.
            const int heard = Heard();
            EXPECT_GE(heard, 1);
            EXPECT_NE(heard, last) << "play " << play << " of " << count;
            last = heard;
        }
    }
}

TEST_F(SoundBankTest, TwoVariantsAlternate) {
    MakeVariants("step", 2);
    bank.Register("step", 2, false, 0, 0, "wav");
    std::vector<int> heard;
    for (int play = 0; play < 6; ++play) {
        audio.StopAllChannels();
        bank.Play("step", true);
        EndFrame();
        heard.push_back(Heard());
    }
    // With two variants the rule against repeats leaves a single choice, so the order is fixed
    // once the first play has taken variant 1.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST_F(SoundBankTest, NotForcedAtFullVolumeDoesNothingForcedStartsAnother) {
    MakeVariants("goal", 1);
    bank.Register("goal", 1, false, 0, 0, "wav");
    bank.Play("goal", false);
    EndFrame();
    bank.Play("goal", false);
    EndFrame();
    EXPECT_EQ(audio.system.PlayingCount(), 1);
    bank.Play("goal", true);
    EndFrame();
    EXPECT_EQ(audio.system.PlayingCount(), 2);
    // Both channels play variant 1, so the mix is the sum 1/8 + 1/8.
    EXPECT_FLOAT_EQ(MixOne(), 2.0f / 8.0f);
}

TEST_F(SoundBankTest, FadesPerFixedStep) {
    MakeVariants("wind", 1);
    bank.Register("wind", 1, true, 0, 0, "wav");
    bank.Play("wind", false);
    EndFrame();
    bank.FadeOut("wind", 6.0f);  // 0.1 per step
    // Three steps of 0.1 take the volume from 1 to 0.7.
    for (int i = 0; i < 3; ++i)
        bank.Tick();
    SoundGroup group;
    ASSERT_TRUE(bank.Group("wind", group));
    EXPECT_EQ(group.fadeState, SoundGroup::kFadingOut);
    EXPECT_NEAR(group.volume, 0.7f, 1e-5);
    EXPECT_NEAR(MixOne(), 0.7f / 8.0f, 1e-5);

    // A play while fading out turns the fade around at the same step, without a new channel.
    bank.Play("wind", false);
    // From 0.7, two steps up at 0.1 give 0.9; the third reaches 1 and ends the fade.
    bank.Tick();
    bank.Tick();
    ASSERT_TRUE(bank.Group("wind", group));
    EXPECT_EQ(group.fadeState, SoundGroup::kFadingIn);
    EXPECT_NEAR(MixOne(), 0.9f / 8.0f, 1e-5);
    bank.Tick();
    ASSERT_TRUE(bank.Group("wind", group));
    EXPECT_EQ(group.fadeState, SoundGroup::kSteady);
    EXPECT_FLOAT_EQ(group.volume, 1.0f);
    EXPECT_EQ(audio.system.PlayingCount(), 1);

    // Faded to the end: stopped.
    bank.FadeOut("wind", 30.0f);
    // A rate of 30 is 0.5 per step, so two steps go from 1 to 0.
    for (int i = 0; i < 2; ++i)
        bank.Tick();
    EXPECT_FALSE(bank.IsPlaying("wind"));
    EXPECT_TRUE(audio.channelList.empty());
}

TEST_F(SoundBankTest, FadeOutAtRateZeroStopsAtTheNextStep) {
    MakeVariants("hum", 1);
    bank.Register("hum", 1, true, 0, 0, "wav");
    bank.Play("hum", false);
    EndFrame();
    bank.FadeOut("hum", 0.0f);
    // The call itself stops nothing, even at rate zero; the group ends inside the next Tick.
    EXPECT_TRUE(bank.IsPlaying("hum"));
    bank.Tick();
    EXPECT_FALSE(bank.IsPlaying("hum"));
    EXPECT_EQ(MixOne(), 0.0f);
}

TEST_F(SoundBankTest, FadeOutOfASilentGroupDoesNothing) {
    MakeVariants("hum", 1);
    bank.Register("hum", 1, true, 0, 0, "wav");
    bank.FadeOut("hum", 1.0f);
    SoundGroup group;
    ASSERT_TRUE(bank.Group("hum", group));
    EXPECT_EQ(group.fadeState, SoundGroup::kSteady);
    bank.Play("hum", false);
    EndFrame();
    EXPECT_FLOAT_EQ(MixOne(), 1.0f / 8.0f);
}

TEST_F(SoundBankTest, LoopStartLoopsFromThereToTheEnd) {
    WriteRamp("drone_1.wav", 3 * kRate);
    bank.Register("drone", 1, true, 2000, 0, "wav");
    bank.Play("drone", false);
    EndFrame();
    // The whole file is played through, so the next sample is the first one after the jump back.
    // The loop start is in milliseconds: 2000 lands on frame 2 * kRate, not on frame 0.
    MixLeft(3 * kRate);
    EXPECT_FLOAT_EQ(MixOne(), Ramp(2 * kRate));
    EXPECT_TRUE(bank.IsPlaying("drone"));
}

TEST_F(SoundBankTest, ReRegisteringKeepsTheFirstCount) {
    MakeVariants("goal", 3);
    bank.Register("goal", 1, false, 0, 0, "wav");
    bank.Register("goal", 3, true, 500, 0, "wav");
    SoundGroup group;
    ASSERT_TRUE(bank.Group("goal", group));
    EXPECT_EQ(group.variants.size(), 1u);
    EXPECT_FALSE(group.loop);
}

TEST_F(SoundBankTest, UnknownKeysAndEmptyGroupsAreIgnored) {
    bank.Play("nothing", true);
    bank.FadeOut("nothing", 1.0f);
    bank.Register("empty", 0, false, 0, 0, "wav");
    bank.Play("empty", true);
    bank.Register("missing", 2, false, 0, 0, "wav");  // no such files
    bank.Play("missing", true);
    bank.Tick();
    EXPECT_EQ(audio.system.PlayingCount(), 0);
}

// Counts the files asked for.
class CountingSource : public SoundSource {
public:
    explicit CountingSource(SoundSource& inner) : inner_(inner) {}
    // Counted before forwarding, so a request for a file that does not exist counts too.
    unsigned Load(const std::string& name, bool stream, bool loop) override {
        ++loads;
        return inner_.Load(name, stream, loop);
    }
    SoundHandle Get(unsigned id) override { return inner_.Get(id); }
    bool Exists(const std::string& name) override { return inner_.Exists(name); }
    int loads = 0;

private:
    SoundSource& inner_;
};

// A count of 2147483647 asked for that many files, one after the other, while the game waited.
TEST_F(SoundBankTest, AHugeCountIsCappedAndAMissingVariantEndsTheList) {
    CountingSource counting(source);
    bank.SetSource(&counting);
    MakeVariants("few", 3, 1);
    testing::internal::CaptureStderr();
    bank.Register("few", 2147483647, false, 0, 0, "wav");
    std::string err = testing::internal::GetCapturedStderr();
    SoundGroup group;
    ASSERT_TRUE(bank.Group("few", group));
    EXPECT_EQ(group.variants.size(), 4u);  // the missing fourth plays nothing, as a lone one does
    EXPECT_EQ(counting.loads, 4);
    EXPECT_NE(err.find("a count of 2147483647 is more than 100"), std::string::npos) << err;
    EXPECT_NE(err.find("few_4.wav is missing; variants 5 to 100 are not looked for"),
              std::string::npos)
        << err;

    MakeVariants("many", SoundBank::kMaxVariants + 5, 1);
    counting.loads = 0;
    testing::internal::CaptureStderr();
    // Here every file exists, so the cap alone ends the list: 105 asked for, 100 loaded.
    bank.Register("many", SoundBank::kMaxVariants + 5, false, 0, 0, "wav");
    err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bank.Group("many", group));
    EXPECT_EQ(group.variants.size(), static_cast<size_t>(SoundBank::kMaxVariants));
    EXPECT_EQ(counting.loads, SoundBank::kMaxVariants);
    EXPECT_NE(err.find("a count of 105 is more than 100"), std::string::npos) << err;

    bank.Register("alone", 1, false, 0, 0, "wav");  // no file: one silent variant, no complaint
    ASSERT_TRUE(bank.Group("alone", group));
    EXPECT_EQ(group.variants.size(), 1u);
    bank.Play("many", true);
    EndFrame();
    EXPECT_GE(Heard(), 1);
}

TEST_F(SoundBankTest, EditorOpenUpdatesOrderButStartsNothing) {
    MakeVariants("step", 2);
    bank.Register("step", 2, false, 0, 0, "wav");
    engine.editorOpen = true;
    bank.Play("step", true);
    EXPECT_EQ(audio.system.PlayingCount(), 0);
    engine.editorOpen = false;
    bank.Play("step", true);
    EndFrame();
    EXPECT_EQ(Heard(), 2);  // the unheard play still counted: the other variant comes next
}

// The loader registers while the main thread plays and ticks.
TEST_F(SoundBankTest, RegisteringWhileTickingIsSafe) {
    MakeVariants("goal", 2, 200);
    std::thread loader([&] {
        // i % 7 gives seven keys, so the first seven calls add a group and the other 43 meet a
        // known key.
        for (int i = 0; i < 50; ++i)
            bank.Register("k" + std::to_string(i % 7), 1, false, 0, 0, "wav");
        for (int i = 0; i < 50; ++i)
            bank.Register("goal", 2, false, 0, 0, "wav");
    });
    for (int i = 0; i < 200; ++i) {
        // Early plays may come before the loader has registered the key; an unknown key is
        // ignored.
        bank.Play("goal", true);
        bank.Tick();
    }
    // The loader works on the bank through captured references, so it must end before the group is
    // checked and the fixture goes away.
    loader.join();
    SoundGroup group;
    ASSERT_TRUE(bank.Group("goal", group));
    EXPECT_EQ(group.variants.size(), 2u);
}

}  // namespace
}  // namespace Orvane
