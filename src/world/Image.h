#pragma once
// Image decoding for the resource store: every image is turned into a 32-bit surface with the
// bytes R, G, B, A in memory, which is the one layout the renderer uploads.

#include <string>

struct SDL_Surface;

namespace Orvane {

// Decodes an image file, PNG or JPEG as its first bytes say (whatever its name), and converts
// it to RGBA. An ordinary texture has its colour premultiplied by its alpha; a palette lookup
// table is left as it is and must be N pixels wide and N x N rows high. Returns none, with a
// line on stderr naming the file and the fault, when the file is missing, not a regular file,
// of another format, larger than kMaxImagePixels (core/ImageHeader.h), unreadable or of the
// wrong shape.
SDL_Surface* DecodeImage(const std::string& path, bool palette);

// A new RGBA surface with the pixels of any SDL surface (paletted, grey, 16/24/32-bit), alpha
// from the source's alpha channel or colour key, opaque otherwise. None when out of memory.
SDL_Surface* ConvertToRGBA(SDL_Surface* source);

// c = c x a / 255 (truncated) for the three colour bytes of every pixel of an RGBA surface.
void Premultiply(SDL_Surface* rgba);

}  // namespace Orvane
