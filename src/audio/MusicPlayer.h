#pragma once

namespace Orvane {

class MusicPlayer {
public:
};

extern MusicPlayer* gMusicPlayer;

}  // namespace Orvane
