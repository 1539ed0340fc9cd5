/*
 * Checks how settings are found, read and written back, with real files in a temporary folder.
 * Constructing an EngineState reads the per-user config.xml, or first copies it from the default
 * file named by the constructor's argument; a test then changes fields and saves. A per-user file
 * that does not parse is moved to a .bad name, while one that cannot be used for other reasons
 * stays put and the default file's values apply. Complaints go to stderr, which tests capture and
 * sometimes count by line. XDG_DOCUMENTS_DIR leads the engine to the test's folder, so it must be
 * set before an EngineState is constructed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "FakeRooms.h"
#include "FileSizeLimit.h"
#include "FileText.h"
#include "core/EngineState.h"
#include "platform/DocumentsFolder.h"

namespace fs = std::filesystem;

namespace {

using OrvaneTest::ReadFile;
using OrvaneTest::WriteFile;

// Both texts go in unescaped, so a value holding an ampersand or an opening angle bracket would
// make the file malformed.
std::string Setting(const std::string& key, const std::string& value) {
    return "<Setting key=\"" + key + "\">" + value + "</Setting>";
}

// Points the documents folder at a fresh temporary folder for each test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("orvane_settings_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so an earlier run that was cut short may have left a folder of
        // this name with a config.xml in it.
        fs::remove_all(root);
        fs::create_directories(root);
        const char* old = std::getenv("XDG_DOCUMENTS_DIR");
        // Unset and empty are different states of the variable, so TearDown needs this flag to
        // know whether to restore a value or remove the variable.
        hadDocuments = old != nullptr;
        // Copied before the setenv below, which may invalidate the pointer getenv returned.
        if (old) oldDocuments = old;
        setenv("XDG_DOCUMENTS_DIR", (root / "docs").c_str(), 1);
        // Must match the place where the engine looks below the documents folder. Only root is
        // created here; the folders beneath it are left for the engine or WriteFile to make.
        config = root / "docs" / "Glimmets" / "config.xml";
        defaults = root / "defaultConfig.xml";
    }
    void TearDown() override {
        if (hadDocuments)
            setenv("XDG_DOCUMENTS_DIR", oldDocuments.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
        fs::remove_all(root);
    }

    // Runs body in a child process, as an unprivileged user (for which permissions hold) when
    // asked, and returns what it wrote to stderr (through a pipe, which no file size limit
    // touches); status is the child's exit status.
    template <typename Body>
    std::string InChild(bool unprivileged, Body body, int& status) {
        // The settings folder's own permissions are the test's to set.
        fs::permissions(root, fs::perms::all);
        // Throws if the docs folder does not exist, so a test must have written something below it
        // before calling InChild.
        fs::permissions(root / "docs", fs::perms::all);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            // Replaces descriptor 2 itself, so everything the child writes to stderr lands in the
            // pipe. Exit codes 3 and 4 tell a failed setup from the body's own result.
            if (dup2(pipeEnds[1], 2) < 0) _exit(3);
            // The group goes first, because a process that has given up root may no longer change
            // its group. Started by an ordinary user, the child drops nothing, as permissions
            // already bind it.
            if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(4);
            const int result = body();
            // _exit flushes no streams, so this is done by hand. It also runs no exit handlers and
            // no fixture teardown, which keeps the child from deleting the folder the parent is
            // still using.
            std::fflush(stderr);
            _exit(result);
        }
        // read reports the end only when no process holds a write end. With the parent's copy
        // still open, the loop below would wait forever after the child had gone.
        close(pipeEnds[1]);
        std::string err;
        char chunk[4096];
        // The pipe is drained before waitpid: a child with more to say than the pipe holds would
        // block in its write while the parent blocked in the wait.
        for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
            err.append(chunk, static_cast<size_t>(got));
        close(pipeEnds[0]);
        status = -1;
        waitpid(child, &status, 0);
        // Death by a signal becomes 128 plus its number, so an abort (signal 6) gives 134 and
        // cannot pass for a body that returned 0.
        status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return err;
    }

    // A settings file of the given children.
    void WriteSettings(const fs::path& path, const std::string& children) {
        WriteFile(path, "<Settings>" + children + "</Settings>");
    }

    // config is the per-user file and defaults the path most tests hand to the constructor.
    // Neither exists until a test or the engine writes it, and tests use that absence as a case of
    // its own.
    fs::path root, config, defaults;
    bool hadDocuments = false;
    std::string oldDocuments;
};

}  // namespace

TEST_F(SettingsTest, FirstRunCopiesTheDefaultFileAndReadsIt) {
    WriteSettings(defaults, Setting("width", "1024") + Setting("title", "Copied"));
    {
        Orvane::EngineState state(defaults.string());
        EXPECT_TRUE(state.firstRun);
        EXPECT_EQ(state.settingsPath, config.string());
        EXPECT_EQ(state.width, 1024u);
        // The windowed size starts out equal to the size read from the file.
        EXPECT_EQ(state.windowedWidth, 1024u);
        EXPECT_EQ(state.title, "Copied");
    }
    EXPECT_EQ(ReadFile(config), ReadFile(defaults));
    // The copy made by the first start now counts as the player's file, so the second start is no
    // first run.
    Orvane::EngineState again(defaults.string());
    EXPECT_FALSE(again.firstRun);
}

TEST_F(SettingsTest, ShippedDefaultsHoldAllFourteenKeys) {
    // Built on the source folder, so the result does not depend on the directory the test is
    // started from.
    Orvane::EngineState state(std::string(ORVANE_SOURCE_DIR) + "/Data/defaultConfig.xml");
    EXPECT_EQ(state.width, 1280u);
    EXPECT_EQ(state.height, 720u);
    EXPECT_EQ(state.title, "Glimmets");
    EXPECT_FALSE(state.fullscreen);
    EXPECT_EQ(state.graphicsFolder, "Data/Graphics/");
    EXPECT_EQ(state.audioFolder, "Data/Audio/");
    EXPECT_EQ(state.xmlFolder, "Data/XML/");
    EXPECT_EQ(state.worldFile, "World.xml");
    EXPECT_EQ(state.fps, 60);
    EXPECT_FALSE(state.logging);
    EXPECT_EQ(state.unlocked, 0);
    EXPECT_TRUE(state.uniquePerUser);
    EXPECT_EQ(state.version, "pre-Beta");
    EXPECT_EQ(state.continueFrom, "");
    // The folder values above are relative paths; this checks that they lead to real folders when
    // taken from the source tree.
    for (const char* folder : {"Data/Graphics", "Data/Audio", "Data/XML"}) {
        EXPECT_TRUE(fs::is_directory(fs::path(ORVANE_SOURCE_DIR) / folder)) << folder;
    }
}

TEST_F(SettingsTest, WithoutAnyFileTheBuiltInDefaultsApplyAndNoEmptyFileIsLeft) {
    testing::internal::CaptureStderr();
    Orvane::EngineState state((root / "missing.xml").string());
    std::string err = testing::internal::GetCapturedStderr();
    // With neither file present, the complaint names the default file that was looked for.
    EXPECT_NE(err.find("missing.xml"), std::string::npos);
    EXPECT_TRUE(state.firstRun);
    // 400 by 300 differs from the shipped 1280 by 720, which shows that these values come from no
    // file.
    EXPECT_EQ(state.width, 400u);
    EXPECT_EQ(state.height, 300u);
    EXPECT_EQ(state.fps, 60);
    EXPECT_EQ(state.title, "Orvane Engine");
    EXPECT_FALSE(state.logging);
    EXPECT_FALSE(state.debug);
    // The built-in settings name the shipped world, so a start still has one to play.
    EXPECT_EQ(state.xmlFolder, "Data/XML/");
    EXPECT_EQ(state.worldFile, "World.xml");
    EXPECT_EQ(state.graphicsFolder, "Data/Graphics/");
    EXPECT_EQ(state.audioFolder, "Data/Audio/");
    EXPECT_FALSE(fs::exists(config));
    state.SaveSettings();  // nothing to save into, and no file made from nothing
    EXPECT_FALSE(fs::exists(config));
    // Once the default file is there, the next run copies it.
    WriteSettings(defaults, Setting("width", "800"));
    // Still a first run, because neither the earlier start nor its save left a file behind.
    Orvane::EngineState later(defaults.string());
    EXPECT_TRUE(later.firstRun);
    EXPECT_EQ(later.width, 800u);
}

TEST_F(SettingsTest, ValuesFollowTheSettingsRules) {
    // Each entry tries one reading rule: empty text, the wrong case, a leading space, a repeated
    // key, a missing key, an unknown key, a negative number and trailing letters. Entries that
    // match no setting must not disturb the others.
    WriteSettings(config, Setting("width", "") + Setting("title", "") +
                              Setting("fullscreen", "True") + Setting("logging", " true") +
                              Setting("uniquePerUser", "false") + Setting("height", "600") +
                              Setting("height", "700") + "<Setting>5</Setting>" +
                              Setting("unknown", "x") + Setting("unlocked", "-3") +
                              Setting("fps", "30fps") + "<Other name=\"version\">1.0</Other>");
    Orvane::EngineState state(defaults.string());
    EXPECT_FALSE(state.firstRun);
    EXPECT_EQ(state.width, 0u);  // empty text is read, not skipped
    EXPECT_EQ(state.title, "");
    // Only the exact text "true" counts as true, so both "True" here and " true" for logging read
    // as false.
    EXPECT_FALSE(state.fullscreen);
    EXPECT_FALSE(state.logging);
    EXPECT_FALSE(state.uniquePerUser);
    EXPECT_EQ(state.height, 700u);  // the later value
    EXPECT_EQ(state.unlocked, -3);
    // The leading digits are taken and the rest dropped: "30fps" gives 30.
    EXPECT_EQ(state.fps, 30);
    EXPECT_EQ(state.version, "1.0");  // element and attribute names are not looked at
}

TEST_F(SettingsTest, FpsOfZeroIsClampedWithAComplaint) {
    WriteSettings(config, Setting("fps", "0"));
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    std::string err = testing::internal::GetCapturedStderr();
    // Zero is replaced by the usual 60 rather than raised to the nearest positive rate.
    EXPECT_EQ(state.fps, 60);
    EXPECT_NE(err.find("fps"), std::string::npos);
}

TEST_F(SettingsTest, BrokenFileIsMovedAsideAndTheDefaultFileCopiedAgain) {
    WriteSettings(defaults, Setting("width", "1280") + Setting("title", "Glimmets") +
                                Setting("loadXML", "World.xml"));
    // The closing tag of the root is missing, which is what makes the file unparsable. Its width
    // of 9 must not show up in the state.
    WriteFile(config, "<Settings><Setting key=\"width\">9</Setting>");
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("config.xml"), std::string::npos);
    // A first run again: the game starts in its world, not with the built-in defaults.
    EXPECT_TRUE(state.firstRun);
    EXPECT_EQ(state.width, 1280u);
    EXPECT_EQ(state.worldFile, "World.xml");
    EXPECT_EQ(ReadFile(config), ReadFile(defaults));
    // The player's text is kept unchanged under the .bad name, so its values can still be
    // recovered by hand.
    EXPECT_EQ(ReadFile(config.string() + ".bad"), "<Settings><Setting key=\"width\">9</Setting>");
    state.width = 1600;
    state.SaveSettings();
    // After the recovery the fresh copy behaves as an ordinary settings file: the saved width of
    // 1600 is read back and the title from the default file is still there.
    Orvane::EngineState next(defaults.string());
    EXPECT_FALSE(next.firstRun);
    EXPECT_EQ(next.width, 1600u);
    EXPECT_EQ(next.title, "Glimmets");
}

// 100,000 nested elements overflowed the parser's stack on every start, before the file could
// be moved aside.
TEST_F(SettingsTest, DeeplyNestedFileIsRefusedAndMovedAside) {
    WriteSettings(defaults, Setting("width", "1280") + Setting("loadXML", "World.xml"));
    std::string deep;
    // None of these elements is closed, so the file is malformed as well. The message expected
    // below is the one about depth, so the limit has to stop the parser before it reaches the end
    // of the text.
    for (int i = 0; i < 100000; ++i)
        deep += "<s>";
    WriteFile(config, "<Settings>" + deep);
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(config.string() + ": elements nested more than 256 levels deep"),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::exists(config.string() + ".bad"));
    EXPECT_EQ(state.worldFile, "World.xml");
    EXPECT_EQ(ReadFile(config), ReadFile(defaults));
}

// A default file that does not parse is not copied: a broken copy would be moved aside over
// the player's own broken file at the next start.
TEST_F(SettingsTest, ABrokenDefaultFileIsNotCopied) {
    WriteFile(defaults, "<Settings><Setting key=\"width\">1280</Setting>");
    WriteFile(config, "<Settings>");
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("defaultConfig.xml: not well-formed"), std::string::npos) << err;
    // With both files unusable only the built-in settings remain, hence 400 and not the 1280 that
    // stands in the broken default file.
    EXPECT_EQ(state.width, 400u);
    EXPECT_FALSE(fs::exists(config));
    // The text kept is the player's own, not that of the default file.
    EXPECT_EQ(ReadFile(config.string() + ".bad"), "<Settings>");
}

// The file is there but this user may not read it (its permissions): it holds the player's keys,
// so it is neither moved aside nor replaced by a file made from the defaults. The run is made
// by an unprivileged process, for which permissions hold.
TEST_F(SettingsTest, AFileThatCannotBeReadIsLeftAsItIs) {
    WriteSettings(defaults, Setting("width", "1280"));
    const std::string kept =
        "<Settings>" + Setting("width", "1920") + Setting("mine", "x") + "</Settings>";
    WriteFile(config, kept);
    fs::permissions(root, fs::perms::all);
    // The folders are open to the child, so it could rename config.xml or create files beside it.
    // Only the engine's own restraint then keeps the file in place.
    fs::permissions(config.parent_path(), fs::perms::all);
    fs::permissions(config, fs::perms::none);
    const std::string errPath = (root / "stderr.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        // The error file is opened before the child gives up its rights, and the open stream stays
        // usable afterwards.
        if (!freopen(errPath.c_str(), "w", stderr)) _exit(3);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(4);
        Orvane::EngineState state(defaults.string());
        state.width = 1024;
        state.SaveSettings();
        std::fflush(stderr);
        // Success needs two things: the value set in memory survives the refused save, and an
        // unreadable file still counts as present, so this is no first run.
        _exit(state.width == 1024 && !state.firstRun ? 0 : 5);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Gives the owner access again; otherwise a parent that is not root could not read the file
    // for the comparison below.
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    const std::string err = ReadFile(errPath);
    // The exit status has a meaning only if the child ended by itself, so this has to be checked
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(ReadFile(config), kept);
    EXPECT_FALSE(fs::exists(config.string() + ".bad"));
    EXPECT_NE(err.find(config.string() + ": cannot be opened (Permission denied)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("the file is left as it is"), std::string::npos) << err;
    size_t files = 0;
    for (auto& entry : fs::directory_iterator(config.parent_path()))
        files += entry.is_regular_file();
    // A single file in the folder means that no temporary file, moved copy or replacement was
    // made.
    EXPECT_EQ(files, 1u);
}

// A kill between the write of the temporary file and its rename leaves it behind; the next
// start removes those of processes that are gone and leaves a live process's own.
TEST_F(SettingsTest, StaleTemporaryFilesOfGoneProcessesAreRemoved) {
    WriteSettings(config, Setting("width", "800"));
    // Provides the id of a process that has ended. The wait is part of this, since an ended child
    // keeps its id in use until it is waited for.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const fs::path stale = config.string() + ".tmp" + std::to_string(gone);
    // The parent of the test process is running, so its id stands for another live process in the
    // middle of a save.
    const fs::path live = config.string() + ".tmp" + std::to_string(getppid());
    // Carries the ended process's id but another base name: the clean-up may touch only files
    // named after the settings file.
    const fs::path other = config.parent_path() / ("other.xml.tmp" + std::to_string(gone));
    for (const fs::path& p : {stale, live, other})
        WriteFile(p, "<Settings>");
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.width, 800u);
    EXPECT_FALSE(fs::exists(stale)) << err;
    // The removal is not silent; the complaint carries the full path of the file removed.
    EXPECT_NE(err.find(stale.string()), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(SettingsTest, SavingKeepsTheComments) {
    WriteFile(config,
              "<!-- Glimmets settings -->\n<Settings>\n"
              "    <!-- the window -->\n"
              "    <Setting key=\"width\">1280</Setting>\n"
              "    <Setting key=\"unlocked\"><!-- rooms reached -->0</Setting>\n"
              "</Settings>\n");
    Orvane::EngineState state(defaults.string());
    EXPECT_EQ(state.width, 1280u);
    // The element holds a comment before its text, and reading has to step over it to reach the 0.
    EXPECT_EQ(state.unlocked, 0);
    state.width = 1920;
    state.unlocked = 7;
    state.SaveSettings();
    // The whole text is compared, so line breaks, indentation and both kinds of comment must
    // survive. The digits after the inner comment change while the comment stays in front of them.
    EXPECT_EQ(ReadFile(config),
              "<!-- Glimmets settings -->\n<Settings>\n"
              "    <!-- the window -->\n"
              "    <Setting key=\"width\">1920</Setting>\n"
              "    <Setting key=\"unlocked\"><!-- rooms reached -->7</Setting>\n"
              "</Settings>\n");
    Orvane::EngineState reread(defaults.string());
    EXPECT_EQ(reread.width, 1920u);
    EXPECT_EQ(reread.unlocked, 7);
    reread.SaveSettings();  // the same again: nothing gathers around the texts
    // A line break followed by eight spaces would mean that a save had indented a text onto a line
    // of its own inside its element.
    EXPECT_EQ(ReadFile(config).find("\n        "), std::string::npos) << ReadFile(config);
}

TEST_F(SettingsTest, SavingRewritesOnlyTheSavedKeys) {
    // Mixes what a rewrite could easily lose: the declaration, a comment before the root, a second
    // attribute, an escaped ampersand and an element without content.
    WriteFile(config,
              "<?xml version=\"1.0\"?>\n<!-- kept? -->\n<Settings>\n"
              "    <Setting key=\"width\" note=\"w\">1280</Setting>\n"
              "    <Setting key=\"title\">Glimmets &amp; co</Setting>\n"
              "    <Setting key=\"height\">720</Setting>\n"
              "    <Setting key=\"fullscreen\">false</Setting>\n"
              "    <Setting key=\"continueFrom\"/>\n"
              "    <Setting key=\"unlocked\">0</Setting>\n"
              "    <Setting key=\"fps\">60</Setting>\n"
              "</Settings>\n");
    Orvane::EngineState state(defaults.string());
    state.width = 1920;
    state.height = 1080;
    state.fullscreen = true;
    // The angle brackets have to be escaped on writing and turned back on reading, which the
    // reread state at the end confirms.
    state.continueFrom = "Room_<3>";
    state.unlocked = 12;
    state.fps = 30;  // not a saved key
    state.SaveSettings();
    // Width, height, fullscreen, continueFrom and unlocked carry their new values. The fps text
    // stays at 60 although the field was set to 30, and the empty continueFrom element becomes one
    // with a text.
    EXPECT_EQ(ReadFile(config),
              "<?xml version=\"1.0\"?>\n<!-- kept? -->\n<Settings>\n"
              "    <Setting key=\"width\" note=\"w\">1920</Setting>\n"
              "    <Setting key=\"title\">Glimmets &amp; co</Setting>\n"
              "    <Setting key=\"height\">1080</Setting>\n"
              "    <Setting key=\"fullscreen\">true</Setting>\n"
              "    <Setting key=\"continueFrom\">Room_&lt;3&gt;</Setting>\n"
              "    <Setting key=\"unlocked\">12</Setting>\n"
              "    <Setting key=\"fps\">60</Setting>\n"
              "</Settings>\n");
    size_t files = 0;
    for (auto& entry : fs::directory_iterator(config.parent_path()))
        files += entry.is_regular_file();
    // Saving goes through a temporary file, which must be gone once the save is done.
    EXPECT_EQ(files, 1u);
    Orvane::EngineState reread(defaults.string());
    EXPECT_EQ(reread.continueFrom, "Room_<3>");
    EXPECT_TRUE(reread.fullscreen);
}

TEST_F(SettingsTest, ProgressFollowsTheRoomRules) {
    WriteSettings(config, Setting("continueFrom", "") + Setting("unlocked", "0"));
    // Supplies the current room's index and name. It is not handed to EngineState, so it must be
    // alive while SaveProgress runs.
    OrvaneTest::FakeRooms rooms;
    struct Case {
        int room, unlockedBefore;
        const char* continueAfter;
        int unlockedAfter;
    };
    // The unlocked count rises to the room's index but does not fall: room 30 with 40 unlocked
    // leaves 40, room 29 with 0 gives 29. The name is stored for rooms 2, 30 and 45 and left alone
    // for 0, 1, 29 and 46.
    const Case cases[] = {
        {29, 0, "keep", 29}, {1, 0, "keep", 1},      {0, 0, "keep", 0},   {30, 40, "Room30", 40},
        {2, 0, "Room2", 2},  {45, 50, "Room45", 50}, {46, 0, "keep", 46},
    };
    for (const Case& c : cases) {
        Orvane::EngineState state(defaults.string());
        // A marker that no room bears, so an untouched value can be told from a stored name. Both
        // fields are set anew because the file carries over the previous case's progress.
        state.continueFrom = "keep";
        state.unlocked = c.unlockedBefore;
        rooms.index = c.room;
        rooms.name = "Room" + std::to_string(c.room);
        state.SaveProgress();
        EXPECT_EQ(state.continueFrom, c.continueAfter) << "room " << c.room;
        EXPECT_EQ(state.unlocked, c.unlockedAfter) << "room " << c.room;
        // A second state reads the file again, which shows that the progress was written and not
        // just changed in memory.
        Orvane::EngineState saved(defaults.string());
        EXPECT_EQ(saved.unlocked, c.unlockedAfter) << "room " << c.room;
        EXPECT_EQ(saved.continueFrom, c.continueAfter) << "room " << c.room;
    }
}

TEST_F(SettingsTest, DocumentsFolderFallsBackToHome) {
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because the setenv below may invalidate the pointer.
    std::string home = oldHome ? oldHome : "";
    setenv("HOME", "/home/somebody", 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(Orvane::DocumentsFolder(), "/home/somebody/Documents");
    setenv("XDG_DOCUMENTS_DIR", "$HOME/Papers", 1);
    EXPECT_EQ(Orvane::DocumentsFolder(), "/home/somebody/Papers");
    // The variable name must match as a whole: $HOMEWORK merely begins with $HOME, so the text is
    // left as it stands.
    setenv("XDG_DOCUMENTS_DIR", "$HOMEWORK/Papers", 1);
    EXPECT_EQ(Orvane::DocumentsFolder(), "$HOMEWORK/Papers");
    setenv("XDG_DOCUMENTS_DIR", "/data/docs", 1);
    EXPECT_EQ(Orvane::DocumentsFolder(), "/data/docs");
    EXPECT_EQ(Orvane::EngineState::PerUserSettingsPath(), "/data/docs/Glimmets/config.xml");
    // TearDown restores only the documents variable, so HOME has to be put back here. The checks
    // above are EXPECTs, which do not leave the test early.
    if (oldHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}

// A second broken file was renamed over the copy kept from the first failure.
TEST_F(SettingsTest, EachBrokenFileIsKeptBesideTheEarlierOnes) {
    WriteSettings(defaults, Setting("width", "1280"));
    for (int i = 0; i < 3; ++i) {
        // The number makes each broken text different, so the kept copies can be told apart later.
        WriteFile(config, "<Settings><Setting key=\"width\">" + std::to_string(i));
        testing::internal::CaptureStderr();
        Orvane::EngineState state(defaults.string());
        const std::string err = testing::internal::GetCapturedStderr();
        // The first copy takes the plain suffix and later ones a number: .bad, then .bad.1, then
        // .bad.2.
        const std::string kept = config.string() + ".bad" + (i ? "." + std::to_string(i) : "");
        EXPECT_NE(err.find(config.string() + ": moved aside to " + kept + "\n"), std::string::npos)
            << err;
        EXPECT_EQ(state.width, 1280u);
        EXPECT_EQ(ReadFile(config), ReadFile(defaults));
    }
    // Checked again after all three rounds, since a later move could have overwritten an earlier
    // copy.
    for (int i = 0; i < 3; ++i) {
        const std::string kept = config.string() + ".bad" + (i ? "." + std::to_string(i) : "");
        EXPECT_EQ(ReadFile(kept), "<Settings><Setting key=\"width\">" + std::to_string(i)) << kept;
    }
}

// Where the per-user file could not be used, the built-in settings applied: they name no world
// file and no data folders, so the game had nothing to play. The default file's values stand
// instead, the player's file stays as it was and the reason is said once, not at every save.
TEST_F(SettingsTest, TheDefaultFileStandsWhereThePerUserFileCannotBeUsed) {
    const std::string defaultsText = "<Settings>" + Setting("width", "1280") +
                                     Setting("xml", "Data/XML/") + Setting("loadXML", "World.xml") +
                                     Setting("graphics", "Data/Graphics/") + "</Settings>";
    // make puts the obstacle in place, reason is the complaint it must cause, and firstRun is
    // expected to be true only where no per-user file exists at all.
    struct Case {
        const char* name;
        std::function<void(const fs::path& docs, const fs::path& config)> make;
        const char* reason;
        bool firstRun;
    } cases[] = {
        {"config.xml is a folder",
         [](const fs::path&, const fs::path& c) { fs::create_directories(c / "inside"); },
         "config.xml: cannot be read (is a folder); the default settings apply and the file is "
         "left as it is",
         false},
        {"the documents folder is a file",
         [](const fs::path& d, const fs::path&) { WriteFile(d, "my notes"); },
         "config.xml: the settings folder cannot be made (Not a directory); the default settings "
         "apply and are not saved",
         true},
        {"an empty settings element",
         [](const fs::path&, const fs::path& c) { WriteFile(c, "<Settings/>"); },
         "config.xml: holds no settings (root element <Settings>); the default settings apply and "
         "the file is left as it is",
         false},
        {"another root element",
         [](const fs::path&, const fs::path& c) {
             WriteFile(c, "<html><body>my page</body></html>");
         },
         "config.xml: holds no settings (root element <html>); the default settings apply and the "
         "file is left as it is",
         false},
    };
    for (const Case& c : cases) {
        // Every case starts from a bare folder holding just the default file, so nothing the
        // previous obstacle left can influence it.
        fs::remove_all(root);
        fs::create_directories(root);
        WriteFile(defaults, defaultsText);
        const fs::path docs = config.parent_path().parent_path();
        c.make(docs, config);
        testing::internal::CaptureStderr();
        {
            Orvane::EngineState state(defaults.string());
            EXPECT_EQ(state.worldFile, "World.xml") << c.name;
            EXPECT_EQ(state.xmlFolder, "Data/XML/") << c.name;
            EXPECT_EQ(state.graphicsFolder, "Data/Graphics/") << c.name;
            EXPECT_EQ(state.width, 1280u) << c.name;
            EXPECT_EQ(state.firstRun, c.firstRun) << c.name;
            // A changed value gives the saves something to write; they must neither store it nor
            // repeat the complaint.
            state.width = 640;
            state.SaveSettings();
            state.SaveProgress();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
        // One line break for the whole life of the state: the constructor and both saves together
        // may report the reason once.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        // What the player had is there as it was, and nothing was made beside it.
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            left.push_back(fs::relative(entry.path(), root).string());
        // Directory iteration has no fixed order, so the names are sorted before being compared.
        std::sort(left.begin(), left.end());
        // This shorter list fits the case where docs is itself a file. The other cases add the
        // settings folder and config.xml, and the folder case also the entry inside it.
        std::vector<std::string> expected{"defaultConfig.xml", "docs"};
        if (std::string(c.name) == "config.xml is a folder")
            expected = {"defaultConfig.xml", "docs", "docs/Glimmets", "docs/Glimmets/config.xml",
                        "docs/Glimmets/config.xml/inside"};
        else if (!c.firstRun)
            expected = {"defaultConfig.xml", "docs", "docs/Glimmets", "docs/Glimmets/config.xml"};
        EXPECT_EQ(left, expected) << c.name;
    }
    // The last case's file is still on disk after the loop, so its content can be checked too, not
    // just its presence.
    EXPECT_EQ(ReadFile(config), "<html><body>my page</body></html>");
}

// The same where the system keeps the file away: one this user may not read, a settings
// folder it may not write on the first start, a full disk on the first start.
TEST_F(SettingsTest, TheDefaultFileStandsWhereTheSystemKeepsThePerUserFileAway) {
    WriteSettings(defaults, Setting("width", "1280") + Setting("loadXML", "World.xml"));
    // Runs inside the child, where its result becomes the exit status: 0 if the default file's
    // values are in force. It saves twice so that a complaint made at every save would break the
    // line count.
    auto play = [&] {
        Orvane::EngineState state(defaults.string());
        state.SaveSettings();
        state.SaveSettings();
        return state.worldFile == "World.xml" && state.width == 1280 ? 0 : 5;
    };
    const std::string mine = "<Settings>" + Setting("mine", "x") + "</Settings>";
    WriteFile(config, mine);
    // Root may read a file whatever its permissions, which is why this case asks InChild for an
    // unprivileged process.
    fs::permissions(config, fs::perms::none);
    int status = -1;
    std::string err = InChild(true, play, status);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(err.find("config.xml: cannot be opened (Permission denied); the default settings "
                       "apply and the file is left as it is\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(config), mine);

    fs::remove(config);
    // The folder can be listed and entered but not written, so the missing config.xml is noticed
    // and then cannot be created. The bits for others serve a child that has changed its user.
    fs::permissions(config.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
    err = InChild(true, play, status);
    // Write access returns before the checks, as the next case must be able to create files here.
    fs::permissions(config.parent_path(), fs::perms::owner_all);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(err.find("cannot be written (Permission denied); the default settings apply and "
                       "are not saved\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(config));

    // Needs no dropped rights: the size limit alone makes the write fail. It is set in the child,
    // so the parent's own files are unaffected.
    err = InChild(
        false,
        [&] {
            edt::FileSizeLimit full(16);
            return play();
        },
        status);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(err.find(": writing failed (File too large); the default settings apply and are "
                       "not saved\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // An empty folder shows that the partly written file was cleared away as well, not only that
    // config.xml is absent.
    EXPECT_TRUE(fs::is_empty(config.parent_path()));
}

// A read-only file was replaced by a writable one at the first save.
TEST_F(SettingsTest, AReadOnlyFileIsReadButNeverReplaced) {
    const std::string mine = "<Settings>" + Setting("width", "1920") + "</Settings>";
    WriteFile(config, mine);
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(config, readOnly);
    testing::internal::CaptureStderr();
    {
        Orvane::EngineState state(defaults.string());
        EXPECT_EQ(state.width, 1920u);
        state.width = 800;
        // Saved twice on purpose; the refusal may be reported only the first time.
        state.SaveSettings();
        state.SaveSettings();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(config.string() + ": is read-only; its settings are not saved\n"),
              std::string::npos)
        << err;
    // The first and the last match are at the same position exactly when the phrase occurs once.
    EXPECT_EQ(err.find("read-only"), err.rfind("read-only")) << err;
    EXPECT_EQ(ReadFile(config), mine);
    // The permissions are compared too, because a file rewritten with the same text could still
    // have come back writable.
    EXPECT_EQ(fs::status(config).permissions() & fs::perms::all, readOnly);
}

// A linked settings file was replaced by a plain file, and its target no longer kept up.
TEST_F(SettingsTest, ALinkedFileIsSavedThroughTheLink) {
    const fs::path target = root / "dotfiles" / "glimmets.xml";
    WriteFile(target, "<Settings>" + Setting("width", "1920") + "</Settings>");
    fs::create_directories(config.parent_path());
    // A relative link is resolved from the folder it lies in: two levels up from there is root, so
    // it reaches the target above.
    fs::create_symlink("../../dotfiles/glimmets.xml", config);
    {
        Orvane::EngineState state(defaults.string());
        EXPECT_EQ(state.width, 1920u);
        state.width = 800;
        state.SaveSettings();
    }
    // Renaming a new file over the link would turn it into a plain file and leave the target at
    // 1920, so both the link and the target's text are checked.
    EXPECT_TRUE(fs::is_symlink(config));
    EXPECT_NE(ReadFile(target).find("<Setting key=\"width\">800</Setting>"), std::string::npos)
        << ReadFile(target);
    // A broken one is moved aside where it lies, and a good one written through the link.
    WriteSettings(defaults, Setting("width", "1280"));
    WriteFile(target, "<Settings>");
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.width, 1280u);
    EXPECT_TRUE(fs::is_symlink(config));
    // The .bad name is built from the target's path, so the copy lies beside the target and not
    // beside the link.
    EXPECT_EQ(ReadFile(target.string() + ".bad"), "<Settings>");
    EXPECT_EQ(ReadFile(target), ReadFile(defaults));
}

// A default file cut short on a first start: its values are lost, and the built-in ones must
// still lead to the shipped world.
TEST_F(SettingsTest, ATruncatedDefaultFileStillLeavesTheShippedWorld) {
    // The text breaks off inside the second element. The complete width of 1280 before the break
    // is not used either, as the file is refused as a whole.
    WriteFile(defaults, "<Settings>\n    <Setting key=\"width\">1280</Setting>\n    <Sett");
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("defaultConfig.xml: not well-formed XML"), std::string::npos) << err;
    EXPECT_TRUE(state.firstRun);
    EXPECT_EQ(state.xmlFolder, "Data/XML/");
    EXPECT_EQ(state.worldFile, "World.xml");
    // The fallback normally comes from the default file; with that one unreadable it has to name
    // the built-in world.
    EXPECT_EQ(state.fallback.worldFile, "World.xml");
    EXPECT_FALSE(fs::exists(config)) << "a broken default file is not copied";
}

// What stands when a per-user value turns out unusable: the default file's size and world, not
// the per-user ones.
TEST_F(SettingsTest, TheFallbackHoldsTheDefaultFilesSizeAndWorld) {
    WriteSettings(defaults, Setting("width", "1280") + Setting("height", "720") +
                                Setting("xml", "Shipped/XML/") + Setting("loadXML", "World.xml"));
    // Both sizes read as 0, one from letters and one from a plain zero, and the world file named
    // does not exist.
    WriteSettings(config, Setting("width", "abc") + Setting("height", "0") +
                              Setting("xml", "Mine/") + Setting("loadXML", "Missing.xml"));
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    testing::internal::GetCapturedStderr();
    // The state keeps the per-user values as they were read. The default file's values stand
    // beside them in fallback and do not overwrite them here.
    EXPECT_EQ(state.width, 0u);
    EXPECT_EQ(state.worldFile, "Missing.xml");
    EXPECT_EQ(state.fallback.width, 1280u);
    EXPECT_EQ(state.fallback.height, 720u);
    EXPECT_EQ(state.fallback.xmlFolder, "Shipped/XML/");
    EXPECT_EQ(state.fallback.worldFile, "World.xml");
}

// Values that do not read as they look are named, each in one line with the file, the key and
// the text, and read as the rules say.
TEST_F(SettingsTest, MisreadValuesAreNamed) {
    // Five values that read differently from their text, and a sound width as the control.
    WriteSettings(config, Setting("fullscreen", "yes") + Setting("logging", "1") +
                              Setting("uniquePerUser", "True") + Setting("height", "-720") +
                              Setting("unlocked", "99999999999") + Setting("width", "1280"));
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(state.fullscreen);
    EXPECT_FALSE(state.logging);
    EXPECT_FALSE(state.uniquePerUser);
    // Numbers out of range stop at the end they passed: -720 becomes 0 for the unsigned height,
    // and 99999999999 becomes the largest 32-bit int for unlocked.
    EXPECT_EQ(state.height, 0u);
    EXPECT_EQ(state.unlocked, 2147483647);
    const std::string file = config.string() + ": property ";
    for (const std::string line : {
             "\"fullscreen\": \"yes\" is neither \"true\" nor \"false\"; read as false",
             "\"logging\": \"1\" is neither \"true\" nor \"false\"; read as false",
             "\"uniquePerUser\": \"True\" is neither \"true\" nor \"false\"; read as false",
             "\"height\": \"-720\" is out of range; read as 0",
             "\"unlocked\": \"99999999999\" is out of range; read as 2147483647",
         }) {
        EXPECT_NE(err.find(file + line + "\n"), std::string::npos) << line << "\n" << err;
    }
    // The sound value must cause no complaint. The search covers all the output, so no other
    // message may contain this word either.
    EXPECT_EQ(err.find("width"), std::string::npos) << err;
}

// A save writes what the game changed and nothing else: the declaration, the DOCTYPE, a text
// the game reads otherwise than it looks and a CDATA text stay as they were written.
TEST_F(SettingsTest, SavingKeepsWhatTheGameDidNotChange) {
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE Settings SYSTEM \"settings.dtd\">\n"
        "<Settings>\n";
    // Builds the whole file from four texts, so each expected result differs from the starting
    // file in exactly the text under test.
    auto file = [&](const std::string& fullscreen, const std::string& height,
                    const std::string& unlocked, const std::string& room) {
        return head + "    <Setting key=\"width\"> 1280 </Setting>\n" +
               "    <Setting key=\"height\">" + height + "</Setting>\n" +
               "    <Setting key=\"fullscreen\">" + fullscreen + "</Setting>\n" +
               "    <Setting key=\"unlocked\">" + unlocked + "</Setting>\n" +
               "    <Setting key=\"continueFrom\"><![CDATA[" + room + "]]></Setting>\n" +
               "</Settings>\n";
    };
    const std::string written = file("yes", "0720", "99999999999", "Room_A");
    WriteFile(config, written);
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.width, 1280u);
    EXPECT_EQ(state.height, 720u);
    EXPECT_EQ(state.continueFrom, "Room_A") << "a CDATA text is the text";
    // Nothing was changed, so nothing may be rewritten: "yes" was read as false yet must not
    // become "false", and "0720" must not become "720".
    state.SaveSettings();
    EXPECT_EQ(ReadFile(config), written);

    // What the game changes is written, each in its own form; the rest stays.
    const struct Case {
        const char* what;
        // Applied to a freshly loaded state; after is the complete file expected once that state
        // is saved.
        std::function<void(Orvane::EngineState&)> change;
        std::string after;
    } cases[] = {
        {"fullscreen on", [](Orvane::EngineState& s) { s.fullscreen = true; },
         file("true", "0720", "99999999999", "Room_A")},
        {"another height", [](Orvane::EngineState& s) { s.height = 600; },
         file("yes", "600", "99999999999", "Room_A")},
        {"fewer rooms unlocked", [](Orvane::EngineState& s) { s.unlocked = 7; },
         file("yes", "0720", "7", "Room_A")},
        {"another room", [](Orvane::EngineState& s) { s.continueFrom = "Room_B"; },
         file("yes", "0720", "99999999999", "Room_B")},
    };
    for (const Case& c : cases) {
        // Restores the starting text, so that the changes of earlier cases do not add up.
        WriteFile(config, written);
        testing::internal::CaptureStderr();
        Orvane::EngineState changed(defaults.string());
        testing::internal::GetCapturedStderr();
        c.change(changed);
        changed.SaveSettings();
        // In the room case the new name has to appear inside the CDATA section, as the element
        // keeps the form it was written in.
        EXPECT_EQ(ReadFile(config), c.after) << c.what;
        changed.SaveSettings();  // the same again: nothing gathers
        EXPECT_EQ(ReadFile(config), c.after) << c.what;
    }
}
