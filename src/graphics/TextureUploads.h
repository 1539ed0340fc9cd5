#pragma once

#include "core/Provided.h"

struct SDL_Surface;

namespace Orvane {

// Images that wait for their GL texture, handed over one a frame on the main thread: the
// world's resource store installs itself.
class TextureUploadQueue {
public:
    virtual ~TextureUploadQueue() = default;
    // The image waiting for its upload, if any.
    virtual bool PeekUpload(SDL_Surface*& surface, bool& is3D) = 0;
    virtual void CompleteUpload(unsigned glName) = 0;
};

using TextureUploads = Provided<TextureUploadQueue>;

}  // namespace Orvane
