/*
 * Turns the bytes of a picture file into a 32-bit surface ready for upload. DecodeImage drives the
 * work: it reads the bytes, checks their header, decodes them, checks the picture's shape, has
 * ConvertToRGBA build a new surface and, for an ordinary texture, has Premultiply change that
 * surface in place. Intermediate surfaces are freed on the way, so the caller ends up owning one
 * surface or none.
 */
#include "world/Image.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdint>
#include <cstdio>

#include "core/ImageHeader.h"
#include "core/TextFile.h"

namespace Orvane {

namespace {

#if SDL_BYTEORDER == SDL_BIG_ENDIAN
// The masks differ by byte order so that red is the first byte in memory on both: here the highest
// byte of the integer is stored first, below the lowest one is.
constexpr Uint32 kRed = 0xFF000000, kGreen = 0x00FF0000, kBlue = 0x0000FF00, kAlpha = 0x000000FF;
#else
constexpr Uint32 kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000, kAlpha = 0xFF000000;
#endif

// Gives the raw pixel value, which is a palette index or packed channels depending on the format.
// Three-byte pixels have no integer type of their own, so they are put together in the machine's
// byte order: bytes 10 20 30 (hex) become 0x302010 on little-endian.
Uint32 ReadPixel(const Uint8* p, int bytesPerPixel) {
    switch (bytesPerPixel) {
        case 1:
            return *p;
        case 2:
            return *reinterpret_cast<const Uint16*>(p);
        case 3:
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
            return (Uint32(p[0]) << 16) | (Uint32(p[1]) << 8) | p[2];
#else
            return p[0] | (Uint32(p[1]) << 8) | (Uint32(p[2]) << 16);
#endif
        default:
            return *reinterpret_cast<const Uint32*>(p);
    }
}

// Holds a surface's lock for the length of a scope.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* s) : surface_(s) {
        if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    }
    ~SurfaceLock() {
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

private:
    SDL_Surface* surface_;
};

// The format's own decoder, never SDL_image's guess from the content.
SDL_Surface* DecodeAs(ImageFormat format, const std::string& bytes) {
    // The stream reads straight from the string without copying it, so bytes must outlive the
    // decoding.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return nullptr;
    SDL_Surface* decoded =
        format == ImageFormat::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
    // The loaders leave the stream open, so it is closed here whether or not decoding succeeded.
    SDL_RWclose(source);
    return decoded;
}

}  // namespace

// The source is neither changed nor freed; the caller owns both surfaces afterwards.
SDL_Surface* ConvertToRGBA(SDL_Surface* source) {
    if (!source || !source->format) return nullptr;
    SDL_Surface* out =
        SDL_CreateRGBSurface(SDL_SWSURFACE, source->w, source->h, 32, kRed, kGreen, kBlue, kAlpha);
    if (!out) return nullptr;
    const SDL_PixelFormat* format = source->format;
    const int bytes = format->BytesPerPixel;
    const bool keyed = (source->flags & SDL_SRCCOLORKEY) != 0;
    SurfaceLock lockIn(source);
    SurfaceLock lockOut(out);
    for (int y = 0; y < source->h; ++y) {
        // Rows are found by pitch, not by width times pixel size, because a row can end in
        // padding.
        const Uint8* in = static_cast<const Uint8*>(source->pixels) + y * source->pitch;
        Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < source->w; ++x, in += bytes, row += 4) {
            const Uint32 pixel = ReadPixel(in, bytes);
            Uint8 r = 0, g = 0, b = 0, a = 255;
            // An index past the palette's end (a damaged file) reads as opaque black.
            if (!format->palette || static_cast<int>(pixel) < format->palette->ncolors)
                SDL_GetRGBA(pixel, const_cast<SDL_PixelFormat*>(format), &r, &g, &b, &a);
            // The key is compared with the raw value, not the colour, so in a paletted image
            // another index of the same colour stays opaque.
            if (keyed && pixel == format->colorkey) a = 0;
            row[0] = r;
            row[1] = g;
            row[2] = b;
            row[3] = a;
        }
    }
    return out;
}

// Works in place and must run once per surface, since a second pass would darken it again. A
// colour byte of 200 at alpha 128 becomes 25600 / 255 = 100; alpha itself is kept.
void Premultiply(SDL_Surface* rgba) {
    if (!rgba || rgba->format->BytesPerPixel != 4) return;
    SurfaceLock lock(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        Uint8* p = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x, p += 4) {
            const unsigned a = p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<Uint8>(p[c] * a / 255);
        }
    }
}

SDL_Surface* DecodeImage(const std::string& path, bool palette) {
    // Read through the one file reader, so that a missing file or a folder is told as such.
    auto unread = [&path](const std::string& why) -> SDL_Surface* {
        std::fprintf(stderr, "Image %s: cannot be read (%s)\n", path.c_str(), why.c_str());
        return nullptr;
    };
    std::string bytes, reason;
    if (ReadWholeFile(path, bytes, &reason) != FileRead::Ok) return unread(reason);
    // Judged by its first bytes, whatever its name: only the shipped formats reach a decoder,
    // and only at a size a picture can have.
    const ImageHeader header = ReadImageHeader(bytes);
    const std::string refusal = ImageRefusal(header, {ImageFormat::Png, ImageFormat::Jpeg});
    if (!refusal.empty()) return unread(refusal);
    SDL_Surface* decoded = DecodeAs(header.format, bytes);
    if (!decoded) return unread(IMG_GetError());
    if (decoded->w <= 0 || decoded->h <= 0) {
        std::fprintf(stderr, "Image %s: has no pixels\n", path.c_str());
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    // The square is computed in 64 bits so that a large width cannot overflow. A palette 16 wide
    // must be 256 high.
    if (palette && decoded->h != static_cast<long long>(decoded->w) * decoded->w) {
        std::fprintf(stderr,
                     "Palette %s: is %d x %d; a palette N pixels wide must be N x N rows high\n",
                     path.c_str(), decoded->w, decoded->h);
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    SDL_Surface* rgba = ConvertToRGBA(decoded);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        std::fprintf(stderr, "Image %s: cannot be converted (out of memory)\n", path.c_str());
        return nullptr;
    }
    // Palette entries are looked up as data, so scaling them by alpha would change the table.
    if (!palette) Premultiply(rgba);
    return rgba;
}

}  // namespace Orvane
