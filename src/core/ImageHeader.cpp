/*
 * Matches the leading bytes of a picture against known signatures and, for PNG, JPEG and BMP,
 * reads width and height without decoding. ReadImageHeader settles the format first and then hands
 * over to one reader, which calls SetSize once it has found both numbers, so sized stays false for
 * truncated or malformed data. ImageRefusal turns the filled header into a message, or an empty
 * string when the picture passes. The byte helpers check no bounds: the readers compare the
 * buffer's size with the offsets they need beforehand.
 */
#include "core/ImageHeader.h"

#include <cstdlib>

namespace Orvane {

namespace {

// The size test comes first because compare throws when at lies past the end; a buffer too short
// for the signature is simply no match.
bool StartsWith(const std::string& bytes, const std::string& signature, size_t at = 0) {
    return bytes.size() >= at + signature.size() &&
           bytes.compare(at, signature.size(), signature) == 0;
}

// Without the cast, where char is signed, 0xFF would widen to 0xFFFFFFFF and spoil both the shifts
// and the marker tests.
uint32_t Byte(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}
uint32_t BigEndian16(const std::string& b, size_t at) {
    return Byte(b, at) << 8 | Byte(b, at + 1);
}
uint32_t BigEndian32(const std::string& b, size_t at) {
    return BigEndian16(b, at) << 16 | BigEndian16(b, at + 2);
}
uint32_t LittleEndian16(const std::string& b, size_t at) {
    return Byte(b, at + 1) << 8 | Byte(b, at);
}
uint32_t LittleEndian32(const std::string& b, size_t at) {
    return LittleEndian16(b, at + 2) << 16 | LittleEndian16(b, at);
}

// The 64-bit parameters carry a full unsigned PNG size as well as a negative BMP width; the latter
// becomes 0, which ImageRefusal reports as no pixels.
void SetSize(ImageHeader& header, int64_t width, int64_t height) {
    header.sized = true;
    header.width = width > 0 ? static_cast<uint32_t>(width) : 0;
    header.height = height > 0 ? static_cast<uint32_t>(height) : 0;
}

// The signature, then the first chunk, which must be IHDR: width, height.
void ReadPng(const std::string& bytes, ImageHeader& header) {
    // The 24 bytes are 8 of signature, 4 of chunk length, 4 of chunk type (hence offset 12), 4 of
    // width and 4 of height.
    if (bytes.size() < 24 || !StartsWith(bytes, "IHDR", 12)) return;
    SetSize(header, BigEndian32(bytes, 16), BigEndian32(bytes, 20));
}

// Markers from the start of image up to the first frame header (SOF0 to SOF15, less the
// tables DHT, JPG and DAC that share the range): precision, height, width.
void ReadJpeg(const std::string& bytes, ImageHeader& header) {
    // Skips the two-byte start-of-image marker.
    size_t at = 2;
    while (at < bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return;
        while (at < bytes.size() && Byte(bytes, at) == 0xFF)
            ++at;  // fill bytes
        if (at >= bytes.size()) return;
        const uint32_t marker = Byte(bytes, at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        // The end of the image or the start of scan data ends the search with no size found.
        if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size()) return;
        const uint32_t length = BigEndian16(bytes, at);
        if (length < 2) return;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Counted from the length field: 2 bytes of length, 1 of precision, 2 of height and 2
            // of width make 7.
            if (length < 7 || at + 7 > bytes.size()) return;
            SetSize(header, BigEndian16(bytes, at + 5), BigEndian16(bytes, at + 3));
            return;
        }
        // The length includes its own two bytes, so this lands on the next marker. A segment FF E0
        // at offset 2 with length 16 has its length field at 4 and is followed by the marker at
        // 20.
        at += length;
    }
}

// The file header, then the info header: its own size, then width and height (16 bits each in
// the old OS/2 header, 32 signed otherwise; a negative height means rows top to bottom).
void ReadBmp(const std::string& bytes, ImageHeader& header) {
    if (bytes.size() < 18) return;
    const uint32_t infoSize = LittleEndian32(bytes, 14);
    if (infoSize == 12) {
        if (bytes.size() >= 22)
            SetSize(header, LittleEndian16(bytes, 18), LittleEndian16(bytes, 20));
        return;
    }
    if (infoSize < 16 || bytes.size() < 26) return;
    // The 32-bit cast restores the sign and the 64-bit type leaves room for the absolute value of
    // -2147483648, which an int32_t cannot hold.
    const int64_t height = static_cast<int32_t>(LittleEndian32(bytes, 22));
    SetSize(header, static_cast<int32_t>(LittleEndian32(bytes, 18)), std::llabs(height));
}

std::string FormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::Bmp:
            return "BMP";
        case ImageFormat::Other:
            break;
    }
    return "";
}

std::string Accepted(std::initializer_list<ImageFormat> accepted) {
    std::string names;
    size_t i = 0;
    for (ImageFormat format : accepted) {
        // Three formats give "PNG, JPEG and BMP": at i = 1 the test 2 == 3 fails and adds a comma,
        // at i = 2 it holds and adds "and".
        if (i > 0) names += i + 1 == accepted.size() ? " and " : ", ";
        names += FormatName(format);
        ++i;
    }
    return names;
}

}  // namespace

ImageHeader ReadImageHeader(const std::string& bytes) {
    ImageHeader header;
    struct Known {
        const char* signature;
        size_t length;
        const char* name;
    };
    // Lengths are given because the TIFF signatures contain a zero byte: built from the bare
    // pointer, "MM\0*" would shrink to "MM" and match far too much.
    static const Known kOthers[] = {
        {"GIF87a", 6, "GIF"},    {"GIF89a", 6, "GIF"}, {"gimp xcf", 8, "XCF"},
        {"/* XPM */", 9, "XPM"}, {"II*\0", 4, "TIFF"}, {"MM\0*", 4, "TIFF"},
    };
    if (StartsWith(bytes, std::string("\x89PNG\r\n\x1a\n", 8))) {
        // Set before the reader runs, so that a truncated PNG is still refused as a PNG with a bad
        // header and not as an unknown format.
        header.format = ImageFormat::Png;
        ReadPng(bytes, header);
    } else if (StartsWith(bytes, "\xFF\xD8\xFF")) {
        header.format = ImageFormat::Jpeg;
        ReadJpeg(bytes, header);
    } else if (StartsWith(bytes, "BM")) {
        header.format = ImageFormat::Bmp;
        ReadBmp(bytes, header);
    } else if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8)) {
        header.name = "WebP";
    } else {
        for (const Known& k : kOthers)
            if (StartsWith(bytes, std::string(k.signature, k.length))) header.name = k.name;
    }
    if (header.format != ImageFormat::Other) header.name = FormatName(header.format);
    return header;
}

std::string ImageRefusal(const ImageHeader& header, std::initializer_list<ImageFormat> accepted) {
    bool known = false;
    for (ImageFormat format : accepted)
        known = known || format == header.format;
    if (!known) {
        return (header.name.empty() ? std::string("its format is none that is known")
                                    : "its format is " + header.name) +
               "; only " + Accepted(accepted) + " images are read";
    }
    if (!header.sized) return "its " + header.name + " header is cut short or gives no size";
    const std::string size = std::to_string(header.width) + " x " + std::to_string(header.height);
    if (header.width == 0 || header.height == 0) return size + " pixels: it has no pixels";
    // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 and pass. Exactly 8192 x
    // 8192 is still accepted; 8193 x 8192 is not.
    if (static_cast<uint64_t>(header.width) * header.height > kMaxImagePixels)
        return size + " pixels, more than the " + std::to_string(kMaxImagePixels) +
               " a picture may have";
    return "";
}

}  // namespace Orvane
