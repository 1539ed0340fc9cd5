/*
 * Turns SDL images into GL textures and deletes them again. CreateTexture works out the pixel
 * layout, strips the row padding and hands the pixels to GL as a flat picture or, for palettes, as
 * a cube. The batch is told of each new texture's size and of each deletion, so its records follow
 * the GL names. UploadPendingTexture feeds waiting images into the same path, at most one per
 * call.
 */
#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/Graphics.h"

namespace Orvane {

namespace {

// The GL layout of a surface's pixels; format 0 when there is none.
struct PixelLayout {
    GLenum format = 0;
    GLint internalFormat = 0;
    int bytes = 0;
};

// The red mask decides the channel order: 0xFF gives RGB or RGBA, any other mask is taken as BGR
// or BGRA. Pixel sizes other than 3 and 4 bytes keep format 0, which Upload refuses.
PixelLayout LayoutOf(const SDL_PixelFormat& f) {
    PixelLayout l;
    l.bytes = f.BytesPerPixel;
    if (l.bytes == 3) {
        l.format = f.Rmask == 0xFF ? GL_RGB : GL_BGR;
        l.internalFormat = GL_RGB8;
    } else if (l.bytes == 4) {
        l.format = f.Rmask == 0xFF ? GL_RGBA : GL_BGRA;
        l.internalFormat = GL_RGBA8;
    }
    return l;
}

// The rows of the surface without their padding.
std::vector<unsigned char> TightRows(const SDL_Surface& s, int rows, int bytes) {
    // A row of 5 pixels at 3 bytes takes 15 bytes here, while the surface's pitch may be 16; the
    // source therefore advances by pitch and the copy by rowBytes.
    const size_t rowBytes = static_cast<size_t>(s.w) * bytes;
    std::vector<unsigned char> out(rowBytes * rows);
    const auto* src = static_cast<const unsigned char*>(s.pixels);
    for (int y = 0; y < rows; ++y) {
        std::memcpy(&out[rowBytes * y], src + static_cast<size_t>(s.pitch) * y, rowBytes);
    }
    return out;
}

void SetSampling(GLenum target) {
    // Only level 0 is uploaded, and GL's default minifying filter needs mipmaps: without this line
    // the texture would be incomplete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void Upload(SDL_Surface& s, bool is3D, const PixelLayout& l) {
    const int n = s.w;
    // A palette image holds its n slices one below the other: width 16 needs 256 rows and gives a
    // 16 x 16 x 16 cube. Rows past n * n are ignored.
    const int rows = is3D ? n * n : s.h;
    if (is3D && s.h < rows) {
        std::fprintf(stderr,
                     "graphics: a palette image must have width * width rows; this one is "
                     "%d x %d\n",
                     s.w, s.h);
        return;
    }
    if (l.format == 0) {
        std::fprintf(stderr, "graphics: cannot upload an image of %d bytes per pixel\n", l.bytes);
        return;
    }
    SDL_Surface* surface = &s;
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) return;
    const std::vector<unsigned char> pixels = TightRows(s, rows, l.bytes);
    if (lock) SDL_UnlockSurface(surface);
    // The packed rows may have any length, so GL's default alignment of 4 would misread them; it
    // is restored after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (is3D) {
        glTexImage3D(GL_TEXTURE_3D, 0, l.internalFormat, n, n, n, 0, l.format, GL_UNSIGNED_BYTE,
                     pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, l.internalFormat, s.w, s.h, 0, l.format, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

unsigned Graphics::CreateTexture(SDL_Surface* image, bool is3D) {
    if (!image || !image->format || image->w <= 0 || image->h <= 0 || !image->pixels) {
        std::fprintf(stderr, "graphics: an empty image cannot become a texture\n");
        return 0;
    }
    const GLenum target = is3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    GLuint name = 0;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &name);
    if (is3D) glEnable(GL_TEXTURE_3D);
    glBindTexture(target, name);
    SetSampling(target);
    Upload(*image, is3D, LayoutOf(*image->format));
    // Unit 0 is left with nothing bound, which is what the frame's texture cache assumes.
    glBindTexture(target, 0);
    if (is3D) glDisable(GL_TEXTURE_3D);
    batch_.RememberTextureSize(name, image->w, image->h);
    return name;
}

void Graphics::DeleteTexture(unsigned name) {
    if (name == 0) return;
    GLuint n = name;
    glDeleteTextures(1, &n);
    // GL may give a deleted name to a new texture, so a size or palette choice kept under the old
    // name would then apply to the wrong one.
    batch_.ForgetTexture(name);
    if (paletteA == name) paletteA = 0;
    if (paletteB == name) paletteB = 0;
}

void Graphics::UploadPendingTexture() {
    TextureUploadQueue* uploads = TextureUploads::Get();
    if (!uploads) return;
    SDL_Surface* surface = nullptr;
    bool is3D = false;
    if (!uploads->PeekUpload(surface, is3D)) return;
    uploads->CompleteUpload(CreateTexture(surface, is3D));
}

}  // namespace Orvane
