#pragma once

namespace Orvane {

class SoundBank {
public:
};

extern SoundBank* gSoundBank;

}  // namespace Orvane
