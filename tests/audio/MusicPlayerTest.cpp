/*
 * Steps a music player by hand and checks the volumes of its tracks, its channels and the sound
 * that comes out. AddTrack() lists a file under an alias, FadeTo() sets a target and a rate, and
 * the updates that follow start the channel and move the volume. Output needs two more things:
 * EndFrame(), so that a started channel is heard, and ServiceStreams(), so that there is decoded
 * data to mix. The load generation comes from the fake rooms, so a test sets it before it adds a
 * track.
 */
#include <thread>

#include "../core/FakeRooms.h"
#include "AudioFixture.h"
#include "audio/MusicPlayer.h"
#include "core/FrameClock.h"

namespace Orvane {
namespace {

// Sixty steps make one second, so a rate of 0.5 moves a volume by 0.5 in 60 steps.
constexpr float kStep = 1.0f / 60.0f;

class MusicPlayerTest : public AudioFixture {
protected:
    void SetUp() override {
        // Comes first, because it makes the folder that the WAV files below are written to.
        AudioFixture::SetUp();
        player.SetSource(&source);
        player.SetOn(true);
        WriteConstant("a.wav", 0.5f, 2 * kRate);
        WriteConstant("b.wav", 0.25f, 2 * kRate);
    }
    void TearDown() override {
        // A test may have pointed this at a clock on its own stack, which is gone by now.
        gFrameClock = nullptr;
        AudioFixture::TearDown();
    }
    // Decodes the streams ahead and mixes frames of output.
    void Pump(int frames) {
        while (frames > 0) {
            const int count = std::min(frames, SoundSystem::kBufferFrames);
            // Serviced before each chunk of at most kBufferFrames, so a long run doesn't mix past
            // what has been decoded.
            audio.system.ServiceStreams();
            MixLeft(count);
            frames -= count;
        }
        audio.system.ServiceStreams();
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            player.Update(kStep);
    }
    // Gives a copy, so a test asks again after its steps. An unknown alias fails the test and
    // yields an empty track.
    MusicTrack Track(const std::string& alias) {
        for (const MusicTrack& t : player.Tracks()) {
            if (t.alias == alias) return t;
        }
        ADD_FAILURE() << "no track " << alias;
        return {};
    }

    OrvaneTest::FakeRooms rooms;
    MusicPlayer player;
};

TEST_F(MusicPlayerTest, AddsEachFileOnceAndStampsTheLoadGeneration) {
    rooms.generation = 2;
    player.AddTrack("a.wav", "main", 1, 1, 0, true);
    rooms.generation = 3;
    // The same file again: the entry keeps its alias and melody and takes the new generation, 3.
    player.AddTrack("a.wav", "other", 5, 5, 0, true);
    const std::vector<MusicTrack> tracks = player.Tracks();
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].generation, 3);
    EXPECT_EQ(tracks[0].alias, "main");
    EXPECT_EQ(tracks[0].melody, 1);
    EXPECT_EQ(tracks[0].volume, 0.0f);
}

TEST_F(MusicPlayerTest, DisabledPlayerAddsAndFadesNothing) {
    player.SetOn(false);
    player.AddTrack("a.wav", "main", -1, -1, 0, true);
    EXPECT_TRUE(player.Tracks().empty());
}

TEST_F(MusicPlayerTest, FadeToStartsTheTrackAndRaisesItsVolume) {
    player.AddTrack("a.wav", "main", -1, -1, 0, true);
    player.FadeTo("main", 1.0f, 0.5f);
    player.FadeTo("nothing", 1.0f, 0.5f);
    Steps(60);
    EXPECT_NEAR(Track("main").volume, 0.5f, 1e-4);
    EndFrame();
    audio.system.ServiceStreams();
    EXPECT_NEAR(MixOne(), 0.25f, 1e-4);
    // One step more than the second still needed, so a rounding error in the sum of the steps
    // can't leave the volume short.
    Steps(61);
    EXPECT_FLOAT_EQ(Track("main").volume, 1.0f);  // never beyond the target
    EXPECT_EQ(audio.system.PlayingCount(), 1);
}

TEST_F(MusicPlayerTest, SameMelodyStartsInStep) {
    // One melody but two track numbers: the layer joins at the base's position and doesn't fade it
    // out.
    player.AddTrack("a.wav", "base", 1, 1, 0, true);
    player.AddTrack("b.wav", "layer", 1, 2, 0, true);
    // A rate of 100 would move 1.67 in one step, so the volume is full after Steps(1).
    player.FadeTo("base", 1.0f, 100.0f);
    Steps(1);
    EndFrame();
    Pump(kRate / 2 + 123);
    player.FadeTo("layer", 1.0f, 100.0f);
    Steps(1);
    const unsigned base = audio.Position(Track("base").channel.channel);
    EXPECT_GE(base, 500u);
    // Compared before any more mixing, while the new channel still stands where it was started.
    EXPECT_EQ(audio.Position(Track("layer").channel.channel), base);
    EndFrame();
    Pump(1024);
    EXPECT_NEAR(MixOne(), 0.75f, 1e-4);  // both play
}

TEST_F(MusicPlayerTest, SameTrackNumberCrossfadesOverTheNewFadeTime) {
    player.AddTrack("a.wav", "old", -1, 2, 0, true);
    player.AddTrack("b.wav", "new", -1, 2, 0, true);
    player.FadeTo("old", 1.0f, 1000.0f);
    Steps(1);
    player.FadeTo("new", 1.0f, 0.5f);
    Steps(1);
    EXPECT_EQ(Track("old").targetVolume, 0.0f);
    // The old track rose at 1000 and now falls at the 0.5 given for the new one.
    EXPECT_FLOAT_EQ(Track("old").fadeRate, 0.5f);
    Steps(59);  // one second of scaled time in all
    EXPECT_NEAR(Track("old").volume, 0.5f, 1e-3);
    EXPECT_NEAR(Track("new").volume, 0.5f, 1e-3);
    // 121 steps in all pass the two seconds that the fade takes; at 0 the old track gives up its
    // channel.
    Steps(61);
    EXPECT_FALSE(Track("old").channel.channel);
    EXPECT_FLOAT_EQ(Track("new").volume, 1.0f);
    EndFrame();
    EXPECT_EQ(audio.system.PlayingCount(), 1);
}

TEST_F(MusicPlayerTest, FadesFollowTheTimeScaleAndStopWhilePaused) {
    FrameClock clock;
    clock.dt = kStep;
    clock.timeScale = 0.5f;
    gFrameClock = &clock;
    player.AddTrack("a.wav", "main", -1, -1, 0, true);
    player.FadeTo("main", 1.0f, 1.0f);
    for (int i = 0; i < 60; ++i)
        player.Update();
    // 60 steps of 1/60 s at scale 0.5 and rate 1 add up to 0.5.
    EXPECT_NEAR(Track("main").volume, 0.5f, 1e-4);
    engine.pauseLevel = 1;
    for (int i = 0; i < 60; ++i)
        player.Update();
    EXPECT_NEAR(Track("main").volume, 0.5f, 1e-4);
}

TEST_F(MusicPlayerTest, FadedOutAliasIsNoLongerAudible) {
    player.AddTrack("a.wav", "main", -1, -1, 0, true);
    player.AddTrack("b.wav", "other", 3, 3, 0, true);
    player.FadeTo("main", 1.0f, 100.0f);
    player.FadeTo("other", 1.0f, 100.0f);
    Steps(1);
    EXPECT_EQ(player.AudibleAliases(), (std::vector<std::string>{"main", "other"}));
    // One step at 0.2 takes about 0.003 off, so the track is still heard; a target of 0 is enough
    // to drop its alias.
    player.FadeTo("main", 0.0f, 0.2f);
    Steps(1);
    EXPECT_GT(Track("main").volume, 0.0f);  // still fading out
    EXPECT_EQ(player.AudibleAliases(), (std::vector<std::string>{"other"}));
}

TEST_F(MusicPlayerTest, UnloadingStopsAndRemovesOldGenerations) {
    rooms.generation = 1;
    player.AddTrack("a.wav", "old", -1, 1, 0, true);
    rooms.generation = 2;
    player.AddTrack("b.wav", "new", -1, 2, 0, true);
    player.FadeTo("old", 1.0f, 100.0f);
    Steps(1);
    // Taken now, since the track can't be looked up once it is unloaded.
    const ChannelHandle channel = Track("old").channel.channel;
    player.UnloadTracks(1);
    ASSERT_EQ(player.Tracks().size(), 1u);
    EXPECT_EQ(player.Tracks()[0].alias, "new");
    EXPECT_FALSE(audio.IsPlaying(channel));
    EXPECT_TRUE(audio.channelList.empty());
}

TEST_F(MusicPlayerTest, ReListingAPlayingTrackKeepsItPlaying) {
    rooms.generation = 1;
    player.AddTrack("a.wav", "main", -1, -1, 0, true);
    player.FadeTo("main", 1.0f, 100.0f);
    Steps(1);
    EndFrame();
    Pump(4096);
    const ChannelHandle channel = Track("main").channel.channel;
    rooms.generation = 2;
    // Moves the entry to generation 2, so UnloadTracks(1) passes it by.
    player.AddTrack("a.wav", "main", -1, -1, 0, true);
    player.UnloadTracks(1);
    Steps(1);
    EXPECT_EQ(Track("main").channel.channel, channel);
    EXPECT_TRUE(audio.IsPlaying(channel));
    // In milliseconds; a channel that had been started again would stand near 0.
    EXPECT_GE(audio.Position(channel), 90u);
}

TEST_F(MusicPlayerTest, LoopStartContinuesFromThere) {
    WriteRamp("loop.wav", kRate / 2);  // 500 ms
    player.AddTrack("loop.wav", "main", -1, -1, 100, true);
    player.FadeTo("main", 1.0f, 1000.0f);
    Steps(1);
    EndFrame();
    Pump(kRate / 2);
    // The whole file has been mixed by now, so the next frame comes from the loop start: 100 ms is
    // frame kRate / 10.
    EXPECT_NEAR(MixOne(), Ramp(kRate / 10), 1e-6);
}

TEST_F(MusicPlayerTest, ATrackAtRateZeroIsStartedOnce) {
    player.AddTrack("a.wav", "main", -1, -1, 0, true);
    player.FadeTo("main", 1.0f, 0.0f);
    // The volume stays at 0 through all three steps, so it can't serve as the sign that the track
    // hasn't been started.
    Steps(3);
    EXPECT_EQ(audio.system.PlayingCount(), 1);
}

// A negative rate from data holds the volume where it is instead of running away from the target.
TEST_F(MusicPlayerTest, ANegativeRateHoldsTheVolume) {
    player.AddTrack("a.wav", "main", -1, -1, 0, true);
    player.FadeTo("main", 1.0f, 6.0f);
    Steps(5);
    // Applied as it is, -6 would carry the volume from 0.5 up to 1.0 in five steps, away from the
    // target.
    player.FadeTo("main", 0.0f, -6.0f);
    Steps(5);
    EXPECT_NEAR(Track("main").volume, 0.5f, 1e-5);
    player.FadeTo("main", 1.0f, -6.0f);
    Steps(5);
    EXPECT_NEAR(Track("main").volume, 0.5f, 1e-5);
    EXPECT_EQ(audio.system.PlayingCount(), 1);
}

// The loader adds tracks while the main thread fades, starts and unloads them.
TEST_F(MusicPlayerTest, AddingWhileUpdatingIsSafe) {
    player.AddTrack("a.wav", "main", 1, 1, 0, true);
    std::thread loader([&] {
        for (int i = 0; i < 40; ++i) {
            rooms.generation = i;
            player.AddTrack(i % 2 ? "a.wav" : "b.wav", "layer", 1, 2, 0, true);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // The targets run through 0, 0.5 and 1, so tracks are raised and faded out again while the
        // loader adds.
        player.FadeTo(i % 2 ? "layer" : "main", (i % 3) / 2.0f, 30.0f);
        player.Update(kStep);
        player.AudibleAliases();
        if (i % 50 == 49) player.UnloadTracks(-1);
        EndFrame();
    }
    loader.join();
    // Two files are named and a file has one entry, in whatever order the threads ran.
    EXPECT_LE(player.Tracks().size(), 2u);
}

}  // namespace
}  // namespace Orvane
