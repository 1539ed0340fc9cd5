#pragma once
// The game's music as layered, streamed tracks. A track is silent until its target volume is
// raised, then starts and fades toward it. Tracks sharing a melody number start in step with
// each other; a track starting on a track number in use fades the older one out over the time
// of its own fade-in.
//
// Threads: AddTrack runs on the loader thread while a room is read; everything else on the main
// thread. The queue of tracks is guarded; streams are opened outside the lock.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Audio.h"

namespace Orvane {

class SoundSource;

struct MusicTrack {
    unsigned soundId = 0;
    std::string file;
    std::string alias;
    PlayingChannel channel;
    int melody = -1;
    int track = -1;
    float volume = 0.0f;
    float targetVolume = 0.0f;
    float fadeRate = 1.0f;  // volume per second of scaled time
    int generation = 0;     // room load generation that last listed it
    int loopStart = 0;      // ms; 0 = no loop points
};

class MusicPlayer {
public:
    // Enabled right after the audio system starts; while off nothing is added, faded or played.
    void SetOn(bool on);
    bool IsOn() const;

    void AddTrack(const std::string& file, const std::string& alias, int melody, int track,
                  int loopStart, bool loop);
    void FadeTo(const std::string& alias, float volume, float ratePerSecond);
    std::vector<std::string> AudibleAliases() const;
    // Removes every track whose generation is at most the given one, stopping it first.
    void UnloadTracks(int generation);
    // Per fixed step, with the frame clock's dt times the time scale.
    void Update();
    void Update(float scaledDt);

    std::vector<MusicTrack> Tracks() const;  // a copy, in order
    void SetSource(SoundSource* source);     // null: the room manager's store

private:
    void Start(MusicTrack& track);
    void Fade(MusicTrack& track, float scaledDt);
    SoundSource& Source() const;

    mutable std::mutex mutex_;
    std::deque<MusicTrack> tracks_;
    bool enabled_ = false;
    SoundSource* source_ = nullptr;
};

extern MusicPlayer* gMusicPlayer;

}  // namespace Orvane
