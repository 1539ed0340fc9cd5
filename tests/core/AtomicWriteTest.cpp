// The safe whole-file writer that the settings file and the editor's saves go through.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FileText.h"
#include "core/TextFile.h"

namespace fs = std::filesystem;

namespace {

using OrvaneTest::ReadFile;
using OrvaneTest::WriteFile;

// Gives each test an empty folder of its own, named by process and test, so that runs side by side
// don't see each other's files. Many tests compare the whole list of names afterwards, which shows
// a temporary file that should be gone as well as a file that should have stayed.
class AtomicWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("orvane_atomic_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same pid would add its names to the lists.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Every name in the folder, so a temporary left behind shows.
    std::vector<std::string> Names(const fs::path& in) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(in))
            names.push_back(entry.path().filename().string());
        // The order of a directory listing is not defined; once sorted, it can be compared with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The pid of a process that has ended.
    static pid_t GonePid() {
        const pid_t gone = fork();
        // _exit() leaves out the exit handlers and the flush of buffers that the child copied from
        // the test program.
        if (gone == 0) _exit(0);
        // Until it is reaped, an ended child still holds its pid and would count as a process that
        // exists.
        waitpid(gone, nullptr, 0);
        return gone;
    }

    fs::path folder;
};

// A link was replaced by a plain file: its target kept the old text and was never updated.
TEST_F(AtomicWriteTest, ALinkIsWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        std::string linkText;  // what the link holds
    } cases[] = {
        {"relative", "real/config.xml"},
        {"absolute", (folder / "real" / "config.xml").string()},
        {"chain", "second.xml"},  // config.xml -> second.xml -> real/config.xml
    };
    for (const Case& c : cases) {
        // Each case starts afresh: create_symlink() throws when the name is still there from the
        // case before.
        fs::remove_all(folder);
        fs::create_directories(folder / "real");
        const fs::path target = folder / "real" / "config.xml";
        const fs::path link = folder / "config.xml";
        WriteFile(target, "old");
        if (std::string(c.name) == "chain")
            fs::create_symlink("real/config.xml", folder / "second.xml");
        // A relative text is resolved from the folder that holds the link, not from the working
        // folder.
        fs::create_symlink(c.linkText, link);
        ASSERT_TRUE(Orvane::WriteFileAtomically(link.string(), "new")) << c.name;
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        // The link is the same as before, down to its text; the file behind it has changed.
        EXPECT_EQ(fs::read_symlink(link).string(), c.linkText) << c.name;
        EXPECT_EQ(ReadFile(target), "new") << c.name;
        EXPECT_EQ(Names(folder / "real"), std::vector<std::string>{"config.xml"}) << c.name;
    }
}

TEST_F(AtomicWriteTest, ALinkToAFileNotYetThereMakesTheTarget) {
    fs::create_directories(folder / "real");
    // The link dangles until the write: the folder it leads to exists, the file doesn't.
    fs::create_symlink("real/config.xml", folder / "config.xml");
    ASSERT_TRUE(Orvane::WriteFileAtomically((folder / "config.xml").string(), "made"));
    EXPECT_TRUE(fs::is_symlink(folder / "config.xml"));
    EXPECT_EQ(ReadFile(folder / "real" / "config.xml"), "made");
}

TEST_F(AtomicWriteTest, ALinkLoopIsReportedAndLeftAlone) {
    // a.xml leads to b.xml and back, so following the links never reaches a file.
    fs::create_symlink("b.xml", folder / "a.xml");
    fs::create_symlink("a.xml", folder / "b.xml");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Orvane::WriteFileAtomically((folder / "a.xml").string(), "x"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("a.xml: cannot be written (Too many levels of symbolic links)"),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::is_symlink(folder / "a.xml"));
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"a.xml", "b.xml"}));
}

// A file the player made read-only was replaced by a writable one. Tests run as root, for
// which access() allows everything: the mode bits are what protects the file.
TEST_F(AtomicWriteTest, AReadOnlyFileIsLeftAsItIsWithOneLine) {
    const fs::path file = folder / "config.xml";
    WriteFile(file, "kept");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(Orvane::IsWriteProtected(file.string()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Orvane::WriteFileAtomically(file.string(), "replaced"));
    const std::string err = testing::internal::GetCapturedStderr();
    // Equality and not a search: the refusal has to be the one line written.
    EXPECT_EQ(err, file.string() + ": is read-only; it was not saved\n");
    EXPECT_EQ(ReadFile(file), "kept");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"config.xml"});
    // Through a link the target's protection counts.
    fs::create_symlink("config.xml", folder / "link.xml");
    EXPECT_TRUE(Orvane::IsWriteProtected((folder / "link.xml").string()));
    std::string why;
    // With a string to put it in, the reason is handed to the caller. It names the link and not
    // its target, and has no line break.
    EXPECT_FALSE(Orvane::WriteFileAtomically((folder / "link.xml").string(), "x", &why));
    EXPECT_EQ(why, (folder / "link.xml").string() + ": is read-only; it was not saved");
    EXPECT_EQ(ReadFile(file), "kept");
}

TEST_F(AtomicWriteTest, TheReplacementKeepsThePermissionsOfTheFile) {
    const fs::path file = folder / "private.xml";
    WriteFile(file, "old");
    // Owner only. The write puts a new file in the old one's place, and a new file would get its
    // mode from the umask, so these bits have to be carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Orvane::WriteFileAtomically(file.string(), "new"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(Orvane::IsWriteProtected(file.string()));
    // A file that isn't there counts as not protected, so a first save isn't refused for that.
    EXPECT_FALSE(Orvane::IsWriteProtected((folder / "none.xml").string()));
}

// A kill between the write of the temporary file and its rename leaves it behind. Every write
// removes those of gone processes for its own file, and no other file's.
TEST_F(AtomicWriteTest, AWriteRemovesItsFilesStaleTemporaries) {
    const fs::path file = folder / "Room.xml";
    WriteFile(file, "<Room/>");
    const pid_t gone = GonePid();
    // Of these four names one may go: stale carries the pid of an ended process. live carries the
    // pid of the parent, which is running; other belongs to Other.xml; notOne has an x where the
    // pid should start.
    const std::string stale = "Room.xml.tmp" + std::to_string(gone);
    const std::string live = "Room.xml.tmp" + std::to_string(getppid());
    const std::string other = "Other.xml.tmp" + std::to_string(gone);
    const std::string notOne = "Room.xml.tmpx" + std::to_string(gone);
    for (const std::string& name : {stale, live, other, notOne})
        WriteFile(folder / name, "<Ro");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Orvane::WriteFileAtomically(file.string(), "<Room></Room>"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find((folder / stale).string() + ": removed, left by process " +
                       std::to_string(gone) + " that is gone"),
              std::string::npos)
        << err;
    std::vector<std::string> expected{"Other.xml.tmp" + std::to_string(gone), "Room.xml", live,
                                      notOne};
    std::sort(expected.begin(), expected.end());
    // The live one must stay, as its process could still be about to rename it into place.
    EXPECT_EQ(Names(folder), expected);
    EXPECT_EQ(ReadFile(file), "<Room></Room>");
}

// Beside a link's target is where the temporaries of a write through it lie.
TEST_F(AtomicWriteTest, StaleTemporariesOfALinkedFileAreFoundBesideItsTarget) {
    fs::create_directories(folder / "real");
    WriteFile(folder / "real" / "config.xml", "old");
    fs::create_symlink("real/config.xml", folder / "config.xml");
    const std::string stale = "config.xml.tmp" + std::to_string(GonePid());
    WriteFile(folder / "real" / stale, "<Se");
    testing::internal::CaptureStderr();
    // Called by itself, without a write, and with the link's path; it counts the one file removed
    // beside the target.
    EXPECT_EQ(Orvane::RemoveStaleTemporaries((folder / "config.xml").string()), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Names(folder / "real"), std::vector<std::string>{"config.xml"});
}

// A second failure renamed the bad file over the copy kept from the first.
TEST_F(AtomicWriteTest, MovingAsideKeepsEveryEarlierCopy) {
    const fs::path file = folder / "config.xml";
    for (int i = 0; i < 4; ++i) {
        WriteFile(file, "bad " + std::to_string(i));
        std::string moved, error;
        ASSERT_TRUE(Orvane::MoveAside(file.string(), ".bad", moved, error)) << error;
        // The first copy gets .bad and the later ones .bad.1, .bad.2 and .bad.3, so the number
        // equals i.
        EXPECT_EQ(moved, file.string() + ".bad" + (i == 0 ? "" : "." + std::to_string(i)));
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(ReadFile(file.string() + ".bad"), "bad 0");
    EXPECT_EQ(ReadFile(file.string() + ".bad.1"), "bad 1");
    EXPECT_EQ(ReadFile(file.string() + ".bad.3"), "bad 3");
    // A name taken by a folder or a dangling link is passed over as well.
    fs::remove(file.string() + ".bad.1");
    // fs::exists() follows links and says no for this one, so a search for a free name has to look
    // at the link itself.
    fs::create_symlink("nowhere", file.string() + ".bad.1");
    fs::create_directories(file.string() + ".bad.4");
    WriteFile(file, "bad 5");
    std::string moved, error;
    ASSERT_TRUE(Orvane::MoveAside(file.string(), ".bad", moved, error)) << error;
    // .bad, .bad.2 and .bad.3 are files, .bad.1 is a link and .bad.4 a folder, so 5 is the first
    // free number.
    EXPECT_EQ(moved, file.string() + ".bad.5");
    // A rename onto the link would have replaced it.
    EXPECT_TRUE(fs::is_symlink(file.string() + ".bad.1"));
}

TEST_F(AtomicWriteTest, MovingALinkAsideMovesItsTarget) {
    fs::create_directories(folder / "real");
    WriteFile(folder / "real" / "config.xml", "<bad");
    fs::create_symlink("real/config.xml", folder / "config.xml");
    std::string moved, error;
    ASSERT_TRUE(Orvane::MoveAside((folder / "config.xml").string(), ".bad", moved, error));
    // The copy lies beside the target and takes the target's name, not a place beside the link.
    EXPECT_EQ(moved, (folder / "real" / "config.xml.bad").string());
    EXPECT_EQ(ReadFile(moved), "<bad");
    // The link stays and now points at nothing; a later write through it can make the target anew.
    EXPECT_TRUE(fs::is_symlink(folder / "config.xml"));
    std::string missing;
    EXPECT_FALSE(Orvane::MoveAside((folder / "none.xml").string(), ".bad", moved, missing));
    // A file that isn't there gives false, with the path and the system's reason in the last
    // argument.
    EXPECT_NE(missing.find("none.xml: cannot be moved aside (No such file or directory)"),
              std::string::npos)
        << missing;
}

}  // namespace
