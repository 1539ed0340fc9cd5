#pragma once
// The engine's audio member: the two channel groups every sound is heard through ("music" and
// "sfx"), the channels the game started (so that they can be paused, resumed and stopped
// together), the start of freshly played channels at the end of the frame, and silence while
// the window has no focus.
//
// Threads: the players and the main loop call from the main thread; the resource store creates
// and may release sounds from the loader thread. The two lists are guarded by one mutex (taken
// before the audio layer's own); the layer guards itself against the mixer.

#include <deque>
#include <mutex>
#include <string>

#include "platform/audio/Handles.h"
#include "platform/audio/SoundSystem.h"

namespace Orvane {

// A sound and the channel playing it; the players keep their last one of these.
struct PlayingChannel {
    SoundHandle sound;
    ChannelHandle channel;
};

class Audio {
public:
    static constexpr const char* kMusic = "music";
    static constexpr const char* kSfx = "sfx";

    SoundSystem system;
    std::string audioFolder;  // prefix of every sound file
    // Guarded by the list mutex; tests read them directly.
    std::deque<ChannelHandle> unpauseQueue;  // started paused since the last frame
    std::deque<PlayingChannel> channelList;  // every channel the players started
    int musicGroup = SoundSystem::kNoGroup;
    int sfxGroup = SoundSystem::kNoGroup;
    bool focused = true;
    bool savedMusicMute = false;
    bool savedSfxMute = false;

    Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    ~Audio() { Shutdown(); }

    // Opens the output (silent when there is no device), makes the groups, sets gAudio.
    void Init(SoundSystem::Output output = SoundSystem::Output::Device, bool streamThread = true);
    // Once per displayed frame: focus mutes, unpauses what was started, advances the output.
    void Update();
    void Update(bool hasFocus);
    void Shutdown();

    void PauseAll();
    void ResumeAll();

    // Starts the sound paused in the named group and records it; heard from the next Update.
    // Nothing is started (a record without channel) while the editor is open.
    PlayingChannel StartChannel(SoundHandle sound, const std::string& group);
    // Stops the record's channel, forgets it in the channel list and clears the record.
    void StopChannel(PlayingChannel& record);
    void StopChannelsPlaying(SoundHandle sound);
    void StopAllChannels();

    SoundHandle CreateSound(const std::string& fullPath, bool stream, bool loop);
    void ReleaseSound(SoundHandle sound);

    bool GroupMuted(const std::string& group) const;
    void SetGroupMute(const std::string& group, bool mute);

    // Channel and sound calls the players use; harmless on stale handles.
    void SetVolume(ChannelHandle channel, float volume) { system.SetVolume(channel, volume); }
    void SetLoopPoints(ChannelHandle channel, unsigned startMs, unsigned endMs) {
        system.SetLoopPoints(channel, startMs, endMs);
    }
    unsigned Position(ChannelHandle channel) const { return system.Position(channel); }
    void SetPosition(ChannelHandle channel, unsigned ms) { system.SetPosition(channel, ms); }
    bool IsPlaying(ChannelHandle channel) const { return system.IsPlaying(channel); }
    unsigned LengthMs(SoundHandle sound) const { return system.SoundLengthMs(sound); }

private:
    int GroupId(const std::string& group) const;
    void StopChannelsOf(SoundHandle sound);  // list mutex held

    std::mutex listMutex_;
    bool initialised_ = false;
};

extern Audio* gAudio;

// The groups' mute switches through gAudio, for the commands and the debug keys; not muted and
// nothing done without it.
bool GroupMuted(const std::string& group);
void SetGroupMute(const std::string& group, bool mute);
void ToggleGroupMute(const std::string& group);

}  // namespace Orvane
