#pragma once
// How drawing components name textures: by resource id from the room manager's store, turned
// into a GL name at draw time. Tests put their own source in place of the store.

#include <string>

namespace Orvane {

class TextureSource {
public:
    virtual ~TextureSource() = default;
    virtual unsigned Load(const std::string& name) = 0;
    // A colour lookup table (N * N rows of N pixels, not premultiplied, made a 3-D texture).
    virtual unsigned LoadPalette(const std::string& name) { return Load(name); }
    virtual unsigned GLName(unsigned id) = 0;
};

// Null goes back to the room manager's store.
void SetTextureSource(TextureSource* source);
// Resource id of an image file in the graphics folder (`\` in data file names become `/`).
unsigned LoadTexture(const std::string& name);
// Resource id of a palette image in the graphics folder, loaded as a 3-D lookup table.
unsigned LoadPalette(const std::string& name);
// GL name of a resource id; 0 for none or not uploaded yet.
unsigned GLTextureOf(unsigned id);

}  // namespace Orvane
