#include "audio/MusicPlayer.h"

namespace Orvane {
MusicPlayer* gMusicPlayer = nullptr;
}
