/*
 * Keeps the sound system, its two groups and the list of started channels in step. StartChannel
 * creates a channel paused and queues it; the next Update unpauses the queue, advances the system
 * and drops ended channels from the list. In between, the caller can set volume, position and loop
 * points before anything is heard. Init must come first, as it creates the groups and publishes
 * gAudio, through which the free functions work.
 */
#include "audio/Audio.h"

#include <algorithm>

#include "core/EngineState.h"
#include "core/Input.h"
#include "core/StopSignal.h"

namespace Orvane {

Audio* gAudio = nullptr;

bool GroupMuted(const std::string& group) {
    return gAudio && gAudio->GroupMuted(group);
}

void SetGroupMute(const std::string& group, bool mute) {
    if (gAudio) gAudio->SetGroupMute(group, mute);
}

void ToggleGroupMute(const std::string& group) {
    SetGroupMute(group, !GroupMuted(group));
}

void Audio::Init(SoundSystem::Output output, bool streamThread) {
    // A repeated Init keeps the running system and its groups, ignores the new output settings,
    // and only resets the focus flag and gAudio.
    if (!initialised_) {
        system.SetStopCheck(LoopStopRequested);
        system.Init(output, streamThread);
        musicGroup = system.CreateGroup(kMusic);
        sfxGroup = system.CreateGroup(kSfx);
        initialised_ = true;
    }
    focused = true;
    gAudio = this;
}

void Audio::Shutdown() {
    // Makes the second call harmless when the destructor follows an explicit Shutdown.
    if (!initialised_) return;
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        unpauseQueue.clear();
        channelList.clear();
    }
    system.Shutdown();
    initialised_ = false;
    // Another instance may have taken over the global by now; its pointer is left alone.
    if (gAudio == this) gAudio = nullptr;
}

void Audio::Update() {
    Update(gInput ? gInput->HasFocus() : true);
}

void Audio::Update(bool hasFocus) {
    // Acts only when the focus changes. The mutes are saved once, at the loss; saving them in
    // every unfocused frame would store the forced true and leave both groups silent after the
    // return. A group the player had muted before the loss stays muted afterwards.
    if (hasFocus && !focused) {
        focused = true;
        system.SetGroupMute(musicGroup, savedMusicMute);
        system.SetGroupMute(sfxGroup, savedSfxMute);
    } else if (!hasFocus && focused) {
        focused = false;
        savedMusicMute = system.GroupMute(musicGroup);
        savedSfxMute = system.GroupMute(sfxGroup);
        system.SetGroupMute(musicGroup, true);
        system.SetGroupMute(sfxGroup, true);
    }
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        for (ChannelHandle channel : unpauseQueue)
            system.SetPaused(channel, false);
        unpauseQueue.clear();
    }
    system.Update();
    // Channels that ended by themselves are forgotten.
    std::lock_guard<std::mutex> lock(listMutex_);
    channelList.erase(
        std::remove_if(channelList.begin(), channelList.end(),
                       [this](const PlayingChannel& p) { return !system.IsPlaying(p.channel); }),
        channelList.end());
}

void Audio::PauseAll() {
    std::lock_guard<std::mutex> lock(listMutex_);
    for (const PlayingChannel& p : channelList)
        system.SetPaused(p.channel, true);
}

void Audio::ResumeAll() {
    std::lock_guard<std::mutex> lock(listMutex_);
    for (const PlayingChannel& p : channelList)
        system.SetPaused(p.channel, false);
}

PlayingChannel Audio::StartChannel(SoundHandle sound, const std::string& group) {
    if (gEngine && gEngine->editorOpen) return {};
    const ChannelHandle channel = system.Play(sound, true);
    // Without a channel nothing is listed, so neither container ever holds an empty handle from
    // here.
    if (!channel) return {};
    system.SetChannelGroup(channel, GroupId(group));
    std::lock_guard<std::mutex> lock(listMutex_);
    unpauseQueue.push_back(channel);
    channelList.push_back({sound, channel});
    return {sound, channel};
}

void Audio::StopChannel(PlayingChannel& record) {
    if (!record.channel) return;
    std::lock_guard<std::mutex> lock(listMutex_);
    // Matched by channel, not by sound, since one sound can play on several channels and only this
    // one is to end. The record keeps its sound; only the channel is cleared, which makes a second
    // call return at once.
    auto it = std::find_if(channelList.begin(), channelList.end(),
                           [&](const PlayingChannel& p) { return p.channel == record.channel; });
    if (it != channelList.end()) channelList.erase(it);
    system.Stop(record.channel);
    record.channel = {};
}

void Audio::StopChannelsPlaying(SoundHandle sound) {
    std::lock_guard<std::mutex> lock(listMutex_);
    StopChannelsOf(sound);
}

// The mutex is not recursive, so this helper must not lock it again; StopChannelsPlaying and
// ReleaseSound hold it around the call.
void Audio::StopChannelsOf(SoundHandle sound) {
    if (!sound) return;
    // A partition keeps the matching entries intact at the end, where remove_if would leave them
    // unspecified and their channels could not be stopped. For sounds A, B, A and a request for A,
    // the list becomes B, A, A; the last two are stopped and then erased.
    auto it = std::stable_partition(channelList.begin(), channelList.end(),
                                    [&](const PlayingChannel& p) { return p.sound != sound; });
    for (auto stop = it; stop != channelList.end(); ++stop)
        system.Stop(stop->channel);
    channelList.erase(it, channelList.end());
}

void Audio::StopAllChannels() {
    std::lock_guard<std::mutex> lock(listMutex_);
    for (const PlayingChannel& p : channelList)
        system.Stop(p.channel);
    channelList.clear();
    unpauseQueue.clear();
}

SoundHandle Audio::CreateSound(const std::string& fullPath, bool stream, bool loop) {
    return system.CreateSound(fullPath, stream, loop);
}

void Audio::ReleaseSound(SoundHandle sound) {
    std::lock_guard<std::mutex> lock(listMutex_);
    // The channels go first, so that none in the list still refers to the sound when it is
    // released.
    StopChannelsOf(sound);
    system.ReleaseSound(sound);
}

int Audio::GroupId(const std::string& group) const {
    // The two built-in groups are answered from the stored ids; any other name is looked up in the
    // sound system.
    if (group == kMusic) return musicGroup;
    if (group == kSfx) return sfxGroup;
    return system.FindGroup(group);
}

bool Audio::GroupMuted(const std::string& group) const {
    return system.GroupMute(GroupId(group));
}

void Audio::SetGroupMute(const std::string& group, bool mute) {
    system.SetGroupMute(GroupId(group), mute);
}

}  // namespace Orvane
