// Telling a picture's format and size from its first bytes, and what is refused before any
// decoder sees it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/ImageHeader.h"

namespace Orvane {
namespace {

// Highest byte first, as PNG and JPEG store numbers: BigEndian(300, 2) gives 01 2C. Bits above the
// requested bytes are dropped, so a JPEG side must stay within 65535.
std::string BigEndian(uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Lowest byte first, as BMP and GIF store numbers: 54 in four bytes gives 36 00 00 00. A negative
// BMP side arrives converted to uint32_t, so -16 is written as F0 FF FF FF, its two's complement
// form.
std::string LittleEndian(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// The 13 is the length of the IHDR data: four bytes of width, four of height and five more. Width
// starts at byte 16 and height at byte 20, so a cut to 20 bytes keeps the width and loses the
// height, and replacing four bytes at 12 changes the chunk's type. The strings with zero bytes in
// them are given a length, since they would otherwise end at the first zero.
std::string Png(uint32_t width, uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13, 4) + "IHDR" + BigEndian(width, 4) +
           BigEndian(height, 4) + std::string("\x08\x06\0\0\0", 5);
}

// Start of image, an APP0 segment and a quantisation table, then a frame header of the kind.
std::string Jpeg(uint32_t width, uint32_t height, char frameKind = '\xC0') {
    // Each segment length counts its own two bytes: 16 is 2 + 5 + 9, 67 is 2 + 65, and 11 is 2 + 1
    // + 2 + 2 + 4. The extra FF before DB is a fill byte that the reader has to skip. Height comes
    // before width here, unlike in PNG. The height starts at byte 95, so a cut to 96 bytes leaves
    // just half of it.
    return std::string("\xFF\xD8\xFF\xE0", 4) + BigEndian(16, 2) + std::string("JFIF\0", 5) +
           std::string(9, '\1') + "\xFF\xFF\xDB" + BigEndian(67, 2) + std::string(65, '\1') +
           "\xFF" + frameKind + BigEndian(11, 2) + "\x08" + BigEndian(height, 2) +
           BigEndian(width, 2) + std::string("\x01\x01\x11\x00", 4);
}

// The file header takes 14 bytes, and the info header starts with its own size. A size of 12 means
// the old OS/2 form with 16-bit sides; otherwise the sides are 32-bit and 28 zero bytes fill the
// header up to 40. The height starts at byte 22, so a cut to 24 bytes splits it.
std::string Bmp(int32_t width, int32_t height, uint32_t infoSize = 40) {
    std::string out = "BM" + LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(54, 4) +
                      LittleEndian(infoSize, 4);
    if (infoSize == 12) return out + LittleEndian(width, 2) + LittleEndian(height, 2);
    return out + LittleEndian(width, 4) + LittleEndian(height, 4) + std::string(28, '\0');
}

// A known signature gives the format and name even when the size can't be read; sized is then
// false and both sides are 0. A BMP's negative height means rows from top to bottom and counts by
// its magnitude, so INT32_MIN becomes 0x80000000, which fits only unsigned. A negative width
// becomes 0 but still counts as sized. For formats of kind Other no size is taken, even where, as
// in the first GIF, the bytes hold one.
TEST(ImageHeader, TellsTheFormatAndTheSizeFromTheFirstBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        ImageFormat format;
        std::string name;
        bool sized;
        uint32_t width, height;
    } cases[] = {
        {"PNG", Png(640, 480), ImageFormat::Png, "PNG", true, 640, 480},
        {"PNG of the largest size", Png(0x7FFFFFFF, 1), ImageFormat::Png, "PNG", true, 0x7FFFFFFF,
         1},
        {"PNG cut in its IHDR", Png(640, 480).substr(0, 20), ImageFormat::Png, "PNG", false, 0, 0},
        {"PNG whose first chunk is not IHDR", Png(640, 480).replace(12, 4, "IDAT"),
         ImageFormat::Png, "PNG", false, 0, 0},
        {"baseline JPEG behind fill bytes", Jpeg(300, 200), ImageFormat::Jpeg, "JPEG", true, 300,
         200},
        {"progressive JPEG", Jpeg(65535, 65535, '\xC2'), ImageFormat::Jpeg, "JPEG", true, 65535,
         65535},
        {"JPEG with no frame before its scan",
         std::string("\xFF\xD8\xFF\xDA", 4) + BigEndian(8, 2) + std::string(6, '\0'),
         ImageFormat::Jpeg, "JPEG", false, 0, 0},
        {"JPEG cut in its frame header", Jpeg(300, 200).substr(0, 96), ImageFormat::Jpeg, "JPEG",
         false, 0, 0},
        {"BMP", Bmp(32, 32), ImageFormat::Bmp, "BMP", true, 32, 32},
        {"BMP of rows top to bottom", Bmp(32, -16), ImageFormat::Bmp, "BMP", true, 32, 16},
        {"BMP of the tallest rows top to bottom", Bmp(1, INT32_MIN), ImageFormat::Bmp, "BMP", true,
         1, 0x80000000u},
        {"BMP of a negative width", Bmp(-5, 4), ImageFormat::Bmp, "BMP", true, 0, 4},
        {"OS/2 BMP", Bmp(20, 10, 12), ImageFormat::Bmp, "BMP", true, 20, 10},
        {"BMP cut short", Bmp(32, 32).substr(0, 24), ImageFormat::Bmp, "BMP", false, 0, 0},
        {"GIF", "GIF89a" + LittleEndian(16384, 2) + LittleEndian(2, 2), ImageFormat::Other, "GIF",
         false, 0, 0},
        {"old GIF", "GIF87a", ImageFormat::Other, "GIF", false, 0, 0},
        {"XCF", std::string("gimp xcf file\0", 14) + BigEndian(64, 4), ImageFormat::Other, "XCF",
         false, 0, 0},
        {"XPM", "/* XPM */\nstatic char *x[] = {", ImageFormat::Other, "XPM", false, 0, 0},
        {"TIFF", std::string("II*\0", 4), ImageFormat::Other, "TIFF", false, 0, 0},
        {"WebP", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), ImageFormat::Other, "WebP", false, 0,
         0},
        {"text", "not an image at all", ImageFormat::Other, "", false, 0, 0},
        {"nothing", "", ImageFormat::Other, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        const ImageHeader h = ReadImageHeader(c.bytes);
        EXPECT_EQ(h.format, c.format) << c.what;
        EXPECT_EQ(h.name, c.name) << c.what;
        EXPECT_EQ(h.sized, c.sized) << c.what;
        EXPECT_EQ(h.width, c.width) << c.what;
        EXPECT_EQ(h.height, c.height) << c.what;
    }
}

// The limit is on the pixel count, not on a side: 8192 x 8192 is exactly 67108864 and passes,
// while one more row makes 67117056. The product needs more than 32 bits, since 65536 x 65536
// would wrap to 0 there. The format is judged before the size, so a GIF without a size is refused
// for being a GIF.
TEST(ImageHeader, RefusesOtherFormatsAndSizesNoPictureHas) {
    // With auto this is an std::initializer_list, whose elements live as long as the variable, so
    // it can be passed on in each turn of the loop below.
    const auto pngOrJpeg = {ImageFormat::Png, ImageFormat::Jpeg};
    struct Case {
        const char* what;
        std::string bytes;
        bool bmpOnly;
        std::string refusal;  // empty: may be decoded
    } cases[] = {
        {"PNG", Png(1024, 1024), false, ""},
        {"PNG at the bound", Png(8192, 8192), false, ""},
        {"PNG one row past it", Png(8192, 8193), false,
         "8192 x 8193 pixels, more than the 67108864 a picture may have"},
        {"PNG whose size overflows 32 bits", Png(0x10000, 0x10000), false,
         "65536 x 65536 pixels, more than the 67108864 a picture may have"},
        {"PNG without width", Png(0, 5), false, "0 x 5 pixels: it has no pixels"},
        {"JPEG", Jpeg(3, 2), false, ""},
        {"JPEG without height", Jpeg(3, 0), false, "3 x 0 pixels: it has no pixels"},
        {"JPEG without a frame", std::string("\xFF\xD8\xFF\xD9", 4), false,
         "its JPEG header is cut short or gives no size"},
        {"GIF", "GIF89a", false, "its format is GIF; only PNG and JPEG images are read"},
        {"text", "abc", false,
         "its format is none that is known; only PNG and JPEG images are read"},
        {"BMP where PNG and JPEG are read", Bmp(32, 32), false,
         "its format is BMP; only PNG and JPEG images are read"},
        {"BMP icon", Bmp(32, 32), true, ""},
        {"PNG where BMP is read", Png(32, 32), true, "its format is PNG; only BMP images are read"},
        {"BMP icon of a huge size", Bmp(100000, -100000), true,
         "100000 x 100000 pixels, more than the 67108864 a picture may have"},
    };
    for (const Case& c : cases) {
        const ImageHeader h = ReadImageHeader(c.bytes);
        EXPECT_EQ(c.bmpOnly ? ImageRefusal(h, {ImageFormat::Bmp}) : ImageRefusal(h, pngOrJpeg),
                  c.refusal)
            << c.what;
    }
}

}  // namespace
}  // namespace Orvane
