#include "audio/SoundBank.h"

namespace Orvane {
SoundBank* gSoundBank = nullptr;
}
