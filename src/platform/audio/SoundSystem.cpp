#include "platform/audio/SoundSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>

namespace Orvane {

// A stream channel's decoded-ahead frames: a single-producer (stream thread), single-consumer
// (mixer) ring. A seek flushes it: the consumer raises `requested` and reads nothing until the
// producer has emptied the ring, moved the file and answered with `served`.
struct AudioStream {
    AudioStream(std::string file, int outputRate, int64_t ringFrames)
        : path(std::move(file)),
          rate(outputRate),
          capacity(ringFrames),
          ring(static_cast<size_t>(ringFrames * 2)) {}

    const std::string path;
    const int rate;
    const int64_t capacity;
    std::vector<float> ring;
    // Running totals of frames, not places in the ring. Their difference is how much is waiting,
    // and each total modulo capacity is the place.
    std::atomic<int64_t> written{0};
    std::atomic<int64_t> read{0};
    // Starts one ahead of served, so a new stream counts as waiting for a seek and the mixer
    // leaves its ring alone until the first Restart.
    std::atomic<uint32_t> requested{1};
    std::atomic<uint32_t> served{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> failed{false};  // the file could not be opened: no data will ever come

    // What a seek asks for; written by the main thread, read by the stream thread.
    std::mutex paramMutex;
    int64_t seekFrame = 0;
    bool loop = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;  // exclusive, never 0 once set

    // Stream thread only.
    SoundReader reader;
    bool opened = false;
    uint32_t servedLocal = 0;
    int64_t producePos = 0;
    bool produceLoop = false;
    int64_t produceLoopStart = 0;
    int64_t produceEnd = 0;
    std::vector<float> scratch;

    // One pass of the producer; false once the stream is finished with.
    bool Service();

private:
    void Restart(uint32_t request);
    void Fill();
    void Push(const float* frames, int64_t count);
};

// Carries out a seek on the producer's side. Resetting read, otherwise the mixer's to write, is
// allowed because requests are raised under the mix lock and the mixer leaves the ring alone until
// they are served.
void AudioStream::Restart(uint32_t request) {
    {
        std::lock_guard<std::mutex> lock(paramMutex);
        producePos = seekFrame;
        produceLoop = loop;
        produceLoopStart = loopStart;
        // Without a loop the stream runs to the end of the file, whatever loop points are set.
        produceEnd = loop ? loopEnd : reader.Frames();
    }
    read.store(0, std::memory_order_relaxed);
    written.store(0, std::memory_order_relaxed);
    ended.store(false, std::memory_order_relaxed);
    reader.Seek(producePos);
    servedLocal = request;
    // Stored last with release, so a mixer that sees it also sees the emptied ring. If a newer
    // request came in meanwhile, the counters still differ and the mixer goes on waiting.
    served.store(request, std::memory_order_release);
}

// Copies in two parts when the frames run over the end of the ring: with capacity 24000, 200
// frames at 23900 put 100 at the end and 100 at the start. The count must fit the free space,
// which Fill makes sure of.
void AudioStream::Push(const float* frames, int64_t count) {
    const int64_t start = written.load(std::memory_order_relaxed);
    const int64_t at = start % capacity;
    const int64_t first = std::min(count, capacity - at);
    std::copy_n(frames, first * 2, ring.begin() + at * 2);
    std::copy_n(frames + first * 2, (count - first) * 2, ring.begin());
    // The release makes the copied samples visible before the new total, so the mixer can't read
    // frames that aren't there yet.
    written.store(start + count, std::memory_order_release);
}

// Decodes until the ring is full or the sound is over, going back to the loop start as often as
// needed. A loop shorter than the ring is therefore put in several times.
void AudioStream::Fill() {
    constexpr int64_t kChunk = 2048;
    if (scratch.empty()) scratch.resize(kChunk * 2);
    bool wrappedEmpty = false;  // a wrap that read nothing: the loop holds no frames
    for (;;) {
        // The acquire pairs with the mixer's release of read: a place is overwritten only after
        // the mixer has finished with it.
        const int64_t space = capacity - (written.load(std::memory_order_relaxed) -
                                          read.load(std::memory_order_acquire));
        if (space <= 0) return;
        const int64_t want = std::min({space, produceEnd - producePos, kChunk});
        // Nothing is read at or past produceEnd. That and a file shorter than expected both give 0
        // and are handled as the end below.
        const int64_t got = want > 0 ? reader.Read(scratch.data(), want) : 0;
        if (got > 0) {
            Push(scratch.data(), got);
            producePos += got;
            wrappedEmpty = false;
            continue;
        }
        if (produceLoop && produceEnd > produceLoopStart && !wrappedEmpty) {
            producePos = produceLoopStart;
            reader.Seek(producePos);
            // Set until a read brings frames. A second empty read in a row then ends the stream
            // instead of looping here for ever.
            wrappedEmpty = true;
            continue;
        }
        ended.store(true, std::memory_order_release);
        return;
    }
}

// Opens the file on first use, so opening it doesn't hold up Play's caller. The order matters: a
// pending seek is served before filling, or frames from the old place would go into the ring.
bool AudioStream::Service() {
    if (stopped.load(std::memory_order_acquire)) return false;
    const uint32_t request = requested.load(std::memory_order_acquire);
    if (!opened) {
        opened = true;
        std::string error;
        if (!reader.Open(path, rate, error)) {
            std::cerr << "audio: " << error << "\n";
            failed.store(true, std::memory_order_release);
            return false;
        }
    }
    if (!reader.IsOpen()) return false;
    if (request != servedLocal) Restart(request);
    // A stream that has ended still returns true and stays on the list, so a later seek can start
    // it again.
    if (!ended.load(std::memory_order_relaxed)) Fill();
    return true;
}

namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Skips 0 when the counter wraps, since 0 marks an empty handle: 4294967295 is followed by 1.
uint32_t NextGeneration(uint32_t generation) {
    return generation + 1 == 0 ? 1 : generation + 1;
}

}  // namespace

SoundSystem::SoundSystem() : clock_(SteadySeconds) {}

SoundSystem::~SoundSystem() {
    Shutdown();
}

// Does nothing when already initialised. The scratch buffers are sized before the device is
// opened, because the callback mixes into one of them.
void SoundSystem::Init(Output output, bool streamThread) {
    if (initialised_) return;
    initialised_ = true;
    rate_ = kDefaultRate;
    deviceScratch_.assign(kBufferFrames * 2, 0.0f);
    nullScratch_.assign(kBufferFrames * 2, 0.0f);
    if (output == Output::Device) {
        // Remembers whether SDL audio was started here, so that it is shut down only in that case
        // and not under someone else using it.
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            ownsSdlAudio_ = true;
        char driver[64] = "";
        const bool haveDriver =
            SDL_WasInit(SDL_INIT_AUDIO) && SDL_AudioDriverName(driver, sizeof driver) != nullptr;
        // SDL's "dummy" driver is treated as having no device: nothing is opened, Update does the
        // mixing, and no warning is printed.
        if (haveDriver && std::strcmp(driver, "dummy") != 0) {
            SDL_AudioSpec want{};
            want.freq = rate_;
            want.format = AUDIO_S16SYS;
            want.channels = 2;
            want.samples = kBufferFrames;
            want.callback = DeviceCallback;
            want.userdata = this;
            // No obtained spec: SDL converts to the device's format for us.
            deviceOpen_ = SDL_OpenAudio(&want, nullptr) == 0;
        }
        if (!deviceOpen_) {
            if (!haveDriver || std::strcmp(driver, "dummy") != 0)
                std::cerr << "audio: no audio device (" << SDL_GetError()
                          << "), sound runs silent\n";
            if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsSdlAudio_ = false;
        }
    }
    if (streamThread) {
        streamThreadStop_ = false;
        streamThread_ = std::thread(&SoundSystem::StreamLoop, this);
    }
    // A negative time means no earlier Update, so the first one only notes the time and mixes
    // nothing.
    lastTime_ = -1.0;
    // SDL opens a device paused; the callback starts with this call, once everything it uses is
    // ready.
    if (deviceOpen_) SDL_PauseAudio(0);
}

// Stops the device first, then the stream thread, so that neither is running when the channels and
// sounds are taken apart. It can be called repeatedly, and Init may follow.
void SoundSystem::Shutdown() {
    if (!initialised_) return;
    // Called without mixMutex_: closing waits for a running callback, which may itself be waiting
    // for that lock.
    if (deviceOpen_) SDL_CloseAudio();
    deviceOpen_ = false;
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSdlAudio_ = false;
    if (streamThread_.joinable()) {
        {
            // Set under the lock so that the stream thread can't check the flag, miss the change
            // and then sleep through the notification.
            std::lock_guard<std::mutex> lock(streamsMutex_);
            streamThreadStop_ = true;
        }
        streamsWake_.notify_all();
        streamThread_.join();
    }
    // Declared outside the locked block, so the old buffers are freed after mixMutex_ is released.
    std::vector<Channel> oldChannels;
    std::vector<Sound> oldSounds;
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        for (Channel& c : channels_) {
            if (c.active) End(c);
            // End has already raised the generation of an active channel. It is carried over the
            // reset, or an old handle could match the slot again.
            const uint32_t generation = c.generation;
            oldChannels.push_back(std::move(c));
            c = Channel{};
            c.generation = generation;
        }
        // Slots stay, with new generations, so handles from before never match again.
        for (Sound& s : sounds_) {
            const uint32_t generation = NextGeneration(s.generation);
            oldSounds.push_back(std::move(s));
            s = Sound{};
            s.generation = generation;
        }
        groups_.clear();
    }
    {
        std::lock_guard<std::mutex> lock(streamsMutex_);
        streams_.clear();
    }
    initialised_ = false;
}

void SoundSystem::SetClock(std::function<double()> clock) {
    clock_ = std::move(clock);
    // The times of two clocks can't be compared, so the next Update starts counting afresh.
    lastTime_ = -1.0;
}

// ---- groups

int SoundSystem::CreateGroup(const std::string& name) {
    std::lock_guard<std::mutex> lock(mixMutex_);
    // A name already present gives its existing index. Groups are only removed all at once in
    // Shutdown, so an index holds until then.
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) return static_cast<int>(i);
    }
    if (groups_.size() >= kMaxGroups) return kNoGroup;
    groups_.push_back({name, false});
    return static_cast<int>(groups_.size() - 1);
}

int SoundSystem::FindGroup(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) return static_cast<int>(i);
    }
    return kNoGroup;
}

void SoundSystem::SetGroupMute(int group, bool mute) {
    std::lock_guard<std::mutex> lock(mixMutex_);
    if (group >= 0 && group < static_cast<int>(groups_.size())) groups_[group].mute = mute;
}

bool SoundSystem::GroupMute(int group) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    return group >= 0 && group < static_cast<int>(groups_.size()) && groups_[group].mute;
}

// ---- sounds

SoundHandle SoundSystem::CreateSound(const std::string& path, bool stream, bool loop) {
    Sound sound;
    sound.stream = stream;
    sound.loop = loop;
    sound.path = path;
    std::string error;
    if (stream) {
        SoundReader probe;
        if (!probe.Open(path, rate_, error)) {
            std::cerr << "audio: " << error << "\n";
            return {};
        }
        sound.frames = probe.Frames();
    } else {
        sound.data = DecodeSoundFile(path, rate_, error, stop_);
        if (!sound.data) {
            std::cerr << "audio: " << error << "\n";
            return {};
        }
        sound.frames = sound.data->frames;
    }
    std::lock_guard<std::mutex> lock(mixMutex_);
    size_t slot = 0;
    while (slot < sounds_.size() && sounds_[slot].used)
        ++slot;
    if (slot == sounds_.size()) sounds_.emplace_back();
    sound.used = true;
    sound.generation = sounds_[slot].generation;
    sounds_[slot] = std::move(sound);
    return {static_cast<uint32_t>(slot), sounds_[slot].generation};
}

// Call with mixMutex_ held; the pointer is good only until the lock is released, since the slots
// may move or be reused.
const SoundSystem::Sound* SoundSystem::FindSound(SoundHandle sound) const {
    if (!sound || sound.slot >= sounds_.size()) return nullptr;
    const Sound& s = sounds_[sound.slot];
    return s.used && s.generation == sound.generation ? &s : nullptr;
}

// Ends every channel playing the sound before its slot is freed. The two locals above the lock
// take over the buffers, so these are let go after the mixer can run again.
void SoundSystem::ReleaseSound(SoundHandle sound) {
    std::vector<Channel> ended;
    std::shared_ptr<const SoundData> data;
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        if (!FindSound(sound)) return;
        for (Channel& c : channels_) {
            if (!c.active || c.sound != sound) continue;
            End(c);
            ended.push_back(std::move(c));
            c = Channel{};
            // The generation End raised must survive the reset, as in Shutdown.
            c.generation = ended.back().generation;
        }
        Sound& s = sounds_[sound.slot];
        data = std::move(s.data);
        s = Sound{};
        s.generation = NextGeneration(sound.generation);
    }
}

bool SoundSystem::SoundValid(SoundHandle sound) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    return FindSound(sound) != nullptr;
}

unsigned SoundSystem::SoundLengthMs(SoundHandle sound) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    const Sound* s = FindSound(sound);
    return s ? ToMs(s->frames) : 0;
}

// ---- channels

SoundSystem::Channel* SoundSystem::Find(ChannelHandle channel) {
    // Expects mixMutex_ to be held. The generation check is what makes a handle to an ended
    // channel find nothing, even when its slot is playing again.
    if (!channel || channel.slot >= channels_.size()) return nullptr;
    Channel& c = channels_[channel.slot];
    return c.active && c.generation == channel.generation ? &c : nullptr;
}

const SoundSystem::Channel* SoundSystem::Find(ChannelHandle channel) const {
    return const_cast<SoundSystem*>(this)->Find(channel);
}

int64_t SoundSystem::ToFrames(unsigned ms) const {
    // Rounded up, so that a position read back in milliseconds is the one set.
    return (static_cast<int64_t>(ms) * rate_ + 999) / 1000;
}

unsigned SoundSystem::ToMs(int64_t frames) const {
    return static_cast<unsigned>(frames * 1000 / rate_);
}

// Frees the slot for reuse and makes existing handles stale at once. Called with mixMutex_ held,
// also from inside the mixer, so it only sets flags; the stopped flag makes the next service drop
// the stream.
void SoundSystem::End(Channel& channel) {
    channel.active = false;
    channel.generation = NextGeneration(channel.generation);
    // What the channel holds is freed later on the main thread, never in the mixer.
    if (channel.stream) channel.stream->stopped.store(true, std::memory_order_release);
}

// Takes the lock twice, once to learn whether the sound is streamed and once to claim a channel,
// with the ring allocated in between. The sound is looked up again because it may have been
// released meanwhile.
ChannelHandle SoundSystem::Play(SoundHandle sound, bool paused) {
    std::string streamPath;
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        const Sound* s = FindSound(sound);
        if (!s) return {};
        if (s->stream) streamPath = s->path;
    }
    // The ring is allocated before the mixer's lock is taken, so the callback never waits on it.
    std::shared_ptr<AudioStream> stream;
    // The ring holds half a second: that is how long the producer may fall behind before the sound
    // breaks up.
    if (!streamPath.empty()) stream = std::make_shared<AudioStream>(streamPath, rate_, rate_ / 2);
    // Receives whatever the ended channel still held, so that it is freed on return and not under
    // the lock.
    Channel old;
    ChannelHandle handle;
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        const Sound* s = FindSound(sound);
        if (!s) return {};
        auto free = std::find_if(channels_.begin(), channels_.end(),
                                 [](const Channel& c) { return !c.active; });
        // With all channels busy the new sound is refused with an empty handle; none that is
        // playing gets cut off.
        if (free == channels_.end()) return {};
        old = std::move(*free);
        Channel& c = *free;
        c = Channel{};
        c.generation = old.generation;
        c.active = true;
        c.sound = sound;
        c.data = s->data;
        c.stream = stream;
        c.paused = paused;
        c.loop = s->loop;
        c.length = s->frames;
        c.loopEnd = s->frames;
        handle = {static_cast<uint32_t>(free - channels_.begin()), c.generation};
        // Comes after the fields are set, since the request copies the position and loop points
        // from the channel.
        if (stream) RequestSeek(c);
    }
    if (stream) {
        {
            std::lock_guard<std::mutex> streamsLock(streamsMutex_);
            // Listed only now, so the first service already finds the right loop settings. The
            // streams lock is taken after mixMutex_ has been released.
            streams_.push_back(stream);
        }
        streamsWake_.notify_one();
    }
    return handle;
}

// Hands the channel's place and loop to the producer. Needs mixMutex_ held, so that no mixing pass
// is under way when the request appears.
void SoundSystem::RequestSeek(Channel& channel) {
    AudioStream& s = *channel.stream;
    {
        std::lock_guard<std::mutex> lock(s.paramMutex);
        s.seekFrame = channel.position;
        s.loop = channel.loop;
        s.loopStart = channel.loopStart;
        s.loopEnd = channel.loopEnd;
    }
    // Raised after the parameters are stored; a producer that sees the new number then reads
    // settings at least that new.
    s.requested.fetch_add(1, std::memory_order_release);
}

void SoundSystem::SetChannelGroup(ChannelHandle channel, int group) {
    std::lock_guard<std::mutex> lock(mixMutex_);
    if (Channel* c = Find(channel)) c->group = group;
}

void SoundSystem::SetVolume(ChannelHandle channel, float volume) {
    std::lock_guard<std::mutex> lock(mixMutex_);
    if (Channel* c = Find(channel)) c->volume = std::clamp(volume, 0.0f, 1.0f);
}

float SoundSystem::Volume(ChannelHandle channel) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    const Channel* c = Find(channel);
    return c ? c->volume : 0.0f;
}

void SoundSystem::SetPaused(ChannelHandle channel, bool paused) {
    std::lock_guard<std::mutex> lock(mixMutex_);
    if (Channel* c = Find(channel)) c->paused = paused;
}

bool SoundSystem::Paused(ChannelHandle channel) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    const Channel* c = Find(channel);
    return c && c->paused;
}

void SoundSystem::SetLoopPoints(ChannelHandle channel, unsigned startMs, unsigned endMs) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        Channel* c = Find(channel);
        if (!c) return;
        const int64_t start = std::min(ToFrames(startMs), c->length);
        const int64_t end = endMs == 0 ? c->length : std::min(ToFrames(endMs), c->length);
        // An empty or reversed range is ignored, for instance start 1500 with end 1000. Unchanged
        // points are too, which saves a stream from emptying its ring for nothing.
        if (start >= end || (start == c->loopStart && end == c->loopEnd)) return;
        c->loopStart = start;
        c->loopEnd = end;
        // Past the new end: on from the loop start, as the stream's producer goes on.
        if (c->loop && c->position >= end) c->position = start;
        // The ring may hold frames decoded with the old points, so it is refilled from the current
        // position. Without looping the points don't affect what is decoded.
        if (c->stream && c->loop) {
            RequestSeek(*c);
            wake = true;
        }
    }
    if (wake) streamsWake_.notify_one();
}

unsigned SoundSystem::Position(ChannelHandle channel) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    const Channel* c = Find(channel);
    return c ? ToMs(c->position) : 0;
}

void SoundSystem::SetPosition(ChannelHandle channel, unsigned ms) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        Channel* c = Find(channel);
        if (!c) return;
        // A place past the end becomes the end itself, where a channel that doesn't loop finishes
        // once it is mixed again.
        c->position = std::min(ToFrames(ms), c->length);
        if (c->stream) {
            RequestSeek(*c);
            wake = true;
        }
    }
    if (wake) streamsWake_.notify_one();
}

bool SoundSystem::IsPlaying(ChannelHandle channel) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    // A paused channel counts as playing; it is gone only once it has ended or been stopped.
    return Find(channel) != nullptr;
}

SoundHandle SoundSystem::SoundOf(ChannelHandle channel) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    const Channel* c = Find(channel);
    return c ? c->sound : SoundHandle{};
}

void SoundSystem::Stop(ChannelHandle channel) {
    std::lock_guard<std::mutex> lock(mixMutex_);
    if (Channel* c = Find(channel)) End(*c);
}

int SoundSystem::PlayingCount() const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& c) { return c.active; }));
}

// ---- mixing

void SoundSystem::Advance(Channel& channel, int64_t frames) {
    // The overshoot is carried into the loop: with a loop of 100..400, position 390 plus 50 is
    // 440, which becomes 140. The modulo covers blocks longer than the loop.
    channel.position += frames;
    if (channel.loop && channel.loopEnd > channel.loopStart) {
        const int64_t span = channel.loopEnd - channel.loopStart;
        if (channel.position >= channel.loopEnd)
            channel.position = channel.loopStart + (channel.position - channel.loopEnd) % span;
    }
}

// Adds what the ring has ready, up to the frames asked for, and returns that number. When the
// producer is late the rest stays silent and the position waits, so no part of the sound is
// skipped.
int64_t SoundSystem::MixStream(Channel& channel, float* out, int frames, float gain) {
    AudioStream& s = *channel.stream;
    if (s.failed.load(std::memory_order_acquire)) {
        End(channel);
        return 0;
    }
    if (s.requested.load(std::memory_order_relaxed) != s.served.load(std::memory_order_acquire))
        return 0;  // waiting for a seek
    // Loaded before written on purpose. The other way round, the producer could push its last
    // frames and set ended between the two loads, and the channel would end with those frames
    // unheard.
    const bool ended = s.ended.load(std::memory_order_acquire);
    const int64_t readAt = s.read.load(std::memory_order_relaxed);
    const int64_t available = s.written.load(std::memory_order_acquire) - readAt;
    const int64_t count = std::min<int64_t>(available, frames);
    // Only the adding is skipped when muted or at volume 0. The frames are still consumed below,
    // so the sound is in the right place when it is heard again.
    if (gain > 0.0f) {
        for (int64_t i = 0; i < count; ++i) {
            const float* in = &s.ring[static_cast<size_t>(((readAt + i) % s.capacity) * 2)];
            out[2 * i] += in[0] * gain;
            out[2 * i + 1] += in[1] * gain;
        }
    }
    // Gives the places back to the producer, and only after they have been read.
    s.read.store(readAt + count, std::memory_order_release);
    Advance(channel, count);
    // Ends only when the producer is done and the ring is drained. A ring merely short of frames
    // keeps the channel going.
    if (ended && count == available && count < frames) End(channel);
    return count;
}

void SoundSystem::MixChannel(Channel& channel, float* out, int frames) {
    // A group number outside the list, such as kNoGroup, counts as not muted.
    const bool muted = channel.group >= 0 && channel.group < static_cast<int>(groups_.size()) &&
                       groups_[channel.group].mute;
    const float gain = muted ? 0.0f : channel.volume;
    if (channel.stream) {
        MixStream(channel, out, frames, gain);
        return;
    }
    const float* samples = channel.data ? channel.data->samples.data() : nullptr;
    int done = 0;
    // Works in runs up to the loop end or the end of the sound. With a loop of 0..300 and position
    // 250, 100 frames are mixed as 50 from 250 and 50 from 0.
    while (done < frames) {
        const bool looping = channel.loop && channel.loopEnd > channel.loopStart;
        const int64_t end = looping ? channel.loopEnd : channel.length;
        if (channel.position >= end) {
            if (!looping) break;
            channel.position = channel.loopStart;
        }
        const int64_t count = std::min<int64_t>(frames - done, end - channel.position);
        if (gain > 0.0f && samples) {
            const float* in = samples + channel.position * 2;
            float* dst = out + done * 2;
            for (int64_t i = 0; i < count * 2; ++i)
                dst[i] += in[i] * gain;
        }
        channel.position += count;
        done += static_cast<int>(count);
    }
    // Ends in the pass that used the last frame, so the channel is free for the next Play straight
    // away.
    if (!(channel.loop && channel.loopEnd > channel.loopStart) &&
        channel.position >= channel.length)
        End(channel);
}

// Clears the output and adds each channel on top, so the sum may go beyond -1..1. Paused channels
// are passed over and keep their position.
void SoundSystem::Mix(float* out, int frames) {
    std::fill_n(out, frames * 2, 0.0f);
    std::lock_guard<std::mutex> lock(mixMutex_);
    for (Channel& c : channels_) {
        if (c.active && !c.paused) MixChannel(c, out, frames);
    }
}

void SoundSystem::MixToDevice(int16_t* out, int frames) {
    // The scratch buffer holds kBufferFrames frames, so a larger request from the device is mixed
    // in pieces.
    while (frames > 0) {
        const int count = std::min(frames, kBufferFrames);
        Mix(deviceScratch_.data(), count);
        for (int i = 0; i < count * 2; ++i) {
            // Loud channels can add up to more than 1, which would not fit 16 bits: 1.5 is cut to
            // 1 and gives 32767.
            const float v = std::clamp(deviceScratch_[i], -1.0f, 1.0f);
            *out++ = static_cast<int16_t>(v * 32767.0f);
        }
        frames -= count;
    }
}

void SoundSystem::DeviceCallback(void* self, uint8_t* stream, int bytes) {
    // A frame is two 16-bit samples, 4 bytes, so 4096 bytes are 1024 frames.
    static_cast<SoundSystem*>(self)->MixToDevice(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// With no device, mixes as many frames as time has passed and discards them, so that positions
// advance and sounds end as they would be heard. With or without a device it then frees what ended
// channels held, so it should be called regularly.
void SoundSystem::Update() {
    if (initialised_ && !deviceOpen_) {
        const double now = clock_();
        if (lastTime_ >= 0.0) {
            // At most one second is caught up after a stall.
            double frames = std::min((now - lastTime_) * rate_, static_cast<double>(rate_));
            // A clock that went back counts as no time passed.
            frames = std::max(frames, 0.0) + carryFrames_;
            int64_t whole = static_cast<int64_t>(frames);
            // The fraction is kept for next time, or short intervals would run slow: 736.47 frames
            // mix 736 and carry 0.47.
            carryFrames_ = frames - static_cast<double>(whole);
            while (whole > 0) {
                const int count = static_cast<int>(std::min<int64_t>(whole, kBufferFrames));
                Mix(nullScratch_.data(), count);
                whole -= count;
            }
        }
        lastTime_ = now;
    }
    ReclaimEnded();
}

void SoundSystem::ReclaimEnded() {
    std::vector<std::shared_ptr<const SoundData>> data;
    std::vector<std::shared_ptr<AudioStream>> streams;
    std::lock_guard<std::mutex> lock(mixMutex_);
    for (Channel& c : channels_) {
        // Ended channels keep their buffers until here. Moving them out leaves the slot null, so
        // the next call finds nothing to release.
        if (c.active) continue;
        if (c.data) data.push_back(std::move(c.data));
        if (c.stream) streams.push_back(std::move(c.stream));
    }
    // Released after the lock (destruction order: lock_guard last declared, first destroyed).
}

// ---- streams

void SoundSystem::ServiceStreams() {
    // Lets one caller at a time act as producer; the rings and readers are built for a single one.
    std::lock_guard<std::mutex> serviceLock(serviceMutex_);
    std::vector<std::shared_ptr<AudioStream>> work;
    {
        std::lock_guard<std::mutex> lock(streamsMutex_);
        // Works on a copy, so that Play can add a stream while files are being read. The shared
        // pointers also keep each stream alive until the pass is over.
        work = streams_;
    }
    std::vector<AudioStream*> finished;
    for (const auto& s : work) {
        if (!s->Service()) finished.push_back(s.get());
    }
    if (finished.empty()) return;
    // The list may have grown since it was copied, so finished streams are looked up by address
    // and not by index.
    std::lock_guard<std::mutex> lock(streamsMutex_);
    streams_.erase(std::remove_if(streams_.begin(), streams_.end(),
                                  [&](const std::shared_ptr<AudioStream>& s) {
                                      return std::find(finished.begin(), finished.end(), s.get()) !=
                                             finished.end();
                                  }),
                   streams_.end());
}

void SoundSystem::StreamLoop() {
    std::unique_lock<std::mutex> lock(streamsMutex_);
    while (!streamThreadStop_) {
        // Released while decoding, so that Play and Shutdown don't wait for file reads. The stop
        // flag is checked again once the lock is back.
        lock.unlock();
        ServiceStreams();
        lock.lock();
        // Idle until a stream starts; while streams play, top them up every 10 ms.
        if (streams_.empty())
            streamsWake_.wait(lock, [this] { return streamThreadStop_ || !streams_.empty(); });
        else
            streamsWake_.wait_for(lock, std::chrono::milliseconds(10));
    }
}

}  // namespace Orvane
