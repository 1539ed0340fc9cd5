// Decoding and conversion of every PNG pixel layout to premultiplied RGBA.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "WorldTestSupport.h"
#include "world/Image.h"

using namespace worldtest;
using Orvane::DecodeImage;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// One row of the table below: an image to encode and the two corner pixels expected after
// decoding. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct DecodeCase {
    const char* name;
    PngSpec spec;
    // Expected bytes R, G, B, A of pixels (0, 0) and (last x, last y), premultiplied.
    std::vector<int> first, last;
};

PngSpec Grey() {
    PngSpec s;
    s.width = 3;  // 3 bytes a row: the decoded surface's rows are padded
    s.height = 2;
    s.colorType = kGrey;
    s.pixels = {0, 100, 200, 10, 20, 250};
    return s;
}

// Pixels are pairs of grey and alpha. The last one, 255 with alpha 51, must come out as 255 * 51 /
// 255 = 51 in all three colours.
PngSpec GreyAlpha() {
    PngSpec s;
    s.width = 2;
    s.height = 2;
    s.colorType = kGreyAlpha;
    s.pixels = {200, 255, 100, 0, 50, 128, 255, 51};
    return s;
}

PngSpec Rgb() {
    PngSpec s;
    s.width = 3;  // 9 bytes a row, padded to 12 in the surface
    s.height = 2;
    s.colorType = kRGB;
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    return s;
}

// PNG stores 16-bit samples with the high byte first, and decoding keeps that byte: 0x8000 becomes
// 128 and 0x1234 becomes 0x12.
PngSpec Rgb16() {
    PngSpec s;
    s.width = 1;
    s.height = 2;
    s.colorType = kRGB;
    s.bitDepth = 16;
    s.pixels = {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    return s;
}

// The palette holds three bytes an entry and the pixels are indices into it, so both corners,
// index 1, show 40, 50, 60.
PngSpec PaletteOpaque() {
    PngSpec s;
    s.width = 3;
    s.height = 1;
    s.colorType = kPalette;
    s.palette = {10, 20, 30, 40, 50, 60};
    s.pixels = {1, 0, 1};
    return s;
}

PngSpec PaletteKeyed() {  // one fully transparent entry: a colour key
    PngSpec s = PaletteOpaque();
    // One alpha value per palette entry: entry 1, used by both corners, becomes transparent, and
    // premultiplying turns its colour into zeros too.
    s.trns = {255, 0};
    return s;
}

PngSpec PaletteTranslucent() {  // a half-transparent entry: expanded to RGBA by the decoder
    PngSpec s = PaletteOpaque();
    // Entry 0 gets alpha 128, so its 10, 20, 30 become 5, 10, 15 after multiplying by 128 / 255
    // and dropping the fraction.
    s.trns = {128, 255};
    s.pixels = {0, 1, 0};
    return s;
}

PngSpec Rgba() {
    PngSpec s = SmallRGBA();
    return s;
}

// GoogleTest finds this function through the argument's namespace, so it must stay beside
// DecodeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesPremultipliedRGBAInByteOrder) {
    const DecodeCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.path() + "image.png";
    WriteFile(path, EncodePng(c.spec));

    // The caller owns the surface and frees it. The second argument says whether the image is to
    // be treated as a palette; false asks for premultiplied colours.
    SDL_Surface* image = DecodeImage(path, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, c.spec.width);
    EXPECT_EQ(image->h, c.spec.height);
    EXPECT_EQ(image->format->BytesPerPixel, 4);
    EXPECT_EQ(PixelAt(image, 0, 0), c.first);
    EXPECT_EQ(PixelAt(image, image->w - 1, image->h - 1), c.last);
    SDL_FreeSurface(image);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLayout, DecodeTest,
    testing::Values(
        DecodeCase{"grey", Grey(), {0, 0, 0, 255}, {250, 250, 250, 255}},
        DecodeCase{"greyAlpha", GreyAlpha(), {200, 200, 200, 255}, {51, 51, 51, 51}},
        DecodeCase{"rgb", Rgb(), {1, 2, 3, 255}, {70, 80, 90, 255}},
        DecodeCase{"rgb16", Rgb16(), {255, 128, 0, 255}, {0x12, 0x56, 0x9A, 255}},
        DecodeCase{"palette", PaletteOpaque(), {40, 50, 60, 255}, {40, 50, 60, 255}},
        DecodeCase{"paletteKeyed", PaletteKeyed(), {0, 0, 0, 0}, {0, 0, 0, 0}},
        DecodeCase{"paletteTranslucent", PaletteTranslucent(), {5, 10, 15, 128}, {5, 10, 15, 128}},
        DecodeCase{"rgba", Rgba(), {255, 0, 0, 255}, {255, 255, 255, 255}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Decode, PremultipliesEveryPixelOfAnRGBAImage) {
    ScratchFolder folder;
    WriteFile(folder.path() + "a.png", EncodePng(SmallRGBA()));
    SDL_Surface* image = DecodeImage(folder.path() + "a.png", false);
    ASSERT_NE(image, nullptr);
    // Integer division drops the fraction: 200 * 128 / 255 gives 100. The pixel below checks that
    // full transparency leaves no colour behind.
    EXPECT_THAT(PixelAt(image, 1, 0), ElementsAre(0, 200 * 128 / 255, 0, 128));
    EXPECT_THAT(PixelAt(image, 0, 1), ElementsAre(0, 0, 0, 0));
    SDL_FreeSurface(image);
}

TEST(Decode, JpegBecomesOpaqueRGBA) {
    ScratchFolder folder;
    WriteFile(folder.path() + "grey.jpg", EncodeGreyJpeg(3, 2, 200));
    // JPEG is lossy, yet exact comparison works here because the picture is one flat grey. The
    // format has no alpha, so 255 is filled in.
    SDL_Surface* image = DecodeImage(folder.path() + "grey.jpg", false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 3);
    EXPECT_EQ(image->h, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_THAT(PixelAt(image, x, y), ElementsAre(200, 200, 200, 255));
    SDL_FreeSurface(image);
}

TEST(Decode, MiddlePixelsOfPaddedRowsAreInPlace) {
    ScratchFolder folder;
    WriteFile(folder.path() + "rgb.png", EncodePng(Rgb()));
    SDL_Surface* image = DecodeImage(folder.path() + "rgb.png", false);
    ASSERT_NE(image, nullptr);
    EXPECT_THAT(PixelAt(image, 1, 0), ElementsAre(4, 5, 6, 255));
    // The second row starts at byte 12 of the decoded surface. Code that took rows to be 3 x 3 = 9
    // bytes long would read padding here, which the first row alone would not reveal.
    EXPECT_THAT(PixelAt(image, 0, 1), ElementsAre(10, 20, 30, 255));
    EXPECT_THAT(PixelAt(image, 1, 1), ElementsAre(40, 50, 60, 255));
    SDL_FreeSurface(image);
}

TEST(Decode, PaletteOfRightShapeIsKeptUnpremultiplied) {
    PngSpec spec;  // N = 2: 2 pixels wide, 4 rows
    spec.width = 2;
    spec.height = 4;
    spec.colorType = kRGBA;
    spec.pixels.assign(2 * 4 * 4, 0);
    spec.pixels[0] = 200;
    spec.pixels[3] = 100;  // alpha 100 would halve the colour if premultiplied
    ScratchFolder folder;
    WriteFile(folder.path() + "Palette_x.png", EncodePng(spec));
    SDL_Surface* image = DecodeImage(folder.path() + "Palette_x.png", true);
    ASSERT_NE(image, nullptr);
    // Premultiplied, the red would be 200 * 100 / 255 = 78; the palette flag keeps it at 200.
    EXPECT_THAT(PixelAt(image, 0, 0), ElementsAre(200, 0, 0, 100));
    SDL_FreeSurface(image);
}

TEST(Decode, PaletteOfWrongShapeIsRefusedWithALine) {
    ScratchFolder folder;
    const std::string path = folder.path() + "Palette_bad.png";
    WriteFile(path, EncodePng(SmallRGBA()));  // 2 x 2, needs 2 x 4
    // A refusal gives null and also a line on stderr holding the path and the actual size, so both
    // are checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(DecodeImage(path, true), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(path));
    EXPECT_THAT(err, HasSubstr("2 x 2"));
}

TEST(Decode, MissingOrDamagedFileGivesNoneAndNamesTheFile) {
    ScratchFolder folder;
    WriteFile(folder.path() + "junk.png", "not an image at all");
    // The folder must exist for the "Sub" case, which would otherwise report a missing file. The
    // empty name leaves just the scratch folder's own path, so it is reported as a folder too.
    std::filesystem::create_directories(folder.path() + "Sub");
    struct Case {
        std::string name, reason;
    } cases[] = {{"missing.png", "cannot be read (No such file or directory)"},
                 {"junk.png", "cannot be read"},
                 {"Sub", "cannot be read (is a folder)"},
                 {"", "cannot be read (is a folder)"}};  // an empty image name
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeImage(folder.path() + c.name, false), nullptr);
        // Matches the path, a colon and the start of the reason, so the decoder may add details
        // after "cannot be read" for the junk file.
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr(folder.path() + c.name + ": " + c.reason));
    }
}

std::string LittleEndian16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A GIF's screen and one image of the given size, with a scrap of picture data.
std::string GifHeader(unsigned width, unsigned height) {
    return "GIF89a" + LittleEndian16(width) + LittleEndian16(height) + std::string("\x80\0\0", 3) +
           std::string(6, '\0') + "," + LittleEndian16(0) + LittleEndian16(0) +
           LittleEndian16(width) + LittleEndian16(height) + std::string("\0\x08\x02\x4c\x01\0;", 8);
}

// Files whose content is not a picture the game ships, whatever their names say: SDL_image
// would hand each to a decoder of its own guessing, where an XPM that lists fewer colours than
// it declares crashes, a GIF of these sizes crashes and a 32-byte XCF header spins for ever.
// Each is refused before any decoding, with a line naming the file and why; so is a picture
// larger than any the game could use.
TEST(Decode, OnlyPngAndJpegOfAUsableSizeReachADecoder) {
    std::string jpegHuge = EncodeGreyJpeg(3, 2, 200);
    const size_t frame = jpegHuge.find("\xFF\xC0");
    jpegHuge.replace(frame + 5, 4, "\xFF\xFF\xFF\xFF");
    std::string pngHuge = EncodePng(SmallRGBA());
    pngHuge.replace(16, 8, std::string("\0\x01\x86\xA0\0\x01\x86\xA0", 8));  // 100000 x 100000
    const struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"Xpm.png",
         "/* XPM */\nstatic char *x[] = {\n\"2 2 2 1\",\n\"a c #FF0000\",\n\"aa\",\n\"aa\"\n};\n",
         "its format is XPM; only PNG and JPEG images are read"},
        {"Gif16384.png", GifHeader(16384, 2), "its format is GIF"},
        {"Gif0.png", GifHeader(0, 2), "its format is GIF"},
        {"Gif65535.png", GifHeader(65535, 2), "its format is GIF"},
        {"Xcf.png", std::string("gimp xcf file\0\0\0\0\x10\0\0\0\x10", 22) + std::string(10, '\0'),
         "its format is XCF"},
        {"Icon.png", std::string("BM") + std::string(60, '\0'), "its format is BMP"},
        {"Targa.tga", std::string("\0\0\x02", 3) + std::string(15, '\0'),
         "its format is none that is known"},
        {"Huge.png", pngHuge, "100000 x 100000 pixels, more than the 67108864 a picture may have"},
        {"Huge.jpg", jpegHuge, "65535 x 65535 pixels, more than the 67108864 a picture may have"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.path() + c.name;
        WriteFile(path, c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeImage(path, false), nullptr) << c.name;
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("Image " + path + ": cannot be read (" + c.reason))
            << c.name;
    }
}

// The format is the content's, not the name's: a JPEG named .png decodes as the JPEG it is.
TEST(Decode, AJpegNamedPngIsReadAsJpeg) {
    ScratchFolder folder;
    WriteFile(folder.path() + "photo.png", EncodeGreyJpeg(3, 2, 100));
    SDL_Surface* image = DecodeImage(folder.path() + "photo.png", false);
    ASSERT_NE(image, nullptr);
    EXPECT_THAT(PixelAt(image, 2, 1), ElementsAre(100, 100, 100, 255));
    SDL_FreeSurface(image);
}

TEST(Convert, HonoursTheSourcePitchAndPremultiplyLeavesPadding) {
    // 2 x 2 pixels of 32-bit BGRA with rows 20 bytes apart.
    std::vector<uint8_t> memory(40, 0xEE);
    // Writes one pixel at y * 20 + x * 4. Each row is 8 bytes of pixels followed by 12 bytes of
    // padding that keep the value 0xEE.
    auto put = [&](int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
        uint8_t* p = memory.data() + y * 20 + x * 4;
        p[0] = b, p[1] = g, p[2] = r, p[3] = a;
    };
    put(0, 0, 1, 2, 3, 255);
    put(1, 0, 4, 5, 6, 255);
    put(0, 1, 7, 8, 9, 255);
    put(1, 1, 100, 100, 100, 51);
    // SDL uses this memory without copying it, so the vector must outlive the surface, and freeing
    // the surface does not free the pixels. The masks put red in the third byte on a little-endian
    // machine.
    SDL_Surface* source = SDL_CreateRGBSurfaceFrom(memory.data(), 2, 2, 32, 20, 0x00FF0000,
                                                   0x0000FF00, 0x000000FF, 0xFF000000);
    ASSERT_NE(source, nullptr);
    SDL_Surface* rgba = Orvane::ConvertToRGBA(source);
    ASSERT_NE(rgba, nullptr);
    EXPECT_THAT(PixelAt(rgba, 0, 1), ElementsAre(9, 8, 7, 255));
    // Conversion alone reorders the channels and does not premultiply: 100 stays 100 beside alpha
    // 51.
    EXPECT_THAT(PixelAt(rgba, 1, 1), ElementsAre(100, 100, 100, 51));

    // Premultiplying the padded source in place: colour bytes change, padding does not.
    SDL_Surface* padded = SDL_CreateRGBSurfaceFrom(memory.data(), 2, 2, 32, 20, 0x000000FF,
                                                   0x0000FF00, 0x00FF0000, 0xFF000000);
    // This second surface lies over the same bytes, so the result can be read straight from the
    // vector. Only its masks differ, with red now in the first byte.
    Orvane::Premultiply(padded);
    // Byte 24 is the first colour byte of pixel (1, 1), and 100 * 51 / 255 is 20.
    EXPECT_EQ(memory[20 + 4 + 0], 100 * 51 / 255);
    // Byte 8 is the first padding byte after row 0 and byte 39 the last one of row 1, so a loop
    // running over the pitch instead of the width would change them.
    EXPECT_EQ(memory[8], 0xEE);
    EXPECT_EQ(memory[39], 0xEE);
    SDL_FreeSurface(padded);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(source);
}

}  // namespace
