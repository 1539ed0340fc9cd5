#include "audio/Audio.h"

namespace Orvane {
Audio* gAudio = nullptr;
}
