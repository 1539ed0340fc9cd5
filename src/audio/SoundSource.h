#pragma once
// Where the sound bank and the music player get their sounds: a file name becomes an id, and an
// id becomes a sound handle at play time (none once the sound has been released).

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/Provided.h"
#include "platform/audio/Handles.h"

namespace Orvane {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Id of the sound for a file in the audio folder; 0 when nothing can be loaded.
    virtual unsigned Load(const std::string& name, bool stream, bool loop) = 0;
    virtual SoundHandle Get(unsigned id) = 0;
    // Whether the audio folder holds that file.
    virtual bool Exists(const std::string& name) = 0;
};

// Creates sounds through gAudio and keeps them for the rest of the run, one per file name.
class DirectSoundSource : public SoundSource {
public:
    unsigned Load(const std::string& name, bool stream, bool loop) override;
    SoundHandle Get(unsigned id) override;
    bool Exists(const std::string& name) override;

private:
    std::mutex mutex_;
    std::map<std::string, unsigned> ids_;
    std::vector<SoundHandle> sounds_;  // id - 1
};

// A regular file at that path (a folder is not one).
bool IsSoundFile(const std::string& path);

// The rooms' own store of sounds: the world installs it.
using RoomSoundStore = Provided<SoundSource>;

// The game's source: the rooms' store while it runs; straight through the audio system
// otherwise (tools and tests without rooms).
SoundSource& RoomSounds();

}  // namespace Orvane
