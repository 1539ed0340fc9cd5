// Where the game looks for its Data/ when the working folder has none.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "main/DataRoot.h"

namespace fs = std::filesystem;

namespace {

class DataRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("glimmets-dataroot-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "elsewhere");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Find(const fs::path& executable) const {
        return Orvane::FindDataRoot((root / "elsewhere").string(), executable.string());
    }

    fs::path root;
};

TEST_F(DataRootTest, TheBuildFoldersParentAndTheInstallsShareFolderAreFound) {
    // A checkout: <checkout>/build/glimmets beside <checkout>/Data.
    fs::create_directories(root / "checkout/build");
    fs::create_directories(root / "checkout/Data");
    EXPECT_EQ(Find(root / "checkout/build/glimmets"), (root / "checkout").string());
    // An install: <prefix>/bin/glimmets and <prefix>/share/glimmets/Data.
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/glimmets/Data");
    EXPECT_EQ(Find(root / "prefix/bin/glimmets"), (root / "prefix/share/glimmets").string());
    // Data beside the executable itself comes first.
    fs::create_directories(root / "prefix/bin/Data");
    EXPECT_EQ(Find(root / "prefix/bin/glimmets"), (root / "prefix/bin").string());
}

TEST_F(DataRootTest, AWorkingFolderWithDataStaysAndNoDataAnywhereFindsNothing) {
    fs::create_directories(root / "checkout/build");
    fs::create_directories(root / "checkout/Data");
    fs::create_directories(root / "elsewhere/Data");
    EXPECT_EQ(Find(root / "checkout/build/glimmets"), "");
    fs::remove_all(root / "elsewhere/Data");
    EXPECT_EQ(Find(root / "lonely/bin/glimmets"), "");
    EXPECT_EQ(Find("glimmets"), "");  // no folder to look in
    // A file called Data is not the data folder.
    fs::create_directories(root / "file/bin");
    std::ofstream(root / "file/Data") << "x";
    EXPECT_EQ(Find(root / "file/bin/glimmets"), "");
}

}  // namespace
