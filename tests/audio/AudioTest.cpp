/*
 * Starts, mutes, pauses, stops and releases sounds in the audio layer and reads the result from
 * the mixed output and from the list of channels. The mixed sounds are constants with levels of
 * their own, so a single mixed frame tells by its sum which of them are heard. A started channel
 * is listed at once but stays silent until EndFrame(), so a test that wants output calls
 * EndFrame() before it mixes. The last two tests deal with loading: one while a stop is requested,
 * one on a second thread during play.
 */
#include <thread>

#include "AudioFixture.h"
#include "core/StopSignal.h"

namespace Orvane {
namespace {

class AudioTest : public AudioFixture {
protected:
    // Loops unless told otherwise, so the level holds however many frames a test mixes.
    SoundHandle Sound(const std::string& name, float value, bool loop = true) {
        WriteConstant(name, value);
        return audio.CreateSound(audio.audioFolder + name, false, loop);
    }
};

TEST_F(AudioTest, StartedChannelIsHeardFromTheEndOfTheFrame) {
    const PlayingChannel played = audio.StartChannel(Sound("a.wav", 0.25f), Audio::kSfx);
    ASSERT_TRUE(played.channel);
    EXPECT_EQ(audio.channelList.size(), 1u);
    // Mixed before EndFrame(): the channel is already in the list, yet it gives exact silence.
    EXPECT_EQ(MixOne(), 0.0f);
    EndFrame();
    EXPECT_FLOAT_EQ(MixOne(), 0.25f);
    EXPECT_TRUE(audio.unpauseQueue.empty());
}

TEST_F(AudioTest, NothingStartsWhileTheEditorIsOpen) {
    engine.editorOpen = true;
    EXPECT_FALSE(audio.StartChannel(Sound("a.wav", 0.25f), Audio::kSfx).channel);
    EXPECT_TRUE(audio.channelList.empty());
    EXPECT_EQ(audio.system.PlayingCount(), 0);
}

TEST_F(AudioTest, GroupsMuteByName) {
    audio.StartChannel(Sound("m.wav", 0.5f), Audio::kMusic);
    audio.StartChannel(Sound("s.wav", 0.25f), Audio::kSfx);
    EndFrame();
    // The mix is the plain sum, 0.5 + 0.25. Each subset of the two has its own total, so the 0.25
    // below means that the music alone went silent.
    EXPECT_FLOAT_EQ(MixOne(), 0.75f);
    audio.SetGroupMute(Audio::kMusic, true);
    EXPECT_TRUE(audio.GroupMuted(Audio::kMusic));
    EXPECT_FALSE(audio.GroupMuted(Audio::kSfx));
    EXPECT_FALSE(audio.GroupMuted("nothing"));
    EXPECT_FLOAT_EQ(MixOne(), 0.25f);
    audio.SetGroupMute(Audio::kSfx, true);
    EXPECT_EQ(MixOne(), 0.0f);
}

TEST_F(AudioTest, LosingFocusMutesBothAndRegainingRestoresThePlayersChoice) {
    audio.StartChannel(Sound("m.wav", 0.5f), Audio::kMusic);
    audio.StartChannel(Sound("s.wav", 0.25f), Audio::kSfx);
    audio.SetGroupMute(Audio::kMusic, true);  // the player's own choice
    EndFrame();
    audio.Update(false);
    EXPECT_TRUE(audio.GroupMuted(Audio::kMusic));
    EXPECT_TRUE(audio.GroupMuted(Audio::kSfx));
    EXPECT_EQ(MixOne(), 0.0f);
    // Were the mutes stored again here, the focus mute would pass for the player's choice and
    // Update(true) would leave the effects silent.
    audio.Update(false);  // still away: nothing changes
    audio.Update(true);
    EXPECT_TRUE(audio.GroupMuted(Audio::kMusic));
    EXPECT_FALSE(audio.GroupMuted(Audio::kSfx));
    EXPECT_FLOAT_EQ(MixOne(), 0.25f);
}

TEST_F(AudioTest, PauseAllAndResumeAllCoverEveryListedChannel) {
    audio.StartChannel(Sound("m.wav", 0.5f), Audio::kMusic);
    audio.StartChannel(Sound("s.wav", 0.25f), Audio::kSfx);
    EndFrame();
    audio.PauseAll();
    EXPECT_EQ(MixOne(), 0.0f);
    audio.ResumeAll();
    EXPECT_FLOAT_EQ(MixOne(), 0.75f);
}

TEST_F(AudioTest, StoppingForgetsChannels) {
    const SoundHandle a = Sound("a.wav", 0.5f);
    const SoundHandle b = Sound("b.wav", 0.25f);
    PlayingChannel first = audio.StartChannel(a, Audio::kSfx);
    audio.StartChannel(a, Audio::kSfx);
    audio.StartChannel(b, Audio::kSfx);
    EndFrame();
    // Three channels are listed, two of a and one of b. This takes one of a and clears the
    // caller's record; StopChannelsPlaying(a) then takes the other.
    audio.StopChannel(first);
    EXPECT_FALSE(first.channel);
    EXPECT_EQ(audio.channelList.size(), 2u);
    audio.StopChannel(first);  // a record without a channel is left alone
    audio.StopChannelsPlaying(a);
    ASSERT_EQ(audio.channelList.size(), 1u);
    EXPECT_EQ(audio.channelList.front().sound, b);
    EXPECT_FLOAT_EQ(MixOne(), 0.25f);
    audio.StopAllChannels();
    EXPECT_TRUE(audio.channelList.empty());
    EXPECT_EQ(MixOne(), 0.0f);
}

TEST_F(AudioTest, ReleasedSoundEndsItsChannelsAndIsForgotten) {
    const SoundHandle a = Sound("a.wav", 0.5f);
    const PlayingChannel played = audio.StartChannel(a, Audio::kSfx);
    EndFrame();
    // The sound loops, so its channel ends because of the release and not by reaching its end.
    audio.ReleaseSound(a);
    EXPECT_FALSE(audio.IsPlaying(played.channel));
    EXPECT_TRUE(audio.channelList.empty());
    EXPECT_FALSE(audio.StartChannel(a, Audio::kSfx).channel);
}

TEST_F(AudioTest, EndedChannelsArePruned) {
    WriteConstant("short.wav", 0.5f, 100);
    audio.StartChannel(audio.CreateSound(audio.audioFolder + "short.wav", false, false),
                       Audio::kSfx);
    EndFrame();
    EXPECT_EQ(audio.channelList.size(), 1u);
    // 200 frames run past the 100 of the sound; the entry is gone after the next EndFrame().
    MixLeft(200);
    EndFrame();
    EXPECT_TRUE(audio.channelList.empty());
}

// A quit request (SIGTERM) reaches a sound being decoded whole on the loader thread.
TEST_F(AudioTest, AQuitRequestStopsDecodingWhole) {
    WriteConstant("a.wav", 0.25f);
    const std::string path = audio.audioFolder + "a.wav";
    RequestLoopStop();
    testing::internal::CaptureStderr();
    const SoundHandle whileQuitting = audio.CreateSound(path, false, false);
    const std::string err = testing::internal::GetCapturedStderr();
    // Cleared before the checks: the request would otherwise outlive this test, and the
    // CreateSound() at the end has to succeed.
    ClearLoopStop();
    EXPECT_FALSE(whileQuitting);
    EXPECT_NE(err.find(path + ": decoding stopped"), std::string::npos) << err;
    EXPECT_TRUE(audio.CreateSound(path, false, false));
}

// The resource store creates, and may release, sounds on the loader thread during play.
TEST_F(AudioTest, LoaderCreatesAndReleasesWhileTheMainThreadPlays) {
    // At 64 frames a round, 500 frames last eight rounds, so channels also end by themselves
    // between the starts and stops.
    WriteConstant("a.wav", 0.25f, 500);
    const std::string path = audio.audioFolder + "a.wav";
    const SoundHandle playing = audio.CreateSound(path, false, false);
    std::thread loader([&] {
        for (int i = 0; i < 30; ++i)
            audio.ReleaseSound(audio.CreateSound(path, false, false));
    });
    for (int i = 0; i < 200; ++i) {
        PlayingChannel started = audio.StartChannel(playing, Audio::kSfx);
        EndFrame();
        MixLeft(64);
        if (i % 2) audio.StopChannel(started);
    }
    // The thread uses path by reference and must end before it goes away. No ASSERT stands between
    // its start and this join, since an early return would destroy a joinable thread and end the
    // process.
    loader.join();
    audio.StopAllChannels();
    EXPECT_TRUE(audio.channelList.empty());
}

}  // namespace
}  // namespace Orvane
