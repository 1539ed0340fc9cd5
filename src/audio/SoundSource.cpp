/*
 * Maps sound file names to ids and ids to handles, either in its own table or by passing calls on
 * to the rooms' store. Ids start at 1 and index a vector that only grows, so an id stays valid for
 * the life of its source.
 */
#include "audio/SoundSource.h"

#include <filesystem>

#include "audio/Audio.h"

namespace Orvane {

// The first load of a name fixes its stream and loop settings; later calls get the same id
// whatever they pass.
unsigned DirectSoundSource::Load(const std::string& name, bool stream, bool loop) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = ids_.find(name);
        if (it != ids_.end()) return it->second;
    }
    // Created outside the lock, so a slow load does not hold up Get on another thread.
    const SoundHandle sound =
        gAudio ? gAudio->CreateSound(gAudio->audioFolder + name, stream, loop) : SoundHandle{};
    std::lock_guard<std::mutex> lock(mutex_);
    // With two sounds stored, a new name gets id 3 and its handle lands in sounds_[2].
    auto [it, added] = ids_.emplace(name, static_cast<unsigned>(sounds_.size() + 1));
    if (added)
        sounds_.push_back(sound);
    else if (sound)
        gAudio->system.ReleaseSound(sound);  // another thread loaded it meanwhile
    return it->second;
}

bool IsSoundFile(const std::string& path) {
    // The error_code overload reports failure as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool DirectSoundSource::Exists(const std::string& name) {
    return IsSoundFile((gAudio ? gAudio->audioFolder : std::string()) + name);
}

SoundHandle DirectSoundSource::Get(unsigned id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return id >= 1 && id <= sounds_.size() ? sounds_[id - 1] : SoundHandle{};
}

namespace {

class RoomSoundSource : public SoundSource {
public:
    unsigned Load(const std::string& name, bool stream, bool loop) override {
        return Current().Load(name, stream, loop);
    }
    SoundHandle Get(unsigned id) override { return Current().Get(id); }
    bool Exists(const std::string& name) override { return Current().Exists(name); }

private:
    // Looked up on every call, so a store installed later takes over at once.
    SoundSource& Current() {
        SoundSource* rooms = RoomSoundStore::Get();
        return rooms ? *rooms : direct_;
    }

    DirectSoundSource direct_;
};

}  // namespace

SoundSource& RoomSounds() {
    static RoomSoundSource source;
    return source;
}

}  // namespace Orvane
