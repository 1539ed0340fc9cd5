// Opening files that data names: only a regular file opens, and nothing else ever blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LoneFifo.h"
#include "platform/RegularFile.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

// A scratch folder gets a text file, a symlink to it and a FIFO, and a filled pipe and the null
// device join them as paths. Each path goes through a fresh RegularFile, whose status, open flag
// and refusal reason are compared with a table row. The rows that open are then read through the
// descriptor to show that the file behind it is the right one.
TEST(RegularFile, OpensOnlyARegularFileAndSaysWhyNot) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("orvane_regular_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes it,
    // so the five bytes are in the file before it is opened.
    std::ofstream((dir / "plain.txt").string()) << "12345";
    fs::create_symlink(dir / "plain.txt", dir / "link.txt");
    {
        testing_fifo::LoneFifo fifo((dir / "fifo").string());
        testing_fifo::FilledPipe pipe("bytes");
        ASSERT_TRUE(fifo.ready() && pipe.ready());
        struct Case {
            std::string path;
            RegularFile::Status status;
            std::string reason;
        } cases[] = {
            {(dir / "plain.txt").string(), RegularFile::Status::Open, ""},
            {(dir / "link.txt").string(), RegularFile::Status::Open, ""},  // a link to one is one
            {(dir / "none.txt").string(), RegularFile::Status::CannotOpen,
             "No such file or directory"},
            {dir.string(), RegularFile::Status::NotRegular, "is a folder"},
            {fifo.path(), RegularFile::Status::NotRegular, "is not a regular file"},
            {pipe.path(), RegularFile::Status::NotRegular, "is not a regular file"},
            {"/dev/null", RegularFile::Status::NotRegular, "is not a regular file"},
        };
        for (const Case& c : cases) {
            RegularFile file;
            std::string reason;
            EXPECT_EQ(file.Open(c.path, reason), c.status) << c.path;
            EXPECT_EQ(file.IsOpen(), c.status == RegularFile::Status::Open) << c.path;
            if (c.status != RegularFile::Status::Open) {
                EXPECT_EQ(reason, c.reason) << c.path;
                continue;
            }
            EXPECT_EQ(file.Size(), 5);
            // Eight zeroed bytes leave a terminator behind the five that are read, which the
            // string comparison needs.
            char bytes[8] = {};
            EXPECT_EQ(::read(file.Descriptor(), bytes, sizeof bytes), 5);
            EXPECT_STREQ(bytes, "12345");
        }
    }  // the FIFO goes before its folder
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Orvane
