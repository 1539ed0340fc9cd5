#pragma once
// The engine-wide store of sound effects. Each effect is a named group of numbered variant
// files; playing a group picks a variant at random, never the one heard last. Groups fade per
// fixed step, independent of dt and the time scale.
//
// Threads: Register runs on the loader thread while objects are read; Play, FadeOut and Tick
// run on the main thread. The map is guarded; files are loaded outside the lock.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Audio.h"

namespace Orvane {

class SoundSource;

struct SoundVariant {
    unsigned soundId = 0;  // resolved to a sound at play time, so a released one is never heard
    std::string file;
    PlayingChannel channel;
    int loopStart = 0;
    int loopEnd = 0;
};

struct SoundGroup {
    enum FadeState { kFadingIn = 0, kFadingOut = 1, kSteady = 2 };

    std::vector<SoundVariant> variants;  // in play order: the one played last at the end
    int fadeState = kSteady;
    float fadeStep = 0.0f;
    float volume = 1.0f;
    bool loop = false;
    int loopStart = 0;  // ms; 0 = none
    int loopEnd = 0;    // ms; 0 = the end of the sound

    void AddVariant(const std::string& file, SoundSource& source);
    void Reload(SoundSource& source);
    bool IsPlaying() const;
    void Play(bool force, SoundSource& source, const std::function<int()>& random);
    void Tick();

private:
    void ApplyVolume();
    void StopAll();
};

// "goal", 3, "mp3" -> "goal_3.mp3".
std::string VariantFileName(const std::string& key, int number, const std::string& extension);

class SoundBank {
public:
    static constexpr float kStepsPerSecond = 60.0f;
    static constexpr float kStopNow = 999999.0f;
    // No effect has anywhere near this many variants; a larger count is a fault in the data.
    static constexpr int kMaxVariants = 100;

    // Variants are looked for from 1 up to count (at most kMaxVariants); a missing file ends
    // the list (it stays in it, playing nothing).
    void Register(const std::string& key, int count, bool loop, int loopStart, int loopEnd,
                  const std::string& extension);
    void Play(const std::string& key, bool force);
    void FadeOut(const std::string& key, float ratePerSecond);
    void Tick();

    bool IsPlaying(const std::string& key) const;
    // A copy of the group; false when the key is not registered.
    bool Group(const std::string& key, SoundGroup& out) const;
    void Clear();

    void SetSource(SoundSource* source);          // null: the room manager's store
    void SetRandom(std::function<int()> random);  // null: rand()

private:
    SoundSource& Source() const;

    mutable std::mutex mutex_;
    std::map<std::string, SoundGroup> groups_;
    SoundSource* source_ = nullptr;
    std::function<int()> random_;
};

extern SoundBank* gSoundBank;

}  // namespace Orvane
