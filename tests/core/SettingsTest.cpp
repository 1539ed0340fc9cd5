#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeRooms.h"
#include "FileText.h"
#include "core/EngineState.h"
#include "platform/DocumentsFolder.h"

namespace fs = std::filesystem;

namespace {

using OrvaneTest::ReadFile;
using OrvaneTest::WriteFile;

std::string Setting(const std::string& key, const std::string& value) {
    return "<Setting key=\"" + key + "\">" + value + "</Setting>";
}

// Points the documents folder at a fresh temporary folder for each test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("orvane_settings_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        const char* old = std::getenv("XDG_DOCUMENTS_DIR");
        hadDocuments = old != nullptr;
        if (old) oldDocuments = old;
        setenv("XDG_DOCUMENTS_DIR", (root / "docs").c_str(), 1);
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

    // A settings file of the given children.
    void WriteSettings(const fs::path& path, const std::string& children) {
        WriteFile(path, "<Settings>" + children + "</Settings>");
    }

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
        EXPECT_EQ(state.windowedWidth, 1024u);
        EXPECT_EQ(state.title, "Copied");
    }
    EXPECT_EQ(ReadFile(config), ReadFile(defaults));
    Orvane::EngineState again(defaults.string());
    EXPECT_FALSE(again.firstRun);
}

TEST_F(SettingsTest, ShippedDefaultsHoldAllFourteenKeys) {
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
    for (const char* folder : {"Data/Graphics", "Data/Audio", "Data/XML"}) {
        EXPECT_TRUE(fs::is_directory(fs::path(ORVANE_SOURCE_DIR) / folder)) << folder;
    }
}

TEST_F(SettingsTest, WithoutAnyFileTheBuiltInDefaultsApplyAndNoEmptyFileIsLeft) {
    testing::internal::CaptureStderr();
    Orvane::EngineState state((root / "missing.xml").string());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("missing.xml"), std::string::npos);
    EXPECT_TRUE(state.firstRun);
    EXPECT_EQ(state.width, 400u);
    EXPECT_EQ(state.height, 300u);
    EXPECT_EQ(state.fps, 60);
    EXPECT_EQ(state.title, "Orvane Engine");
    EXPECT_FALSE(state.logging);
    EXPECT_FALSE(state.debug);
    EXPECT_FALSE(fs::exists(config));
    state.SaveSettings();  // nothing to save into, and no file made from nothing
    EXPECT_FALSE(fs::exists(config));
    // Once the default file is there, the next run copies it.
    WriteSettings(defaults, Setting("width", "800"));
    Orvane::EngineState later(defaults.string());
    EXPECT_TRUE(later.firstRun);
    EXPECT_EQ(later.width, 800u);
}

TEST_F(SettingsTest, ValuesFollowTheSettingsRules) {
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
    EXPECT_FALSE(state.fullscreen);
    EXPECT_FALSE(state.logging);
    EXPECT_FALSE(state.uniquePerUser);
    EXPECT_EQ(state.height, 700u);  // the later value
    EXPECT_EQ(state.unlocked, -3);
    EXPECT_EQ(state.fps, 30);
    EXPECT_EQ(state.version, "1.0");  // element and attribute names are not looked at
}

TEST_F(SettingsTest, FpsOfZeroIsClampedWithAComplaint) {
    WriteSettings(config, Setting("fps", "0"));
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.fps, 60);
    EXPECT_NE(err.find("fps"), std::string::npos);
}

TEST_F(SettingsTest, BrokenFileIsMovedAsideAndTheDefaultFileCopiedAgain) {
    WriteSettings(defaults, Setting("width", "1280") + Setting("title", "Glimmets") +
                                Setting("loadXML", "World.xml"));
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
    EXPECT_EQ(ReadFile(config.string() + ".bad"), "<Settings><Setting key=\"width\">9</Setting>");
    state.width = 1600;
    state.SaveSettings();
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
    EXPECT_EQ(state.width, 400u);
    EXPECT_FALSE(fs::exists(config));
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
    fs::permissions(config.parent_path(), fs::perms::all);
    fs::permissions(config, fs::perms::none);
    const std::string errPath = (root / "stderr.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(errPath.c_str(), "w", stderr)) _exit(3);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(4);
        Orvane::EngineState state(defaults.string());
        state.width = 1024;
        state.SaveSettings();
        std::fflush(stderr);
        _exit(state.width == 1024 && !state.firstRun ? 0 : 5);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    const std::string err = ReadFile(errPath);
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
    EXPECT_EQ(files, 1u);
}

// A kill between the write of the temporary file and its rename leaves it behind; the next
// start removes those of processes that are gone and leaves a live process's own.
TEST_F(SettingsTest, StaleTemporaryFilesOfGoneProcessesAreRemoved) {
    WriteSettings(config, Setting("width", "800"));
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const fs::path stale = config.string() + ".tmp" + std::to_string(gone);
    const fs::path live = config.string() + ".tmp" + std::to_string(getppid());
    const fs::path other = config.parent_path() / ("other.xml.tmp" + std::to_string(gone));
    for (const fs::path& p : {stale, live, other})
        WriteFile(p, "<Settings>");
    testing::internal::CaptureStderr();
    Orvane::EngineState state(defaults.string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.width, 800u);
    EXPECT_FALSE(fs::exists(stale)) << err;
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
    EXPECT_EQ(state.unlocked, 0);
    state.width = 1920;
    state.unlocked = 7;
    state.SaveSettings();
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
    EXPECT_EQ(ReadFile(config).find("\n        "), std::string::npos) << ReadFile(config);
}

TEST_F(SettingsTest, SavingRewritesOnlyTheSavedKeys) {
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
    state.continueFrom = "Room_<3>";
    state.unlocked = 12;
    state.fps = 30;  // not a saved key
    state.SaveSettings();
    EXPECT_EQ(ReadFile(config),
              "<!-- kept? -->\n<Settings>\n"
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
    EXPECT_EQ(files, 1u);
    Orvane::EngineState reread(defaults.string());
    EXPECT_EQ(reread.continueFrom, "Room_<3>");
    EXPECT_TRUE(reread.fullscreen);
}

TEST_F(SettingsTest, ProgressFollowsTheRoomRules) {
    WriteSettings(config, Setting("continueFrom", "") + Setting("unlocked", "0"));
    OrvaneTest::FakeRooms rooms;
    struct Case {
        int room, unlockedBefore;
        const char* continueAfter;
        int unlockedAfter;
    };
    const Case cases[] = {
        {29, 0, "keep", 29}, {1, 0, "keep", 1},      {0, 0, "keep", 0},   {30, 40, "Room30", 40},
        {2, 0, "Room2", 2},  {45, 50, "Room45", 50}, {46, 0, "keep", 46},
    };
    for (const Case& c : cases) {
        Orvane::EngineState state(defaults.string());
        state.continueFrom = "keep";
        state.unlocked = c.unlockedBefore;
        rooms.index = c.room;
        rooms.name = "Room" + std::to_string(c.room);
        state.SaveProgress();
        EXPECT_EQ(state.continueFrom, c.continueAfter) << "room " << c.room;
        EXPECT_EQ(state.unlocked, c.unlockedAfter) << "room " << c.room;
        Orvane::EngineState saved(defaults.string());
        EXPECT_EQ(saved.unlocked, c.unlockedAfter) << "room " << c.room;
        EXPECT_EQ(saved.continueFrom, c.continueAfter) << "room " << c.room;
    }
}

TEST_F(SettingsTest, DocumentsFolderFallsBackToHome) {
    const char* oldHome = std::getenv("HOME");
    std::string home = oldHome ? oldHome : "";
    setenv("HOME", "/home/somebody", 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(Orvane::DocumentsFolder(), "/home/somebody/Documents");
    setenv("XDG_DOCUMENTS_DIR", "$HOME/Papers", 1);
    EXPECT_EQ(Orvane::DocumentsFolder(), "/home/somebody/Papers");
    setenv("XDG_DOCUMENTS_DIR", "$HOMEWORK/Papers", 1);
    EXPECT_EQ(Orvane::DocumentsFolder(), "$HOMEWORK/Papers");
    setenv("XDG_DOCUMENTS_DIR", "/data/docs", 1);
    EXPECT_EQ(Orvane::DocumentsFolder(), "/data/docs");
    EXPECT_EQ(Orvane::EngineState::PerUserSettingsPath(), "/data/docs/Glimmets/config.xml");
    if (oldHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}
