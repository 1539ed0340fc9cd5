#include "audio/SoundSource.h"

#include "audio/Audio.h"

namespace Orvane {

unsigned DirectSoundSource::Load(const std::string& name, bool stream, bool loop) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = ids_.find(name);
        if (it != ids_.end()) return it->second;
    }
    const SoundHandle sound =
        gAudio ? gAudio->CreateSound(gAudio->audioFolder + name, stream, loop) : SoundHandle{};
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = ids_.emplace(name, static_cast<unsigned>(sounds_.size() + 1));
    if (added)
        sounds_.push_back(sound);
    else if (sound)
        gAudio->system.ReleaseSound(sound);  // another thread loaded it meanwhile
    return it->second;
}

SoundHandle DirectSoundSource::Get(unsigned id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return id >= 1 && id <= sounds_.size() ? sounds_[id - 1] : SoundHandle{};
}

SoundSource& RoomSounds() {
    // TODO(wire): RoomManager::LoadSound and RoomManager::GetSound once rooms lands
    static DirectSoundSource source;
    return source;
}

}  // namespace Orvane
