/*
 * Mixes music as a set of tracks that each move their volume towards a target. AddTrack registers
 * a file, FadeTo only sets target and rate, and Update does the work: it starts silent tracks that
 * now have a target, then moves all volumes one step. A track exists from AddTrack until
 * UnloadTracks removes its generation, while its channel lives only from Start until the volume is
 * back at 0. One mutex guards the track list, and the private helpers expect it to be held
 * already.
 */
#include "audio/MusicPlayer.h"

#include <algorithm>

#include "audio/SoundSource.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/RoomView.h"

namespace Orvane {

MusicPlayer* gMusicPlayer = nullptr;

// Off freezes the player: AddTrack, FadeTo and Update return early, while tracks and channels
// already there stay as they are.
void MusicPlayer::SetOn(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = on;
}

bool MusicPlayer::IsOn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return enabled_;
}

void MusicPlayer::AddTrack(const std::string& file, const std::string& alias, int melody, int track,
                           int loopStart, bool loop) {
    SoundSource* source = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!enabled_) return;
        source = &Source();
    }
    const RoomView* rooms = Rooms::Get();
    // Loading runs with the mutex free, so Update and FadeTo need not wait for a file.
    const int generation = rooms ? rooms->LoadGeneration() : 0;
    // Asked for again when known, which keeps the stream alive for the room being loaded.
    const unsigned id = source->Load(file, true, loop);
    std::lock_guard<std::mutex> lock(mutex_);
    for (MusicTrack& t : tracks_) {
        // Tracks are identified by file. A known one gets the new generation and sound id but
        // keeps its alias, volume and channel, so music goes on playing across rooms: renewed in
        // generation 5, it survives UnloadTracks(4).
        if (t.file == file) {
            t.generation = generation;
            t.soundId = id;
            return;
        }
    }
    MusicTrack added;
    added.soundId = id;
    added.file = file;
    added.alias = alias;
    added.melody = melody;
    added.track = track;
    added.generation = generation;
    added.loopStart = loopStart;
    tracks_.push_back(added);
}

void MusicPlayer::FadeTo(const std::string& alias, float volume, float ratePerSecond) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!enabled_) return;
    // The first track with this alias is taken; an unknown alias changes nothing.
    for (MusicTrack& t : tracks_) {
        if (t.alias == alias) {
            t.targetVolume = volume;
            t.fadeRate = ratePerSecond;
            return;
        }
    }
}

std::vector<std::string> MusicPlayer::AudibleAliases() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> aliases;
    for (const MusicTrack& t : tracks_) {
        // Judged by target, not by current volume: a track fading out is already left out, and one
        // yet to start is included.
        if (t.targetVolume != 0.0f) aliases.push_back(t.alias);
    }
    return aliases;
}

void MusicPlayer::UnloadTracks(int generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (MusicTrack& t : tracks_) {
        // Channels are stopped before the records are erased, because the handle needed to stop
        // them is in the record.
        if (t.generation <= generation && gAudio) gAudio->StopChannel(t.channel);
    }
    tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(),
                                 [&](const MusicTrack& t) { return t.generation <= generation; }),
                  tracks_.end());
}

void MusicPlayer::Update() {
    const float scaledDt = gFrameClock ? gFrameClock->dt * gFrameClock->timeScale : 1.0f / 60.0f;
    Update(scaledDt);
}

void MusicPlayer::Update(float scaledDt) {
    std::lock_guard<std::mutex> lock(mutex_);
    // While a menu holds the game paused, fades stand still.
    if (!enabled_ || (gEngine && gEngine->pauseLevel >= 1)) return;
    for (MusicTrack& t : tracks_) {
        // A track whose channel still plays (a fade rate of 0 can leave its volume at 0) is not
        // started a second time.
        if (t.volume == 0.0f && t.targetVolume != 0.0f &&
            !(gAudio && gAudio->IsPlaying(t.channel.channel)))
            Start(t);
    }
    // A separate loop after all starts, because Start also changes the targets of other tracks.
    // This way both sides of a crossfade begin to move in the same step.
    for (MusicTrack& t : tracks_) {
        if (t.volume != t.targetVolume) Fade(t, scaledDt);
    }
}

void MusicPlayer::Start(MusicTrack& track) {
    if (!gAudio) return;
    const SoundHandle sound = Source().Get(track.soundId);
    track.channel = gAudio->StartChannel(sound, Audio::kMusic);
    const ChannelHandle channel = track.channel.channel;
    if (!channel) return;
    // The channel is still paused here, so silence, loop points and position are all in place
    // before the first sample is heard.
    gAudio->SetVolume(channel, 0.0f);
    if (track.loopStart != 0)
        gAudio->SetLoopPoints(channel, static_cast<unsigned>(track.loopStart),
                              gAudio->LengthMs(sound));
    // In step with the last other playing track of the same melody.
    const MusicTrack* lead = nullptr;
    for (const MusicTrack& other : tracks_) {
        if (&other != &track && other.melody == track.melody && other.channel.channel &&
            other.channel.channel != channel)
            lead = &other;
    }
    if (lead) {
        const unsigned position = gAudio->Position(lead->channel.channel);
        if (position != 0) gAudio->SetPosition(channel, position);
    }
    // The older tracks on this number fade out while this one fades in.
    for (MusicTrack& other : tracks_) {
        if (&other != &track && other.track == track.track && other.channel.channel &&
            other.channel.channel != channel) {
            other.targetVolume = 0.0f;
            // Turns the new track's fade time into a rate for a full-volume track. With a target
            // of 0.5 and a rate of 0.25 the new one needs 2 seconds; 0.25 / 0.5 gives 0.5 per
            // second, which takes an old one from 1 to 0 in the same 2 seconds. The divisor is not
            // 0, as Update starts only tracks with a nonzero target.
            other.fadeRate = track.fadeRate / track.targetVolume;
        }
    }
}

void MusicPlayer::Fade(MusicTrack& track, float scaledDt) {
    // A negative rate (a wrong value in data) acts like 0: the volume holds.
    const float step = std::max(0.0f, track.fadeRate * scaledDt);
    if (track.volume < track.targetVolume) {
        // Clamped so that a step never overshoots: 0.75 with a step of 0.5 and a target of 1 ends
        // at exactly 1. Update compares the two volumes for equality, so the fade ends only on an
        // exact hit.
        track.volume = std::min(track.volume + step, track.targetVolume);
    } else {
        track.volume = std::max(track.volume - step, track.targetVolume);
        // Reaching silence gives the channel up. With volume and target both at 0, a later FadeTo
        // meets the start condition in Update and the track begins on a fresh channel.
        if (track.volume <= 0.0f) {
            if (gAudio) gAudio->StopChannel(track.channel);
            track.channel = {};
            track.targetVolume = 0.0f;
            return;
        }
    }
    if (gAudio) gAudio->SetVolume(track.channel.channel, track.volume);
}

std::vector<MusicTrack> MusicPlayer::Tracks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, so the caller can read it after the mutex is released.
    return {tracks_.begin(), tracks_.end()};
}

void MusicPlayer::SetSource(SoundSource* source) {
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = source;
}

SoundSource& MusicPlayer::Source() const {
    // Without a source of its own, or after SetSource(nullptr), the player uses the shared room
    // sounds.
    return source_ ? *source_ : RoomSounds();
}

}  // namespace Orvane
