/*
 * Keeps named groups of sound variants, chooses the variant for a play and fades groups step by
 * step. Register loads the files and adds the group; Play and FadeOut set its state, and Tick
 * moves the volume, so a stop is heard only once Tick has run. The variants of a group share one
 * volume and one fade state. A SoundGroup has no lock of its own: the bank calls it with mutex_
 * held, or works on a private copy while files load.
 */
#include "audio/SoundBank.h"

#include <cstdlib>
#include <iostream>

#include "audio/SoundSource.h"

namespace Orvane {

SoundBank* gSoundBank = nullptr;

std::string VariantFileName(const std::string& key, int number, const std::string& extension) {
    // The key "bell_C", number 2 and extension "mp3" give "bell_C_2.mp3".
    return key + "_" + std::to_string(number) + "." + extension;
}

// ---- SoundGroup

void SoundGroup::AddVariant(const std::string& file, SoundSource& source) {
    // The loop flag and loop points are taken from the group, so they must be set before a variant
    // is added.
    SoundVariant variant;
    variant.file = file;
    variant.soundId = source.Load(file, false, loop);
    variant.loopStart = loopStart;
    variant.loopEnd = loopEnd;
    variants.push_back(variant);
}

// Only the sound ids change; the order of the variants, their channels and the fade stay as they
// are.
void SoundGroup::Reload(SoundSource& source) {
    for (SoundVariant& v : variants)
        v.soundId = source.Load(v.file, false, loop);
}

bool SoundGroup::IsPlaying() const {
    if (!gAudio) return false;
    for (const SoundVariant& v : variants) {
        if (gAudio->IsPlaying(v.channel.channel)) return true;
    }
    return false;
}

void SoundGroup::Play(bool force, SoundSource& source, const std::function<int()>& random) {
    if (variants.empty()) return;
    if (!force && IsPlaying()) {
        // A fade-out under way turns back; a sound at full volume is left alone.
        if (volume < 1.0f) fadeState = kFadingIn;
        return;
    }
    const size_t n = variants.size();
    if (n >= 2) {
        // The last variant is the one heard most recently and is never chosen.
        const size_t chosen = n == 2 ? 0 : static_cast<size_t>(random()) % (n - 1);
        // Moving the chosen variant to the back keeps the rule that the last one was heard most
        // recently. With A, B, C and a random number of 5, 5 % 2 = 1 picks B and the order becomes
        // A, C, B, so B cannot follow itself. With two variants the first is taken, which makes
        // them alternate.
        SoundVariant picked = variants[chosen];
        variants.erase(variants.begin() + static_cast<long>(chosen));
        variants.push_back(picked);
    }
    SoundVariant& variant = variants.back();
    volume = 1.0f;
    // A forced play in the middle of a fade ends that fade for the group.
    fadeState = kSteady;
    if (!gAudio) return;
    const SoundHandle sound = source.Get(variant.soundId);
    const PlayingChannel started = gAudio->StartChannel(sound, Audio::kSfx);
    // When nothing was started, the variant keeps its earlier channel record, so IsPlaying still
    // sees that channel.
    if (!started.channel) return;
    variant.channel = started;
    gAudio->SetVolume(started.channel, 1.0f);
    if (variant.loopStart != 0) {
        // The loop end counts only together with a loop start other than 0; an end of 0 means the
        // full length of the sound.
        const unsigned end =
            variant.loopEnd != 0 ? static_cast<unsigned>(variant.loopEnd) : gAudio->LengthMs(sound);
        gAudio->SetLoopPoints(started.channel, static_cast<unsigned>(variant.loopStart), end);
    }
}

// Variants that are not playing are included, because setting the volume on an empty or stale
// handle does no harm.
void SoundGroup::ApplyVolume() {
    if (!gAudio) return;
    for (const SoundVariant& v : variants)
        gAudio->SetVolume(v.channel.channel, volume);
}

void SoundGroup::StopAll() {
    if (!gAudio) return;
    for (SoundVariant& v : variants)
        gAudio->StopChannel(v.channel);
}

void SoundGroup::Tick() {
    if (fadeState == kFadingOut) {
        // With a step of 0.25 a full volume goes 0.75, 0.5, 0.25 and 0, so the fourth tick stops
        // the channels. The volume then stays at 0 or below until Play sets it to 1 again.
        volume -= fadeStep;
        if (volume > 0.0f) {
            ApplyVolume();
        } else {
            StopAll();
            fadeState = kSteady;
        }
    } else if (fadeState == kFadingIn) {
        // The step is the one FadeOut left behind, so the sound comes back as fast as it was
        // fading away.
        volume += fadeStep;
        if (volume >= 1.0f) {
            volume = 1.0f;
            fadeState = kSteady;
        }
        ApplyVolume();
    }
}

// ---- SoundBank

void SoundBank::Register(const std::string& key, int count, bool loop, int loopStart, int loopEnd,
                         const std::string& extension) {
    SoundSource* source = nullptr;
    bool known = false;
    SoundGroup group;
    {
        // A known group is copied, so that Reload can work on the copy without the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        source = &Source();
        auto it = groups_.find(key);
        known = it != groups_.end();
        if (known) group = it->second;
    }
    // Files are loaded outside the lock so that the main thread's ticks never wait on them.
    if (known) {
        // Only the files are asked for again (which marks them used by the room being loaded).
        group.Reload(*source);
        // The ids are carried over by file name, not by position, because Play may have reordered
        // the variants while the files were loading. Writing back only the ids, not the whole
        // copy, keeps any channel or fade that began in the meantime.
        std::map<std::string, unsigned> ids;
        for (const SoundVariant& v : group.variants)
            ids[v.file] = v.soundId;
        std::lock_guard<std::mutex> lock(mutex_);
        for (SoundVariant& v : groups_[key].variants)
            v.soundId = ids[v.file];
        return;
    }
    group.loop = loop;
    group.loopStart = loopStart;
    group.loopEnd = loopEnd;
    if (count > kMaxVariants) {
        std::cerr << "Sound " << key << ": a count of " << count << " is more than " << kMaxVariants
                  << "; only " << kMaxVariants << " variants are looked for\n";
        count = kMaxVariants;
    }
    // A count of 0 or less leaves the group empty, and Play does nothing with an empty group.
    for (int i = 1; i <= count; ++i) {
        const std::string file = VariantFileName(key, i, extension);
        group.AddVariant(file, *source);
        // The last number is not checked, since no further variants would be left to skip.
        if (i < count && !source->Exists(file)) {
            std::cerr << "Sound " << key << ": " << file << " is missing; variants " << i + 1
                      << " to " << count << " are not looked for\n";
            break;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    groups_.emplace(key, std::move(group));  // a registration that came first stays
}

void SoundBank::Play(const std::string& key, bool force) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = groups_.find(key);
    if (it == groups_.end()) return;
    const std::function<int()> fallback = [] { return std::rand(); };
    it->second.Play(force, Source(), random_ ? random_ : fallback);
}

void SoundBank::FadeOut(const std::string& key, float ratePerSecond) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = groups_.find(key);
    if (it == groups_.end()) return;
    SoundGroup& group = it->second;
    if (!group.IsPlaying() || group.fadeState == SoundGroup::kFadingOut) return;
    // The step is used once per Tick, so the rate per second holds only if Tick runs
    // kStepsPerSecond times a second. A fade-out already under way returned above and keeps its
    // first rate.
    group.fadeState = SoundGroup::kFadingOut;
    // A rate of 0 (or a wrong negative one) stops the sound at the next step.
    group.fadeStep = ratePerSecond > 0.0f ? ratePerSecond / kStepsPerSecond : kStopNow;
}

void SoundBank::Tick() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : groups_)
        entry.second.Tick();
}

bool SoundBank::IsPlaying(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = groups_.find(key);
    return it != groups_.end() && it->second.IsPlaying();
}

bool SoundBank::Group(const std::string& key, SoundGroup& out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = groups_.find(key);
    if (it == groups_.end()) return false;
    // Copied out, so the caller can read the group after the lock is gone; later changes in the
    // bank do not show in it.
    out = it->second;
    return true;
}

void SoundBank::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    groups_.clear();
}

void SoundBank::SetSource(SoundSource* source) {
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = source;
}

void SoundBank::SetRandom(std::function<int()> random) {
    std::lock_guard<std::mutex> lock(mutex_);
    random_ = std::move(random);
}

SoundSource& SoundBank::Source() const {
    return source_ ? *source_ : RoomSounds();
}

}  // namespace Orvane
