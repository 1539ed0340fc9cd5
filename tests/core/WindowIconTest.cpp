// The window icon: the shipped bitmap loads; a file that is no regular file, of another format
// or of a size no icon has is refused with a line, before SDL decodes it or waits on it.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "../platform/LoneFifo.h"
#include "FileText.h"
#include "core/Window.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

TEST(WindowIcon, TheShippedBitmapLoads) {
    SDL_Surface* icon = LoadIconBitmap(std::string(ORVANE_SOURCE_DIR) + "/Data/Icon.bmp");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 32);
    EXPECT_EQ(icon->h, 32);
    SDL_FreeSurface(icon);
}

// Data/Icon.bmp as a FIFO would hold a windowed start in its open until a writer came.
TEST(WindowIcon, WhatIsNoUsableBitmapIsRefusedWithALine) {
    const fs::path dir = fs::temp_directory_path() / ("orvane_icon_" + std::to_string(::getpid()));
    const std::string shipped =
        OrvaneTest::ReadFile(std::string(ORVANE_SOURCE_DIR) + "/Data/Icon.bmp");
    ASSERT_GT(shipped.size(), 26u);
    std::string huge = shipped;
    huge.replace(18, 8, std::string("\xA0\x86\x01\0\x60\x79\xFE\xFF", 8));  // 100000 x -100000
    OrvaneTest::WriteFile(dir / "huge.bmp", huge);
    OrvaneTest::WriteFile(dir / "png.bmp",
                          std::string("\x89PNG\r\n\x1a\n", 8) + std::string(30, '\0'));
    OrvaneTest::WriteFile(dir / "cut.bmp", shipped.substr(0, 20));
    OrvaneTest::WriteFile(dir / "short.bmp", shipped.substr(0, 200));
    {
        testing_fifo::LoneFifo fifo((dir / "Icon.bmp").string());
        ASSERT_TRUE(fifo.ready());
        struct Case {
            std::string path, reason;
        } cases[] = {
            {fifo.path(), "is not a regular file"},
            {(dir / "none.bmp").string(), "No such file or directory"},
            {(dir / "huge.bmp").string(),
             "100000 x 100000 pixels, more than the 67108864 a picture may have"},
            {(dir / "png.bmp").string(), "its format is PNG; only BMP images are read"},
            {(dir / "cut.bmp").string(), "its BMP header is cut short or gives no size"},
            {(dir / "short.bmp").string(), ""},  // SDL's own reason
        };
        for (const Case& c : cases) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(LoadIconBitmap(c.path), nullptr) << c.path;
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(
                err.find("glimmets: no window icon: " + c.path + " could not be read (" + c.reason),
                std::string::npos)
                << err;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Orvane
