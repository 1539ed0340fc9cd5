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

    // The game's data: a Data/ holding the default settings a start reads.
    static void MakeData(const fs::path& folder) {
        fs::create_directories(folder / "Data");
        std::ofstream(folder / "Data/defaultConfig.xml") << "<Settings/>";
    }

    std::string Find(const fs::path& executable) const {
        return Orvane::FindDataRoot((root / "elsewhere").string(), executable.string());
    }

    fs::path root;
};

TEST_F(DataRootTest, TheBuildFoldersParentAndTheInstallsShareFolderAreFound) {
    // A checkout: <checkout>/build/glimmets beside <checkout>/Data.
    fs::create_directories(root / "checkout/build");
    MakeData(root / "checkout");
    EXPECT_EQ(Find(root / "checkout/build/glimmets"), (root / "checkout").string());
    // An install: <prefix>/bin/glimmets and <prefix>/share/glimmets/Data.
    fs::create_directories(root / "prefix/bin");
    MakeData(root / "prefix/share/glimmets");
    EXPECT_EQ(Find(root / "prefix/bin/glimmets"), (root / "prefix/share/glimmets").string());
    // Data beside the executable itself comes first.
    MakeData(root / "prefix/bin");
    EXPECT_EQ(Find(root / "prefix/bin/glimmets"), (root / "prefix/bin").string());
}

TEST_F(DataRootTest, AWorkingFolderWithDataStaysAndNoDataAnywhereFindsNothing) {
    fs::create_directories(root / "checkout/build");
    MakeData(root / "checkout");
    MakeData(root / "elsewhere");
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

// A Data/ without the default settings (an empty one in the home folder, say) is not the
// game's: the search goes on past it, from the working folder and from the candidates alike.
TEST_F(DataRootTest, AFolderWithoutWhatAStartNeedsIsNotTheGamesData) {
    fs::create_directories(root / "checkout/build");
    MakeData(root / "checkout");
    fs::create_directories(root / "elsewhere/Data/XML");
    EXPECT_EQ(Find(root / "checkout/build/glimmets"), (root / "checkout").string());
    fs::create_directories(root / "checkout/build/Data");
    EXPECT_EQ(Find(root / "checkout/build/glimmets"), (root / "checkout").string());
    fs::create_directories(root / "elsewhere/Data/defaultConfig.xml");  // a folder
    EXPECT_EQ(Find(root / "checkout/build/glimmets"), (root / "checkout").string());
    EXPECT_FALSE(Orvane::HoldsGameData((root / "elsewhere").string()));
    EXPECT_TRUE(Orvane::HoldsGameData((root / "checkout").string()));
}

// A build folder anywhere names its checkout in the file beside the executable; without that
// file (an installed or copied game) the checkout is not looked at.
TEST_F(DataRootTest, ABuildFolderOutsideTheCheckoutFindsItsData) {
    MakeData(root / "checkout");
    fs::create_directories(root / "builds/plain");
    EXPECT_EQ(Find(root / "builds/plain/glimmets"), "");
    std::ofstream(root / "builds/plain" / Orvane::kCheckoutFile)
        << (root / "checkout").string() << "\n";
    EXPECT_EQ(Find(root / "builds/plain/glimmets"), (root / "checkout").string());
    // A Data/ beside the program still comes first.
    MakeData(root / "builds/plain");
    EXPECT_EQ(Find(root / "builds/plain/glimmets"), (root / "builds/plain").string());
}
