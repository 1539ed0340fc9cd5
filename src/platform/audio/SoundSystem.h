#pragma once
// The audio layer: sounds, channels and named channel groups, mixed in float and played through
// the SDL audio callback (16-bit stereo, 1,024-frame buffer). With no device it runs on a null
// output that advances the channels by the real time passed between updates.
//
// Threads: sounds may be created on any thread while others play; channel and group calls come
// from the main thread; the device callback mixes; a stream thread decodes streams ahead. One
// mutex serialises the mixer with the channel calls; decoding never happens under it.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Handles.h"
#include "platform/audio/SoundFile.h"

namespace Orvane {

struct AudioStream;

class SoundSystem {
public:
    static constexpr int kDefaultRate = 44100;
    static constexpr int kBufferFrames = 1024;
    static constexpr int kMaxChannels = 100;
    static constexpr int kMaxGroups = 8;
    static constexpr int kNoGroup = -1;

    enum class Output { Device, Null };

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the device (or the null output when asked, when none opens, or under SDL's dummy
    // driver). streamThread false leaves stream decoding to ServiceStreams (tests).
    void Init(Output output = Output::Device, bool streamThread = true);
    void Shutdown();
    bool DeviceOpen() const { return deviceOpen_; }
    int Rate() const { return rate_; }

    // Groups by name; creating an existing name returns it.
    int CreateGroup(const std::string& name);
    int FindGroup(const std::string& name) const;
    void SetGroupMute(int group, bool mute);
    bool GroupMute(int group) const;

    // Asked while a sound is decoded whole, so that a long decode gives up when the program
    // quits. Set before any sound is made.
    void SetStopCheck(StopCheck stop) { stop_ = std::move(stop); }
    // Null handle, with a line on stderr, when the file cannot be read, is not a regular file,
    // or (decoded whole) lasts too long or is stopped (SoundFile.h).
    SoundHandle CreateSound(const std::string& path, bool stream, bool loop);
    // Ends every channel of the sound and forgets it.
    void ReleaseSound(SoundHandle sound);
    bool SoundValid(SoundHandle sound) const;
    unsigned SoundLengthMs(SoundHandle sound) const;

    // A free channel playing the sound from its start; null when the sound is stale or every
    // channel is busy.
    ChannelHandle Play(SoundHandle sound, bool paused);

    // Channel calls on a stale handle do nothing and answer with defaults.
    void SetChannelGroup(ChannelHandle channel, int group);
    void SetVolume(ChannelHandle channel, float volume);
    float Volume(ChannelHandle channel) const;
    void SetPaused(ChannelHandle channel, bool paused);
    bool Paused(ChannelHandle channel) const;
    // Takes effect on channels of looping sounds; an end of 0 means the end of the sound.
    void SetLoopPoints(ChannelHandle channel, unsigned startMs, unsigned endMs);
    unsigned Position(ChannelHandle channel) const;
    void SetPosition(ChannelHandle channel, unsigned ms);
    bool IsPlaying(ChannelHandle channel) const;
    SoundHandle SoundOf(ChannelHandle channel) const;
    void Stop(ChannelHandle channel);
    int PlayingCount() const;

    // Per frame: on the null output mixes the time passed since the last update; frees what
    // ended channels held.
    void Update();
    // Mixes frames stereo frames (interleaved, float) into out, which is overwritten.
    void Mix(float* out, int frames);
    // Mixes and converts to the device's 16-bit stereo, clipping at full scale.
    void MixToDevice(int16_t* out, int frames);
    // One pass of stream decoding; the stream thread runs it in a loop.
    void ServiceStreams();
    // Time source of the null output, in seconds (tests inject their own).
    void SetClock(std::function<double()> clock);

private:
    struct Sound {
        uint32_t generation = 1;
        bool used = false;
        bool stream = false;
        bool loop = false;
        std::string path;
        int64_t frames = 0;
        std::shared_ptr<const SoundData> data;
    };
    struct Channel {
        uint32_t generation = 1;
        bool active = false;
        SoundHandle sound;
        std::shared_ptr<const SoundData> data;
        std::shared_ptr<AudioStream> stream;
        int group = kNoGroup;
        float volume = 1.0f;
        bool paused = false;
        bool loop = false;
        int64_t loopStart = 0;
        int64_t loopEnd = 0;
        int64_t length = 0;
        int64_t position = 0;
    };
    struct Group {
        std::string name;
        bool mute = false;
    };

    Channel* Find(ChannelHandle channel);
    const Channel* Find(ChannelHandle channel) const;
    const Sound* FindSound(SoundHandle sound) const;
    void End(Channel& channel);
    void RequestSeek(Channel& channel);
    void MixChannel(Channel& channel, float* out, int frames);
    int64_t MixStream(Channel& channel, float* out, int frames, float gain);
    void Advance(Channel& channel, int64_t frames);
    int64_t ToFrames(unsigned ms) const;
    unsigned ToMs(int64_t frames) const;
    void StreamLoop();
    void ReclaimEnded();
    static void DeviceCallback(void* self, uint8_t* stream, int bytes);

    mutable std::mutex mixMutex_;  // channels, groups and sounds
    std::array<Channel, kMaxChannels> channels_;
    std::vector<Group> groups_;
    std::vector<Sound> sounds_;
    int rate_ = kDefaultRate;
    StopCheck stop_;
    bool deviceOpen_ = false;
    bool initialised_ = false;
    bool ownsSdlAudio_ = false;
    std::vector<float> deviceScratch_;

    // Null output.
    std::function<double()> clock_;
    double lastTime_ = -1.0;
    double carryFrames_ = 0.0;
    std::vector<float> nullScratch_;

    // Streams being decoded; guarded by streamsMutex_ (taken after mixMutex_ when both are held).
    std::mutex serviceMutex_;  // one producer at a time
    std::mutex streamsMutex_;
    std::condition_variable streamsWake_;
    std::vector<std::shared_ptr<AudioStream>> streams_;
    bool streamThreadStop_ = false;
    std::thread streamThread_;
};

}  // namespace Orvane
