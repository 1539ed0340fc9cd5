#pragma once
// What picture a file holds, read from its first bytes: the format by its signature (never by
// the file's name) and the size its header gives. A file is judged by this before any decoder
// sees it, since a decoder handed a format it was not meant for, or a size no game picture
// has, can crash, spin or exhaust memory.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Orvane {

enum class ImageFormat { Png, Jpeg, Bmp, Other };

struct ImageHeader {
    ImageFormat format = ImageFormat::Other;
    // The format's name for messages: "PNG", "JPEG", "BMP", another that is known by its
    // signature ("GIF", "XCF", "XPM", "TIFF", "WebP"), or empty when none is known.
    std::string name;
    bool sized = false;  // the header is whole and gives the size
    uint32_t width = 0;  // a negative size in the header reads as 0
    uint32_t height = 0;
};

// The most pixels a picture may have: 8192 x 8192, a quarter of a gigabyte as RGBA. The
// largest the game ships has a million.
constexpr uint64_t kMaxImagePixels = 8192ull * 8192ull;

ImageHeader ReadImageHeader(const std::string& bytes);

// Why a picture with this header must not be decoded, or empty when it may be: it is of none
// of the accepted formats, its header gives no size, or it has no pixels or more than
// kMaxImagePixels. For example "its format is GIF; only PNG and JPEG images are read".
std::string ImageRefusal(const ImageHeader& header, std::initializer_list<ImageFormat> accepted);

}  // namespace Orvane
