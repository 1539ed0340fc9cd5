#pragma once

namespace Orvane {

class Audio {
public:
};

extern Audio* gAudio;

}  // namespace Orvane
