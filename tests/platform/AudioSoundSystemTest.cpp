// The audio layer driven through its mixer, with no device: mixed samples are checked directly.

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "LoneFifo.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/SoundSystem.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;
// Files written at this rate pass through the mixer without resampling, so output frame n of a
// lone channel is source frame n. Tests that want resampling write their file at another rate and
// work out the expected samples from the ratio of the two.
constexpr int kRate = SoundSystem::kDefaultRate;

// Mono float WAV whose sample i is Ramp(i), so every mixed sample tells its source frame.
float Ramp(int64_t i) {
    // Values run from 1/16384 to 10000/16384, about 0.61. All are exact in a float, so tests can
    // compare without rounding, and none is zero, so silence can't pass for a sample. The ramp
    // repeats every 10000 frames: Ramp(10000) equals Ramp(0), and a frame offset wrong by a
    // multiple of 10000 would go unnoticed.
    return static_cast<float>(i % 10000 + 1) / 16384.0f;
}

// Gives each test its own folder and its own sound system with no device behind it. A test writes
// a ramp file, creates and plays a sound from it, then pulls frames by hand with MixLeft; time
// moves only as frames are mixed, unless a test calls Update.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run at the same time out of
        // each other's files.
        dir = fs::temp_directory_path() /
              ("orvane_audio_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // With false here streams are decoded only when a test calls ServiceStreams, which makes
        // the moment at which data arrives exact. The threaded test at the end passes true
        // instead.
        system.Init(SoundSystem::Output::Null, false);
    }
    void TearDown() override {
        // The system goes down first, so that nothing still uses the files when their folder is
        // removed.
        system.Shutdown();
        fs::remove_all(dir);
    }

    // The rate goes into the file but does not change the samples, so frames / rate sets the
    // length: kRate / 4 frames at kRate / 2 last 500 ms.
    std::string WriteRamp(const std::string& name, int64_t frames, int rate = kRate,
                          SoundFormat format = SoundFormat::WavFloat) {
        std::vector<float> samples(static_cast<size_t>(frames));
        for (int64_t i = 0; i < frames; ++i)
            samples[i] = Ramp(i);
        const std::string path = (dir / name).string();
        std::string error;
        // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a
        // function returning a string can't do.
        EXPECT_TRUE(WriteSoundFile(path, samples, 1, rate, format, error)) << error;
        return path;
    }

    // Mixes frames and returns the left side.
    std::vector<float> MixLeft(int frames) {
        // Mix fills interleaved stereo, two floats a frame, so the left side sits at the even
        // indices. Each call carries on where the one before it stopped, and tests count frames
        // across calls.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        system.Mix(out.data(), frames);
        std::vector<float> left(frames);
        for (int i = 0; i < frames; ++i)
            left[i] = out[2 * i];
        return left;
    }

    fs::path dir;
    SoundSystem system;
};

// The file is half a second long, hence 500 ms. Only 32 frames of it are mixed, so the channel
// must still be playing at the end.
TEST_F(SoundSystemTest, DecodesMonoToBothSidesWithItsLength) {
    const SoundHandle sound = system.CreateSound(WriteRamp("a.wav", kRate / 2), false, false);
    ASSERT_TRUE(sound);
    EXPECT_EQ(system.SoundLengthMs(sound), 500u);
    // The second argument of Play says whether the channel starts paused.
    const ChannelHandle channel = system.Play(sound, false);
    std::vector<float> out(64);
    system.Mix(out.data(), 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], Ramp(i));
        EXPECT_FLOAT_EQ(out[2 * i + 1], Ramp(i));
    }
    EXPECT_TRUE(system.IsPlaying(channel));
}

// Lossy formats don't give the ramp back sample for sample, so this checks only that a sound of
// about the right length and loudness comes out.
TEST_F(SoundSystemTest, ReadsEveryFormat) {
    struct Case {
        const char* name;
        SoundFormat format;
    };
    for (const Case& c : {Case{"a.ogg", SoundFormat::Ogg}, Case{"a.flac", SoundFormat::Flac},
                          Case{"a.mp3", SoundFormat::Mp3}, Case{"a16.wav", SoundFormat::Wav16}}) {
        const SoundHandle sound =
            system.CreateSound(WriteRamp(c.name, kRate, kRate, c.format), false, false);
        ASSERT_TRUE(sound) << c.name;
        // The 30 ms of slack allow for the padding that lossy encoders such as MP3 add around the
        // samples.
        EXPECT_NEAR(system.SoundLengthMs(sound), 1000.0, 30.0) << c.name;
        system.Play(sound, false);
        float energy = 0.0f;
        for (float v : MixLeft(4096))
            energy += std::fabs(v);
        // The ramp itself would sum to about 512 over these 4096 frames, so 10 is far below a good
        // decode yet well above silence.
        EXPECT_GT(energy, 10.0f) << c.name;
        // Releasing ends the channel too; without it the next format would be mixed on top of this
        // one and its energy would prove nothing.
        system.ReleaseSound(sound);
    }
}

TEST_F(SoundSystemTest, ResamplesToTheOutputRate) {
    const SoundHandle sound =
        system.CreateSound(WriteRamp("half.wav", kRate / 4, kRate / 2), false, false);
    ASSERT_TRUE(sound);
    EXPECT_EQ(system.SoundLengthMs(sound), 500u);
    system.Play(sound, false);
    const std::vector<float> left = MixLeft(200);
    // Even output frames fall on a source frame, odd ones halfway between two and must be their
    // mean. For i = 2, left[2] is Ramp(1) = 2/16384 and left[3] is the mean of 2/16384 and
    // 3/16384, 2.5/16384.
    for (int i = 0; i + 1 < 200; i += 2) {
        EXPECT_FLOAT_EQ(left[i], Ramp(i / 2));
        EXPECT_FLOAT_EQ(left[i + 1], (Ramp(i / 2) + Ramp(i / 2 + 1)) / 2);
    }
}

// The same file is mixed once decoded whole and once streamed, four buffers each. The outputs are
// compared for exact equality, so a stream may not lose or repeat a fraction of a frame where one
// decoded piece meets the next.
TEST_F(SoundSystemTest, StreamsResampleLikeDecodedSounds) {
    const std::string path = WriteRamp("half.wav", kRate / 2, kRate / 2);
    const SoundHandle whole = system.CreateSound(path, false, false);
    const SoundHandle stream = system.CreateSound(path, true, false);
    EXPECT_EQ(system.SoundLengthMs(whole), system.SoundLengthMs(stream));
    const ChannelHandle a = system.Play(whole, false);
    std::vector<float> wholeOut;
    for (int i = 0; i < 4; ++i) {
        const std::vector<float> part = MixLeft(SoundSystem::kBufferFrames);
        wholeOut.insert(wholeOut.end(), part.begin(), part.end());
    }
    // The first channel must be gone before the stream starts, or both would be summed into
    // streamOut.
    system.Stop(a);
    system.Play(stream, false);
    std::vector<float> streamOut;
    for (int i = 0; i < 4; ++i) {
        // Servicing before each mix keeps decoded data ahead of the mixer; a stream that runs dry
        // gives silence, which would break the comparison.
        system.ServiceStreams();
        const std::vector<float> part = MixLeft(SoundSystem::kBufferFrames);
        streamOut.insert(streamOut.end(), part.begin(), part.end());
    }
    EXPECT_EQ(wholeOut, streamOut);
}

// Follows one and then two channels through the conversion to 16 bits. Both sounds loop, since 100
// frames are few and neither may end during the checks.
TEST_F(SoundSystemTest, DeviceSamplesAreSixteenBitAndClipped) {
    std::vector<float> half(100, 0.5f);
    std::vector<float> more(100, 0.75f);
    std::string error;
    ASSERT_TRUE(
        WriteSoundFile((dir / "h.wav").string(), half, 1, kRate, SoundFormat::WavFloat, error));
    ASSERT_TRUE(
        WriteSoundFile((dir / "m.wav").string(), more, 1, kRate, SoundFormat::WavFloat, error));
    const ChannelHandle first =
        system.Play(system.CreateSound((dir / "h.wav").string(), false, true), false);
    std::vector<int16_t> out(4);
    system.MixToDevice(out.data(), 2);
    // 0.5 * 32767 is 16383.5, and the fraction is cut off rather than rounded up.
    EXPECT_EQ(out[0], 16383);
    system.Play(system.CreateSound((dir / "m.wav").string(), false, true), false);
    system.MixToDevice(out.data(), 2);
    // 0.5 + 0.75 = 1.25 is beyond full scale, so it must stop at 32767; without clipping the
    // conversion would overflow int16_t. The last of the four samples, the right side of the
    // second frame, is checked as well.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[3], 32767);
    system.SetVolume(first, 0.0f);
    system.MixToDevice(out.data(), 2);
    // With the first channel at volume zero only 0.75 is left, which gives 24575. The sum is
    // clipped, not the channels, so the louder sound comes back unharmed.
    EXPECT_EQ(out[1], static_cast<int16_t>(0.75f * 32767.0f));
}

// A sound that can't be made comes back as a handle that tests false, streamed or not, and playing
// such an empty handle gives no channel.
TEST_F(SoundSystemTest, MissingOrBrokenFileGivesNoSound) {
    std::ofstream(dir / "bad.mp3") << "not a sound";
    EXPECT_FALSE(system.CreateSound((dir / "none.wav").string(), false, false));
    EXPECT_FALSE(system.CreateSound((dir / "bad.mp3").string(), false, false));
    EXPECT_FALSE(system.CreateSound((dir / "none.ogg").string(), true, true));
    EXPECT_FALSE(system.Play(SoundHandle{}, false));
    // A sound name that is empty leaves the audio folder itself.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(system.CreateSound(dir.string() + "/", false, false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(dir.string() +
                                                          "/: cannot read sound: is a folder"),
              std::string::npos);
}

// A sound a room or a sound list names that is no regular file: a FIFO would hold the loader in
// its open until a writer came, a pipe (a name that reaches /proc/self/fd/1) until it ended.
// Each is refused at once with a line, streamed or decoded whole.
TEST_F(SoundSystemTest, AFileThatIsNoRegularFileIsRefusedWithALine) {
    // The pipe gets the bytes of a well-formed WAV, so a refusal can come only from the kind of
    // file, not from its contents. 64 frames of 16 bits also fit a pipe's buffer, which FilledPipe
    // needs as nobody reads while it writes.
    std::ifstream in(WriteRamp("small.wav", 64, kRate, SoundFormat::Wav16), std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (bool stream : {false, true}) {
        for (bool pipe : {false, true}) {
            const std::string what =
                std::string(pipe ? "pipe" : "FIFO") + (stream ? " stream" : "");
            // Both are made anew each round. The FIFO has the same path every time, which works
            // because its destructor unlinks it at the end of the round.
            testing_fifo::LoneFifo fifo((dir / "music_loop.ogg").string());
            testing_fifo::FilledPipe filled(wav);
            ASSERT_TRUE(fifo.ready() && filled.ready()) << what;
            const std::string path = pipe ? filled.path() : fifo.path();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(system.CreateSound(path, stream, true)) << what;
            EXPECT_NE(testing::internal::GetCapturedStderr().find(
                          path + ": cannot read sound: is not a regular file"),
                      std::string::npos)
                << what;
        }
    }
}

// A WAV that says it holds one frame a second is small on disk and huge once resampled to the
// output rate: 44,100 frames become 1.9e9. Decoded whole such a sound is refused before any
// decoding; streamed it plays, as a stream holds only what it decodes ahead.
TEST_F(SoundSystemTest, ASoundTooLongAtTheOutputRateIsDecodedWholeNever) {
    struct Case {
        const char* name;
        int64_t frames;
        bool stream;
        const char* line;  // none: the sound is made
    } cases[] = {
        {"slow.wav", 44100, false, "it lasts 44100 s at 44100 Hz"},
        {"six_minutes.wav", 360, false, "it lasts 360 s at 44100 Hz"},
        {"slow_stream.wav", 44100, true, nullptr},
    };
    for (const Case& c : cases) {
        // At a rate of 1 the frame count is the length in seconds, so 360 frames last 360 s, just
        // a little over the limit of 300 s, while the file stays tiny.
        const std::string path = WriteRamp(c.name, c.frames, 1);
        testing::internal::CaptureStderr();
        const SoundHandle sound = system.CreateSound(path, c.stream, false);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.line) {
            EXPECT_FALSE(sound) << c.name;
            EXPECT_NE(
                err.find(path + ": sound is too long to decode whole (at most 300 s): " + c.line),
                std::string::npos)
                << err;
            continue;
        }
        ASSERT_TRUE(sound) << c.name << ": " << err;
        // 44100 s are 44,100,000 ms, which still fits in 32 unsigned bits.
        EXPECT_EQ(system.SoundLengthMs(sound), 44100u * 1000u);
        system.Play(sound, false);
        system.ServiceStreams();
        const std::vector<float> left = MixLeft(4);
        EXPECT_FLOAT_EQ(left[0], Ramp(0));
        // One source frame stretches over kRate output frames, so output frame 2 lies only 2 /
        // kRate of the way from Ramp(0) to Ramp(1).
        EXPECT_FLOAT_EQ(left[2], Ramp(0) + (Ramp(1) - Ramp(0)) * 2.0f / kRate);
    }
}

// A long decode asks whether to stop between its pieces and gives up, with a line, once told.
TEST_F(SoundSystemTest, DecodingWholeGivesUpWhenAskedToStop) {
    const std::string path = WriteRamp("long.wav", kRate * 2);
    int asked = 0;
    // Answers no three times and yes on the fourth call. The file has to be long enough for the
    // decoder to ask that often, hence two seconds of it.
    system.SetStopCheck([&asked] { return ++asked > 3; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(system.CreateSound(path, false, false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  path + ": decoding stopped, the game is quitting"),
              std::string::npos);
    // Exactly four: once told to stop, the decoder must not ask again or go on with another piece.
    EXPECT_EQ(asked, 4);
    // Takes the check away, after which the same file decodes; the refusal above was therefore due
    // to the check and not to the file.
    system.SetStopCheck(nullptr);
    EXPECT_TRUE(system.CreateSound(path, false, false));
}

// Ogg Vorbis files cut short or damaged: those the decoder refuses give no sound, any it opens
// plays without harm, and the leak check (see lsan.supp) finds nothing of ours.
TEST_F(SoundSystemTest, MalformedOggFilesAreRefusedOrPlayedWithoutHarm) {
    std::ifstream in(WriteRamp("whole.ogg", kRate, kRate, SoundFormat::Ogg), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    int refused = 0;
    // Four places, each cut or damaged, each decoded whole or streamed, make 16 tries. The two
    // shortest cuts, 60 and 200 bytes, must fail both ways, which gives the 4 refusals asked for
    // at the end.
    for (size_t cut : {size_t{60}, size_t{200}, bytes.size() / 8, bytes.size() / 2}) {
        for (bool damage : {false, true}) {
            std::string broken = bytes.substr(0, damage ? bytes.size() : cut);
            if (damage) {
                // The length stays whole and up to 64 bytes from the cut on are changed. XOR with
                // a value other than zero alters every byte it touches, so the damage is certain.
                for (size_t i = cut; i < cut + 64 && i < broken.size(); ++i)
                    broken[i] = static_cast<char>(broken[i] ^ 0x5a);
            }
            const std::string path = (dir / "broken.ogg").string();
            // The temporary stream closes at the end of this statement, so the bytes are in the
            // file before CreateSound opens it.
            std::ofstream(path, std::ios::binary) << broken;
            for (bool stream : {false, true}) {
                const SoundHandle sound = system.CreateSound(path, stream, false);
                if (!sound) {
                    ++refused;
                    continue;
                }
                system.Play(sound, false);
                system.ServiceStreams();
                // The samples are not looked at, since damaged data may decode to anything; what
                // counts is that mixing gets through them.
                MixLeft(4096);
                system.ReleaseSound(sound);
            }
        }
    }
    EXPECT_GE(refused, 4);  // at least the cuts inside the headers, each way
}

// An mp3 of a few silent frames whose header claims some four trillion frames: the length a file
// claims is only a hint, never an allocation.
TEST_F(SoundSystemTest, FileClaimingAHugeLengthDecodesWhatItHolds) {
    // A layer III frame of this kind takes 144 * 128000 / 44100 bytes, 417 once rounded down.
    std::string frame(417, '\0');  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz
    const char header[] = {'\xFF', '\xFB', '\x90', '\x64'};
    frame.replace(0, 4, header, 4);
    std::string first = frame;
    // The tag goes behind the 4 header bytes and 32 bytes of side information. The explicit length
    // of 12 is needed because the text holds zero bytes, at the first of which a plain C string
    // would end.
    first.replace(36, 12, std::string("Xing\0\0\0\x01\xFF\xFF\xFF\xF0", 12));
    std::ofstream file(dir / "huge.mp3", std::ios::binary);
    file << first;
    for (int i = 0; i < 20; ++i)
        file << frame;
    file.close();
    SoundHandle sound;
    // A buffer sized from the claimed count would make the allocation throw.
    EXPECT_NO_THROW(sound = system.CreateSound((dir / "huge.mp3").string(), false, false));
    // Refusing the file is accepted too. If it is decoded, 21 frames of 1152 samples last about
    // 550 ms, well below the bound.
    if (sound) {
        EXPECT_LT(system.SoundLengthMs(sound), 2000u);
    }
}

TEST_F(SoundSystemTest, PausedChannelIsSilentUntilUnpaused) {
    const ChannelHandle channel =
        system.Play(system.CreateSound(WriteRamp("a.wav", kRate), false, false), true);
    for (float v : MixLeft(1024))
        ASSERT_EQ(v, 0.0f);
    // A paused channel must not move on unheard: after the pause the first sample is still frame
    // 0.
    EXPECT_EQ(system.Position(channel), 0u);
    system.SetPaused(channel, false);
    EXPECT_FLOAT_EQ(MixLeft(1)[0], Ramp(0));
}

TEST_F(SoundSystemTest, VolumeScalesAndGroupMuteSilencesButAdvances) {
    const int sfx = system.CreateGroup("sfx");
    EXPECT_EQ(system.CreateGroup("sfx"), sfx);
    EXPECT_EQ(system.FindGroup("music"), SoundSystem::kNoGroup);
    // Starts paused so that group and volume are in place before the first frame is mixed.
    const ChannelHandle channel =
        system.Play(system.CreateSound(WriteRamp("a.wav", kRate), false, false), true);
    system.SetChannelGroup(channel, sfx);
    system.SetVolume(channel, 0.5f);
    system.SetPaused(channel, false);
    EXPECT_FLOAT_EQ(MixLeft(1)[0], Ramp(0) * 0.5f);

    system.SetGroupMute(sfx, true);
    EXPECT_TRUE(system.GroupMute(sfx));
    // One frame was mixed before the mute and 99 pass during it, so the next one heard is frame
    // 100. Had the mute held the channel still, it would be frame 1.
    for (float v : MixLeft(99))
        ASSERT_EQ(v, 0.0f);
    system.SetGroupMute(sfx, false);
    EXPECT_FLOAT_EQ(MixLeft(1)[0], Ramp(100) * 0.5f);
}

TEST_F(SoundSystemTest, PositionIsExactAndSettable) {
    const ChannelHandle channel =
        system.Play(system.CreateSound(WriteRamp("a.wav", 2 * kRate), false, false), false);
    MixLeft(SoundSystem::kBufferFrames * 10);
    const double expectMs = SoundSystem::kBufferFrames * 10 * 1000.0 / kRate;
    // Position is in whole milliseconds, hence the tolerance of one.
    EXPECT_NEAR(system.Position(channel), expectMs, 1.0);

    system.SetPosition(channel, 1000);
    EXPECT_EQ(system.Position(channel), 1000u);
    // 1000 ms at kRate is frame kRate, so a seek must land on the exact frame and not on the start
    // of a buffer.
    EXPECT_FLOAT_EQ(MixLeft(1)[0], Ramp(kRate));
}

TEST_F(SoundSystemTest, LoopContinuesFromItsLoopStart) {
    const int64_t frames = kRate / 2;  // 500 ms
    const ChannelHandle channel =
        system.Play(system.CreateSound(WriteRamp("loop.wav", frames), false, true), false);
    // Loop points are in milliseconds, and an end of 0 stands for the end of the sound. 200 ms is
    // frame kRate / 5, where play must go on right after the last frame, in the middle of a single
    // Mix call.
    system.SetLoopPoints(channel, 200, 0);
    const std::vector<float> left = MixLeft(static_cast<int>(frames) + 10);
    const int64_t loopStart = kRate / 5;
    EXPECT_FLOAT_EQ(left[frames - 1], Ramp(frames - 1));
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(left[frames + i], Ramp(loopStart + i));
    EXPECT_TRUE(system.IsPlaying(channel));
    EXPECT_EQ(system.Position(channel), static_cast<unsigned>((loopStart + 10) * 1000 / kRate));
}

TEST_F(SoundSystemTest, LoopWithoutPointsRepeatsTheWholeSound) {
    const ChannelHandle channel =
        system.Play(system.CreateSound(WriteRamp("loop.wav", 300), false, true), false);
    // 700 frames pass the end of the 300 frame sound twice: output frame 650 is 650 - 600 = 50 of
    // the third round.
    const std::vector<float> left = MixLeft(700);
    EXPECT_FLOAT_EQ(left[300], Ramp(0));
    EXPECT_FLOAT_EQ(left[650], Ramp(50));
    EXPECT_TRUE(system.IsPlaying(channel));
}

TEST_F(SoundSystemTest, FinishedSoundStopsAndItsHandleGoesStale) {
    const SoundHandle sound = system.CreateSound(WriteRamp("short.wav", 1000), false, false);
    const ChannelHandle channel = system.Play(sound, false);
    const std::vector<float> left = MixLeft(1024);
    EXPECT_FLOAT_EQ(left[999], Ramp(999));
    // The sound ends inside this mix; the 24 frames after it must be silence, and the channel is
    // already free without a call to Update.
    EXPECT_EQ(left[1000], 0.0f);
    EXPECT_FALSE(system.IsPlaying(channel));
    EXPECT_EQ(system.PlayingCount(), 0);

    // The freed slot is reused; the old handle must not reach the new channel.
    const ChannelHandle next = system.Play(sound, false);
    // The slot is the same, so the handle has to differ in something else. If the stale one still
    // matched, the next two calls would mute and stop the new channel.
    EXPECT_EQ(next.slot, channel.slot);
    system.SetVolume(channel, 0.0f);
    system.Stop(channel);
    EXPECT_TRUE(system.IsPlaying(next));
    EXPECT_FLOAT_EQ(MixLeft(1)[0], Ramp(0));
}

TEST_F(SoundSystemTest, ReleasedSoundEndsItsChannels) {
    const SoundHandle sound = system.CreateSound(WriteRamp("a.wav", kRate), false, true);
    const SoundHandle other = system.CreateSound(WriteRamp("b.wav", kRate), false, true);
    const ChannelHandle a = system.Play(sound, false);
    const ChannelHandle b = system.Play(sound, false);
    const ChannelHandle c = system.Play(other, false);
    system.ReleaseSound(sound);
    EXPECT_FALSE(system.IsPlaying(a));
    EXPECT_FALSE(system.IsPlaying(b));
    EXPECT_TRUE(system.IsPlaying(c));
    EXPECT_FALSE(system.SoundValid(sound));
    EXPECT_FALSE(system.Play(sound, false));
    // Only the channel of the other sound is left. Had one of the released channels stayed in the
    // mix, the sample would be a multiple of Ramp(0).
    EXPECT_FLOAT_EQ(MixLeft(1)[0], Ramp(0));
    system.ReleaseSound(sound);  // twice is harmless
    system.Update();
}

TEST_F(SoundSystemTest, AllChannelsBusyGivesNoChannel) {
    const SoundHandle sound = system.CreateSound(WriteRamp("a.wav", 100), false, true);
    // Paused channels hold their place as playing ones do, so kMaxChannels of them leave no room
    // and the next Play gives an empty handle.
    for (int i = 0; i < SoundSystem::kMaxChannels; ++i)
        ASSERT_TRUE(system.Play(sound, true));
    EXPECT_FALSE(system.Play(sound, true));
}

TEST_F(SoundSystemTest, StreamPlaysLoopsAndSeeks) {
    const int64_t frames = kRate;  // longer than the stream's ring
    const SoundHandle sound = system.CreateSound(WriteRamp("s.wav", frames), true, true);
    ASSERT_TRUE(sound);
    EXPECT_EQ(system.SoundLengthMs(sound), 1000u);
    const ChannelHandle channel = system.Play(sound, false);
    // Nothing is decoded yet: silence, and the position waits for the data.
    EXPECT_EQ(MixLeft(16)[0], 0.0f);
    EXPECT_EQ(system.Position(channel), 0u);

    system.SetLoopPoints(channel, 500, 0);
    int64_t at = 0;
    bool ok = true;
    while (at < frames + 1000) {
        system.ServiceStreams();
        for (float v : MixLeft(SoundSystem::kBufferFrames)) {
            // Past the end the source goes on from 500 ms, frame kRate / 2: output frame kRate +
            // 10 is source frame kRate / 2 + 10.
            const int64_t source = at < frames ? at : kRate / 2 + (at - frames);
            // Gathered into one flag, so that one slip doesn't print a failure for each of the
            // thousands of frames after it.
            ok = ok && v == Ramp(source);
            ++at;
        }
    }
    EXPECT_TRUE(ok);
    EXPECT_TRUE(system.IsPlaying(channel));

    system.SetPosition(channel, 250);
    // What was decoded ahead belongs to the old position. The seek takes effect for the mixer once
    // the stream has been serviced, and the first frame must then be the one at 250 ms.
    system.ServiceStreams();
    EXPECT_FLOAT_EQ(MixLeft(1)[0], Ramp(kRate / 4));
}

// Loop points moved before the position: play and position both go on from the new loop start.
TEST_F(SoundSystemTest, LoopPointsBehindThePositionRestartTheLoop) {
    for (bool stream : {false, true}) {
        const SoundHandle sound =
            system.CreateSound(WriteRamp(stream ? "s.wav" : "w.wav", kRate), stream, true);
        const ChannelHandle channel = system.Play(sound, false);
        system.SetPosition(channel, 600);
        system.ServiceStreams();
        // One frame is mixed at 600 ms, so the channel really stands there when the loop is moved
        // to 100 to 300 ms, wholly behind it.
        MixLeft(1);
        system.SetLoopPoints(channel, 100, 300);
        system.ServiceStreams();
        EXPECT_FLOAT_EQ(MixLeft(1)[0], Ramp(kRate / 10)) << "stream " << stream;
        system.ServiceStreams();
        MixLeft(SoundSystem::kBufferFrames - 1);
        // The single frame above and these kBufferFrames - 1 make one full buffer since the loop
        // start at 100 ms.
        EXPECT_EQ(system.Position(channel), 100 + SoundSystem::kBufferFrames * 1000u / kRate)
            << "stream " << stream;
        // Ends this round's channel so that the streamed round is mixed alone.
        system.Stop(channel);
    }
}

TEST_F(SoundSystemTest, NonLoopingStreamEnds) {
    const SoundHandle sound = system.CreateSound(WriteRamp("s.wav", 3000), true, false);
    const ChannelHandle channel = system.Play(sound, false);
    // The stream is serviced before each buffer, so it runs out because the file ends and not for
    // want of decoding. The count bounds the loop in case the channel never ends.
    for (int i = 0; i < 4 && system.IsPlaying(channel); ++i) {
        system.ServiceStreams();
        MixLeft(SoundSystem::kBufferFrames);
    }
    EXPECT_FALSE(system.IsPlaying(channel));
    // Both are called once more with the stream already over, as a running game would do.
    system.Update();
    system.ServiceStreams();
}

// The file went away after the sound was made: the channel ends instead of waiting for data that
// never comes, also when a seek was asked for after the failed open.
TEST_F(SoundSystemTest, StreamWhoseFileVanishedEnds) {
    const std::string path = WriteRamp("gone.wav", kRate);
    const SoundHandle sound = system.CreateSound(path, true, true);
    ASSERT_TRUE(sound);
    // Gone between creation and play: the stream opens its file again when it is serviced, and
    // that open is the one that fails.
    fs::remove(path);
    const ChannelHandle channel = system.Play(sound, false);
    system.ServiceStreams();
    system.SetPosition(channel, 100);
    system.ServiceStreams();
    MixLeft(SoundSystem::kBufferFrames);
    EXPECT_FALSE(system.IsPlaying(channel));
}

TEST_F(SoundSystemTest, NullOutputAdvancesInRealTime) {
    double now = 10.0;
    system.SetClock([&] { return now; });
    const ChannelHandle channel =
        system.Play(system.CreateSound(WriteRamp("a.wav", 2 * kRate), false, false), false);
    // The first Update only sets the time from which later ones measure. Each later one advances
    // the channel by the clock's step, 0.5 s and then 0.25 s, which makes 500 and 750 ms.
    system.Update();
    now += 0.5;
    system.Update();
    EXPECT_EQ(system.Position(channel), 500u);
    now += 0.25;
    system.Update();
    EXPECT_EQ(system.Position(channel), 750u);
}

TEST(SoundSystemDevice, DummyDriverRunsOnTheNullOutput) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundSystem system;
    system.Init();
    // The dummy driver counts as no device, so Update has to go the way of the null output.
    EXPECT_FALSE(system.DeviceOpen());
    system.Update();
    system.Shutdown();
}

// SDL's disk driver writing to /dev/null gives a real callback thread without a sound card: the
// callback mixes while the main thread plays, seeks and stops, the loader creates and releases
// sounds and the stream thread decodes (run under ThreadSanitizer in CI).
TEST(SoundSystemDevice, CallbackThreadMixesWhileOthersPlay) {
    const fs::path dir =
        fs::temp_directory_path() / ("orvane_audio_disk_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto write = [&](const std::string& name, int64_t frames) {
        std::vector<float> samples(static_cast<size_t>(frames));
        for (int64_t i = 0; i < frames; ++i)
            samples[i] = Ramp(i);
        std::string error;
        EXPECT_TRUE(
            WriteSoundFile((dir / name).string(), samples, 1, kRate, SoundFormat::WavFloat, error))
            << error;
        return (dir / name).string();
    };
    const std::string shortPath = write("a.wav", 2000);
    const std::string longPath = write("s.wav", kRate);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    SoundSystem system;
    system.Init();
    if (!system.DeviceOpen()) {
        // GTEST_SKIP returns from the test at once, so the clean-up has to come before it.
        system.Shutdown();
        fs::remove_all(dir);
        GTEST_SKIP() << "SDL's disk audio driver is not available";
    }
    const int sfx = system.CreateGroup("sfx");
    const SoundHandle stream = system.CreateSound(longPath, true, true);
    const SoundHandle loop = system.CreateSound(longPath, false, true);
    ASSERT_TRUE(stream && loop);
    // Creates and releases 40 sounds while the main thread plays others, so sounds come and go
    // under the running callback.
    std::thread loader([&] {
        for (int i = 0; i < 40; ++i)
            system.ReleaseSound(system.CreateSound(shortPath, false, i % 2 == 0));
    });
    for (int i = 0; i < 200; ++i) {
        const ChannelHandle s = system.Play(stream, i % 2 == 0);
        const ChannelHandle l = system.Play(loop, false);
        system.SetChannelGroup(l, sfx);
        system.SetVolume(s, 0.5f);
        system.SetLoopPoints(s, 100, 0);
        // Reaches 1990 ms in a sound of 1000 ms, so from i = 100 on the seeks go to its end or
        // beyond.
        system.SetPosition(s, 10 * static_cast<unsigned>(i));
        system.SetPaused(s, false);
        system.SetGroupMute(sfx, i % 3 == 0);
        // Rounds 0, 40, 80, 120 and 160 leave their stream playing, and rounds 0, 50, 100 and 150
        // their loop, so up to nine channels stay in the mix.
        if (i % 40) system.Stop(s);  // a few keep playing, the rest end at once
        if (i % 50) system.Stop(l);
        system.Update();
    }
    loader.join();
    // The callback really mixes: a playing channel moves on by itself.
    const ChannelHandle watched = system.Play(loop, false);
    ASSERT_TRUE(watched);
    // Nothing here mixes by hand, so only the callback can move the position. The deadline makes a
    // callback that never runs a failed test instead of one that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (system.Position(watched) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_GT(system.Position(watched), 0u);
    system.Shutdown();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::remove_all(dir);
}

// The loader creates sounds while the main thread plays and the stream thread decodes.
TEST_F(SoundSystemTest, CreatingWhilePlayingIsSafe) {
    // A system of its own, with the stream thread on; the fixture serves only for its folder and
    // WriteRamp.
    SoundSystem threaded;
    threaded.Init(SoundSystem::Output::Null, true);
    const std::string path = WriteRamp("a.wav", 2000);
    const SoundHandle stream = threaded.CreateSound(WriteRamp("s.wav", 20000), true, true);
    std::thread loader([&] {
        for (int i = 0; i < 20; ++i)
            threaded.ReleaseSound(threaded.CreateSound(path, false, false));
    });
    std::vector<float> out(SoundSystem::kBufferFrames * 2);
    for (int i = 0; i < 50; ++i) {
        const ChannelHandle c = threaded.Play(stream, false);
        threaded.SetPosition(c, 10);
        // No sample is checked, as what is mixed depends on how far the stream thread has got. The
        // test is about the threads getting through their work together.
        threaded.Mix(out.data(), SoundSystem::kBufferFrames);
        // 17 of the 50 rounds stop their channel; the others leave a looping one behind, so the
        // stream thread has several to serve at once.
        if (i % 3 == 0) threaded.Stop(c);
        threaded.Update();
    }
    // The loader still uses the system, so it has to finish before Shutdown.
    loader.join();
    threaded.Shutdown();
}

}  // namespace
}  // namespace Orvane
