// The program itself, started as the player starts it, from a folder holding its data.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../core/WindowDisplayHold.h"
#include "../logging/TestHttpServer.h"
#include "MainTestSupport.h"

namespace Orvane::testing {
namespace {

// /proc/self/exe links to the running test program, and the game is expected in the same folder: a
// test at /b/bin/tests gives /b/bin/glimmets. The result does not depend on the working directory.
std::string ProgramPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "glimmets").string();
}

// A plain record of a started game. Nothing is ended or collected when it goes out of scope; that
// is the work of WaitFor.
struct Child {
    pid_t pid = -1;
    std::string outPath, errPath;
};

// How the program is started where it is not the usual way.
struct Launch {
    std::string folder;                // working folder; the scratch folder when empty
    std::string program;               // the build's glimmets when empty
    std::function<void()> beforeExec;  // run in the child just before the program starts
};

Child Start(const ScratchSettings& scratch, const std::vector<std::string>& args,
            const std::vector<std::string>& env = {}, const Launch& launch = {}) {
    Child c;
    c.outPath = scratch.root + "/stdout.txt";
    c.errPath = scratch.root + "/stderr.txt";
    const std::string program = launch.program.empty() ? ProgramPath() : launch.program;
    const std::string folder = launch.folder.empty() ? scratch.root : launch.folder;
    c.pid = fork();
    if (c.pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        if (!freopen(c.outPath.c_str(), "w", stdout) || !freopen(c.errPath.c_str(), "w", stderr))
            _exit(121);
        UseSoftpipe();
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (launch.beforeExec) launch.beforeExec();
        execv(program.c_str(), argv.data());
        _exit(122);
    }
    return c;
}

// Exit status, or -1 when it did not end by itself within the limit.
int WaitFor(const Child& c, std::chrono::seconds limit = std::chrono::seconds(30)) {
    // Polls every 10 ms, so that a hung game cannot hang the tests. A game ended by a signal gives
    // 128 plus its number, so an uncaught SIGTERM (15) gives 143. Past the limit the game is
    // killed and then waited for, so no zombie is left. Either way the process is collected here,
    // and its pid must not be used afterwards.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(c.pid, &status, WNOHANG) == c.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    return -1;
}

using OrvaneTest::ReadFile;

// However the services behave, the game is gone within 5 s of the signal: the transfers get
// 4.5 s of it and the rest of the exit what is left. The margin is for the process's own
// teardown in a sanitizer build on a busy machine.
constexpr long kQuitPromiseMs = 5000;
constexpr long kQuitMarginMs = 500;

long MsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

TEST(GlimmetsProcess, SigtermEndsTheGameCleanlyAndSavesTheSettings) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ScratchSettings scratch(DefaultSettings());
    Child c = Start(scratch, {});
    // The per-user file appears once the engine has read its settings, after the signal
    // handlers are in place.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(scratch.userPath) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(scratch.userPath));
    kill(c.pid, SIGTERM);
    // The status 0 shows that the game caught the signal and shut down by itself; the signal's
    // default action would give 143.
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    const std::string saved = scratch.UserFile();
    EXPECT_NE(saved.find("    <setting key=\"width\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find("    <setting key=\"fullscreen\">false</setting>"), std::string::npos);
    EXPECT_EQ(saved.find('\t'), std::string::npos) << saved;
}

// A world of one very large room: each object pulls in a chain of archetype files, so the
// loader needs many seconds for the whole room. Its art file makes the loader say when the
// room's reading has begun.
void WriteLargeRoom(const ScratchSettings& scratch, int objects) {
    const std::string xml = scratch.root + "/Data/XML/";
    std::filesystem::create_directories(xml + "Chain");
    // Each of these streams is a temporary that closes at the end of its statement, so the file is
    // complete on disk from there on.
    std::ofstream(xml + "World.xml") << "<W><S><P key=\"firstRoom\">big</P></S><R>"
                                        "<Room name=\"big\"><P key=\"data\">Big.xml</P></Room>"
                                        "</R></W>";
    std::ofstream(xml + "Art.xml") << "<Values/><Files/>";
    constexpr int kChain = 30;
    // Chain/0.xml refers to Chain/1.xml and so on up to Chain/29.xml, which is a plain object and
    // ends the chain. Every object of the room starts at link 0, so 40000 objects make 1,200,000
    // links to follow.
    for (int i = 0; i < kChain; ++i) {
        std::ofstream link(xml + "Chain/" + std::to_string(i) + ".xml");
        if (i + 1 < kChain)
            link << "<O resource=\"Chain/" << i + 1 << ".xml\"/>";
        else
            link << "<O/>";
    }
    std::ofstream room(xml + "Big.xml");
    room << "<Room><Properties><P key=\"editorArtsFile\">Art.xml</P></Properties><Objects>\n";
    for (int i = 0; i < objects; ++i)
        room << "<O resource=\"Chain/0.xml\"/>\n";
    room << "</Objects></Room>\n";
}

// Reads the whole output file again every 5 ms until the text is in it, and gives false when the
// time is up. Text still held in the game's own buffer cannot be seen yet.
bool WaitForOutput(const Child& c, const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadFile(c.outPath).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// SIGTERM while the start-up waits for its first, very large room: the loader gives the room up
// between objects and the game ends through its normal shutdown, well before the room is done.
TEST(GlimmetsProcess, SigtermDuringALongLoadIsActedOnAtOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> args, env;
        // Decides two things: whether the case is left out when there is no display, and whether
        // saved window settings are expected at the end.
        bool needsDisplay;
    } cases[] = {
        {"game", {}, {}, true},
        {"headless", {"--steps", "5"}, {"DISPLAY=", "SDL_VIDEODRIVER=no-such-driver"}, false},
    };
    for (const Case& k : cases) {
        // Goes on to the next case instead of skipping the test, so that the headless one runs on
        // a machine without a display too.
        if (k.needsDisplay && !std::getenv("DISPLAY")) continue;
        ScratchSettings scratch(
            DefaultSettings("\t<setting key=\"xml\">Data/XML/</setting>\n"
                            "\t<setting key=\"loadXML\">World.xml</setting>\n"));
        WriteLargeRoom(scratch, 40000);
        Child c = Start(scratch, k.args, k.env);
        // The signal must fall into the reading of the room. Sent before this line appears, it
        // could end the game earlier in its start-up and show nothing about the loader.
        ASSERT_TRUE(WaitForOutput(c, "Opening Data/XML/Art.xml", std::chrono::seconds(30)))
            << k.name << ": " << ReadFile(c.errPath);
        const auto signalled = std::chrono::steady_clock::now();
        kill(c.pid, SIGTERM);
        EXPECT_EQ(WaitFor(c), 0) << k.name << ": " << ReadFile(c.errPath);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - signalled);
        EXPECT_LT(took.count(), 3000) << k.name << ": ms from the signal to the end";
        if (k.needsDisplay) {
            EXPECT_NE(scratch.UserFile().find("    <setting key=\"width\">"), std::string::npos);
        }
    }
}

// However early the signal comes, the game ends and the settings file is whole or not there.
TEST(GlimmetsProcess, AnEarlySigtermEndsTheGameAndLeavesNoBrokenSettings) {
    for (int delayMs : {0, 2, 10, 40}) {
        ScratchSettings scratch(DefaultSettings());
        Child c =
            Start(scratch, {"--steps", "100000"}, {"DISPLAY=", "SDL_VIDEODRIVER=no-such-driver"});
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(c.pid, SIGTERM);
        const int status = WaitFor(c, std::chrono::seconds(10));
        EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << delayMs << " ms: " << status;
        const std::string saved = scratch.UserFile();
        EXPECT_TRUE(saved.empty() || saved == ReadFile(scratch.defaultsPath))
            << delayMs << " ms: " << saved;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.root + "/docs"))
            for (const auto& inner : std::filesystem::recursive_directory_iterator(entry.path()))
                EXPECT_EQ(inner.path().filename().string().find(".tmp"), std::string::npos)
                    << inner.path();
    }
}

// The start-up batch is under way to a service that never answers when the signal comes: the
// game still ends within about one transfer time-out (5 s), not two after a held first frame.
TEST(GlimmetsProcess, SigtermWithAHungAnalyticsServiceEndsWithinOneTimeout) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    OrvaneTest::TestHttpServer server = OrvaneTest::TestHttpServer::Silent();
    ScratchSettings scratch(DefaultSettings("\t<setting key=\"logging\">true</setting>\n"));
    const std::vector<std::string> env = {
        "GLIMMETS_ANALYTICS_URL=" + server.BaseUrl(),
        "GLIMMETS_GAME_KEY=0123456789abcdef0123456789abcdef",
        "GLIMMETS_SECRET_KEY=a1b2c3d4e5f60718293a4b5c6d7e8f9012345678", "no_proxy=127.0.0.1",
        "NO_PROXY=127.0.0.1"};
    Child c = Start(scratch, {}, env);
    ASSERT_EQ(server.WaitForRequests(1, std::chrono::seconds(30)).size(), 1u)
        << ReadFile(c.errPath);
    const auto signalled = std::chrono::steady_clock::now();
    kill(c.pid, SIGTERM);
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    const long took = MsSince(signalled);
    EXPECT_LT(took, kQuitPromiseMs + kQuitMarginMs) << "ms from the signal to the end";
    EXPECT_NE(ReadFile(c.outPath).find("Curl didn't not even work."), std::string::npos);
}

// A heatmap service that takes every query and never answers: the queries go on on a worker
// while the game runs, and SIGTERM ends the game through its normal shutdown without waiting
// for them (three rooms of two queries of 5 s each held it for half a minute).
TEST(GlimmetsProcess, SigtermWithASilentHeatmapServiceEndsTheGame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    OrvaneTest::TestHttpServer server = OrvaneTest::TestHttpServer::Silent();
    ScratchSettings scratch(
        DefaultSettings("\t<setting key=\"xml\">Data/XML/</setting>\n"
                        "\t<setting key=\"loadXML\">World.xml</setting>\n"));
    const std::string xml = scratch.root + "/Data/XML/";
    std::filesystem::create_directories(xml);
    std::ofstream(xml + "World.xml") << "<W><S><P key=\"firstRoom\">r0</P></S><R>"
                                        "<Room name=\"r0\"><P key=\"next\">r1</P></Room>"
                                        "<Room name=\"r1\"><P key=\"next\">r2</P></Room>"
                                        "<Room name=\"r2\"/></R></W>";
    const std::vector<std::string> env = {
        "GLIMMETS_HEATMAPS=1",
        "GLIMMETS_HEATMAP_URL=" + server.BaseUrl(),
        "GLIMMETS_GAME_KEY=0123456789abcdef0123456789abcdef",
        "GLIMMETS_DATA_KEY=f0e1d2c3b4a5968778695a4b3c2d1e0f12345678",
        "no_proxy=127.0.0.1",
        "NO_PROXY=127.0.0.1"};
    Child c = Start(scratch, {}, env);
    ASSERT_EQ(server.WaitForRequests(1, std::chrono::seconds(30)).size(), 1u)
        << ReadFile(c.errPath);
    const auto signalled = std::chrono::steady_clock::now();
    kill(c.pid, SIGTERM);
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    const long took = MsSince(signalled);
    EXPECT_LT(took, kQuitPromiseMs + kQuitMarginMs) << "ms from the signal to the end";
    const std::string out = ReadFile(c.outPath);
    EXPECT_NE(out.find("Loading heatmaps...\nLoading r0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Finished loading heatmaps."), std::string::npos) << out;
    EXPECT_NE(scratch.UserFile().find("    <setting key=\"width\">"), std::string::npos);
}

TEST(GlimmetsProcess, AVideoFailureExitsNonZeroWithTheReason) {
    ScratchSettings scratch(DefaultSettings());
    Child c = Start(scratch, {}, {"SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(WaitFor(c), 1);
    EXPECT_NE(ReadFile(c.errPath).find("glimmets: error:"), std::string::npos);
    // No window was opened, so the width in the saved file is 320, and saving takes place although
    // the run failed.
    EXPECT_NE(scratch.UserFile().find("    <setting key=\"width\">320</setting>"),
              std::string::npos);
}

TEST(GlimmetsProcess, HeadlessStepsNeedNoDisplay) {
    ScratchSettings scratch(DefaultSettings());
    // Each entry of --keys is a frame, an action and a key, with commas between entries: right
    // goes down at frame 0 and up again at frame 10, well inside the 25 frames.
    Child c = Start(scratch, {"--steps", "25", "--keys", "0 down right, 10 up right"},
                    {"DISPLAY=", "SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    // Headless frames do not follow the real clock: each one makes exactly one fixed step, so both
    // counts are the number asked for.
    EXPECT_NE(ReadFile(c.outPath).find("ran 25 frames, 25 fixed steps"), std::string::npos)
        << ReadFile(c.outPath);
}

TEST(GlimmetsProcess, HeadlessWithoutItsWorldFileExitsNonZero) {
    ScratchSettings scratch(DefaultSettings("\t<setting key=\"loadXML\">Missing.xml</setting>\n"));
    Child c = Start(scratch, {"--steps", "5"}, {"DISPLAY=", "SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(WaitFor(c), 1);
    EXPECT_NE(ReadFile(c.errPath).find("no world to play: Data/XML/Missing.xml: cannot be opened"),
              std::string::npos)
        << ReadFile(c.errPath);
}

TEST(GlimmetsProcess, BadOptionsAreRefusedWithTheUsage) {
    ScratchSettings scratch(DefaultSettings());
    // Each row is a set of arguments and a piece of the message it must bring up. The --keys rows
    // give a good --steps as well, so that the fault found is the one in the keys; a value
    // starting with @ names a file to read them from.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--steps"}, "--steps needs a value"},
        {{"--steps", "ten"}, "--steps wants a whole number"},
        {{"--steps", "5", "--keys", "x down space"}, "the frame must be a number"},
        {{"--steps", "5", "--keys", "1 press space"}, "the action must be down, up or tap"},
        {{"--steps", "5", "--keys", "1 tap nokey"}, "unknown key \"nokey\""},
        {{"--steps", "5", "--keys", "@/no/such/file"}, "could not be read (No such file"},
        {{"--steps", "5", "--keys", "@/tmp"}, "could not be read (is a folder)"},
        {{"--room", "x"}, "--room and --keys go with --steps"},
    };
    for (const Case& k : cases) {
        Child c = Start(scratch, k.args);
        // Wrong usage has a status of its own, 2, apart from the 1 of a run that started and
        // failed.
        EXPECT_EQ(WaitFor(c), 2) << k.message;
        EXPECT_NE(ReadFile(c.errPath).find(k.message), std::string::npos)
            << k.message << ": " << ReadFile(c.errPath);
    }
}

const std::vector<std::string> kHeadless = {"DISPLAY=", "SDL_VIDEODRIVER=no-such-driver"};

// The room a run printed at its end ("ran N frames, N fixed steps, room "NAME"").
std::string RoomPlayed(const Child& c) {
    const std::string out = ReadFile(c.outPath);
    const std::string mark = "fixed steps, room \"";
    const size_t at = out.find(mark);
    if (at == std::string::npos) return "(no end line)";
    const size_t from = at + mark.size();
    return out.substr(from, out.find('"', from) - from);
}

std::string ShippedFile(const std::string& name) {
    return ReadFile(std::string(ORVANE_SOURCE_DIR) + "/" + name);
}

// A desktop launcher starts the game in the home folder. From there it found no default
// settings, so a first start had no world and played the room "".
TEST(GlimmetsProcess, StartedFromAFolderWithoutDataTheGamePlaysItsWorld) {
    ScratchSettings scratch(DefaultSettings());
    const std::string elsewhere = scratch.root + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    Child c = Start(scratch, {"--steps", "30"}, kHeadless, {elsewhere, "", nullptr});
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    EXPECT_EQ(RoomPlayed(c), "title") << ReadFile(c.errPath);
    EXPECT_NE(ReadFile(c.outPath).find("\nobject "), std::string::npos) << ReadFile(c.outPath);
    EXPECT_EQ(scratch.UserFile(), ShippedFile("Data/defaultConfig.xml"));
}

// Per-user settings that cannot be used left the built-in settings, which name no world: the
// run ended with "there is no room" or played the room "". The default file's world stands.
TEST(GlimmetsProcess, PerUserSettingsThatCannotBeUsedStillLeaveTheWorld) {
    auto asNobody = [] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(123);
    };
    struct Case {
        const char* name;
        std::function<void(const ScratchSettings&)> make;
        std::function<void()> beforeExec;
    } cases[] = {
        {"config.xml is a folder",
         [](const ScratchSettings& s) { std::filesystem::create_directories(s.userPath); },
         nullptr},
        {"the documents folder is a file",
         [](const ScratchSettings& s) {
             std::filesystem::remove_all(s.root + "/docs");
             std::ofstream(s.root + "/docs") << "notes";
         },
         nullptr},
        {"no settings in config.xml",
         [](const ScratchSettings& s) {
             std::filesystem::create_directories(s.root + "/docs/Glimmets");
             std::ofstream(s.userPath) << "<Settings/>";
         },
         nullptr},
        {"another root element",
         [](const ScratchSettings& s) {
             std::filesystem::create_directories(s.root + "/docs/Glimmets");
             std::ofstream(s.userPath) << "<html><body/></html>";
         },
         nullptr},
        {"config.xml unreadable",
         [](const ScratchSettings& s) {
             std::filesystem::create_directories(s.root + "/docs/Glimmets");
             std::ofstream(s.userPath) << "<Settings><Setting key=\"width\">9</Setting></Settings>";
             std::filesystem::permissions(s.userPath, std::filesystem::perms::none);
         },
         asNobody},
        {"the settings folder unwritable",
         [](const ScratchSettings& s) {
             std::filesystem::create_directories(s.root + "/docs/Glimmets");
         },
         asNobody},
        // Smaller than the default settings, larger than the line that names the room.
        {"a full disk on the first start", [](const ScratchSettings&) {},
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{256, 256};
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const Case& k : cases) {
        ScratchSettings scratch(DefaultSettings());
        const std::string elsewhere = scratch.root + "/elsewhere";
        std::filesystem::create_directories(elsewhere);
        std::filesystem::permissions(scratch.root, std::filesystem::perms::all);
        k.make(scratch);
        const std::string before = scratch.UserFile();
        Child c = Start(scratch, {"--steps", "30"}, kHeadless, {elsewhere, "", k.beforeExec});
        EXPECT_EQ(WaitFor(c), 0) << k.name << ": " << ReadFile(c.errPath);
        EXPECT_EQ(RoomPlayed(c), "title") << k.name << ": " << ReadFile(c.errPath);
        EXPECT_EQ(ReadFile(c.errPath).find("built-in"), std::string::npos)
            << k.name << ": " << ReadFile(c.errPath);
        std::error_code gone;  // not there in every case
        std::filesystem::permissions(scratch.userPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, gone);
        EXPECT_EQ(scratch.UserFile(), before) << k.name;
    }
}

// An empty Data/ where a desktop launcher starts the game (the home folder) hid the game's own
// data: the run found no settings and no world.
TEST(GlimmetsProcess, AnEmptyDataFolderWhereTheGameStartsDoesNotHideItsOwn) {
    ScratchSettings scratch(DefaultSettings());
    const std::string home = scratch.root + "/home";
    std::filesystem::create_directories(home + "/Data");
    Child c = Start(scratch, {"--steps", "30"}, kHeadless, {home, "", nullptr});
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    EXPECT_EQ(RoomPlayed(c), "title") << ReadFile(c.errPath);
    EXPECT_EQ(scratch.UserFile(), ShippedFile("Data/defaultConfig.xml"));
}

// A per-user world file that is not there (or none named) left no world to play; the default
// settings' world is played instead, and the run says so.
TEST(GlimmetsProcess, AMissingPerUserWorldGivesWayToTheDefaultOne) {
    struct Case {
        const char* loadXML;
        const char* said;
    } cases[] = {
        {"Missing.xml", "Missing.xml is missing; "},
        {"", "the settings name no world; "},
    };
    for (const Case& k : cases) {
        ScratchSettings scratch(DefaultSettings());
        std::string user = ReadFile(scratch.defaultsPath);
        user.insert(user.rfind("</"),
                    std::string("\t<setting key=\"loadXML\">") + k.loadXML + "</setting>\n");
        std::filesystem::create_directories(scratch.root + "/docs/Glimmets");
        std::ofstream(scratch.userPath) << user;
        Child c = Start(scratch, {"--steps", "5"}, kHeadless);
        EXPECT_EQ(WaitFor(c), 0) << k.loadXML << ": " << ReadFile(c.errPath);
        EXPECT_EQ(RoomPlayed(c), ScratchSettings::kEmptyRoom) << ReadFile(c.errPath);
        const std::string err = ReadFile(c.errPath);
        EXPECT_NE(err.find(k.said), std::string::npos) << err;
        EXPECT_NE(err.find("EmptyWorld/World.xml of the default settings is played"),
                  std::string::npos)
            << err;
        EXPECT_EQ(scratch.UserFile(), user) << "the player's choice stays in the file";
    }
}

// A default settings file cut short on a first start left the built-in settings, which named
// no world.
TEST(GlimmetsProcess, ATruncatedDefaultFileOnAFirstStartStillPlaysTheWorld) {
    ScratchSettings scratch(DefaultSettings());
    const std::string xml = scratch.root + "/Data/XML/";
    std::filesystem::create_directories(xml);
    std::ofstream(xml + "World.xml")
        << "<World><Settings><Setting key=\"firstRoom\">built-in</Setting></Settings><Rooms>"
           "<Room name=\"built-in\"><Property key=\"data\">Room.xml</Property></Room>"
           "</Rooms></World>\n";
    std::ofstream(xml + "Room.xml") << "<Room><Properties/><Objects/></Room>\n";
    std::ofstream(scratch.defaultsPath) << "<settings>\n\t<setting key=\"width\">32";
    Child c = Start(scratch, {"--steps", "5"}, kHeadless);
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    EXPECT_EQ(RoomPlayed(c), "built-in") << ReadFile(c.errPath);
}

// A window size that cannot be had ended every start with status 1 (or, at 0, opened a grey
// window and saved the 0). The default settings' size opens, is said once and is what is saved.
TEST(GlimmetsProcess, AnUnusableWindowSizeFallsBackAndIsNotSaved) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    for (const char* width : {"20000", "65536", "4294967295", "abc"}) {
        ScratchSettings scratch(DefaultSettings());
        std::string user = ReadFile(scratch.defaultsPath);
        const std::string old = "\"width\">320<";
        user.replace(user.find(old), old.size(), std::string("\"width\">") + width + "<");
        std::filesystem::create_directories(scratch.root + "/docs/Glimmets");
        std::ofstream(scratch.userPath) << user;
        Child c = Start(scratch, {});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ReadFile(c.errPath).find("is used") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(c.pid, SIGTERM);
        EXPECT_EQ(WaitFor(c), 0) << width << ": " << ReadFile(c.errPath);
        const std::string err = ReadFile(c.errPath);
        EXPECT_NE(err.find(std::string("the window size ") + (width[0] == 'a' ? "0" : width) +
                           "x240 cannot be used"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("320x240 of the default settings is used"), std::string::npos) << err;
        const std::string saved = scratch.UserFile();
        EXPECT_NE(saved.find("<setting key=\"width\">320</setting>"), std::string::npos)
            << width << ": " << saved;
        EXPECT_NE(saved.find("<setting key=\"height\">240</setting>"), std::string::npos) << saved;
    }
}

// Without any world the game waited in an empty window for ever, or played the room "" when
// headless. It says so and fails.
TEST(GlimmetsProcess, AGameWithoutAWorldSaysSoAndFails) {
    struct Case {
        const char* name;
        std::vector<std::string> args, env;
        bool needsDisplay;
    } cases[] = {
        {"game", {}, {}, true},
        {"headless", {"--steps", "5"}, kHeadless, false},
    };
    for (const Case& k : cases) {
        if (k.needsDisplay && !std::getenv("DISPLAY")) continue;
        ScratchSettings scratch(DefaultSettings("\t<setting key=\"loadXML\"></setting>\n"));
        Child c = Start(scratch, k.args, k.env);
        EXPECT_EQ(WaitFor(c), 1) << k.name << ": " << ReadFile(c.errPath);
        EXPECT_NE(ReadFile(c.errPath).find(
                      "no world to play: no world file is set (the setting loadXML is empty)"),
                  std::string::npos)
            << k.name << ": " << ReadFile(c.errPath);
    }
}

// A copy of the program with no Data/ beside it, started where there is none either.
TEST(GlimmetsProcess, NoDataAnywhereIsSaidAndTheRunFails) {
    ScratchSettings scratch(DefaultSettings());
    std::filesystem::create_directories(scratch.root + "/lonely/bin");
    std::filesystem::create_directories(scratch.root + "/lonely/elsewhere");
    const std::string program = scratch.root + "/lonely/bin/glimmets";
    std::filesystem::copy_file(ProgramPath(), program);
    Child c = Start(scratch, {"--steps", "5"}, kHeadless,
                    {scratch.root + "/lonely/elsewhere", program, nullptr});
    EXPECT_EQ(WaitFor(c), 1) << ReadFile(c.errPath);
    const std::string err = ReadFile(c.errPath);
    EXPECT_NE(err.find("glimmets: no Data folder here or beside " + program), std::string::npos)
        << err;
    EXPECT_NE(err.find("no world to play"), std::string::npos) << err;
}

// The install's layout is one the game finds from any folder.
TEST(GlimmetsInstall, AnInstalledGameFindsItsDataFromAnyFolder) {
    ScratchSettings scratch(DefaultSettings());
    const std::string build = std::filesystem::path(ProgramPath()).parent_path().string();
    const std::string prefix = scratch.root + "/prefix";
    const std::string command = "cmake --install '" + build + "' --prefix '" + prefix + "' > '" +
                                scratch.root + "/install.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(scratch.root + "/install.txt");
    const std::string data = prefix + "/share/glimmets/Data/";
    EXPECT_EQ(ReadFile(data + "defaultConfig.xml"), ShippedFile("Data/defaultConfig.xml"));
    EXPECT_EQ(ReadFile(data + "XML/World.xml"), ShippedFile("Data/XML/World.xml"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find(".orig") == std::string::npos &&
                    name.find(".tmp") == std::string::npos)
            << entry.path();
    }
    std::filesystem::create_directories(scratch.root + "/home");
    Child c = Start(scratch, {"--steps", "30"}, kHeadless,
                    {scratch.root + "/home", prefix + "/bin/glimmets", nullptr});
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    EXPECT_EQ(RoomPlayed(c), "title") << ReadFile(c.errPath);
    // The install carries nothing of the checkout: without its share folder it finds no data.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix))
        EXPECT_NE(entry.path().filename().string(), "glimmets-checkout") << entry.path();
    std::filesystem::rename(data, scratch.root + "/moved-data");
    Child alone = Start(scratch, {"--steps", "5"}, kHeadless,
                        {scratch.root + "/home", prefix + "/bin/glimmets", nullptr});
    EXPECT_EQ(WaitFor(alone), 1) << ReadFile(alone.errPath);
    EXPECT_NE(ReadFile(alone.errPath).find("glimmets: no Data folder here or beside"),
              std::string::npos)
        << ReadFile(alone.errPath);
}

// Files a start reads because data names them, made into what is no regular file: each is
// refused with a line and the run goes on. Before, the start waited for ever in the open or the
// read of such a file, deaf to SIGTERM.
bool WaitForLine(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Data/Icon.bmp as a FIFO held a windowed start in the icon's open.
TEST(GlimmetsProcess, AnIconThatIsAFifoIsRefusedAndTheWindowOpens) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ScratchSettings scratch(DefaultSettings());
    ASSERT_EQ(mkfifo((scratch.root + "/Data/Icon.bmp").c_str(), 0600), 0);
    Child c = Start(scratch, {});
    const bool said = WaitForLine(
        c.errPath, "no window icon: Data/Icon.bmp could not be read (is not a regular file)",
        std::chrono::seconds(30));
    kill(c.pid, SIGTERM);
    EXPECT_TRUE(said) << ReadFile(c.errPath);
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
}

// A room's music track named ../../../../../../../../proc/self/fd/1, which reaches the pipe on
// standard output, held the loader in the track's read.
TEST(GlimmetsProcess, AMusicTrackOnThePipedStandardOutputIsRefusedAndTheRoomPlays) {
    ScratchSettings scratch(
        DefaultSettings("\t<setting key=\"xml\">Data/XML/</setting>\n"
                        "\t<setting key=\"loadXML\">World.xml</setting>\n"
                        "\t<setting key=\"audio\">Data/Audio/</setting>\n"));
    const std::string xml = scratch.root + "/Data/XML/";
    std::filesystem::create_directories(xml);
    std::filesystem::create_directories(scratch.root + "/Data/Audio");
    std::ofstream(xml + "World.xml") << "<W><S><P key=\"firstRoom\">piped</P></S><R>"
                                        "<Room name=\"piped\"><P key=\"data\">Piped.xml</P></Room>"
                                        "</R></W>";
    const std::string track = "../../../../../../../../proc/self/fd/1";
    std::ofstream(xml + "Piped.xml")
        << "<Room><Properties/><Music><Track><P key=\"file\">" << track
        << "</P><P key=\"alias\">main</P><P key=\"melody\">1</P><P key=\"track\">1</P>"
           "<P key=\"loop\">true</P></Track></Music><Objects/></Room>";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    Launch piped;
    piped.beforeExec = [&out] {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
    };
    Child c = Start(scratch, {"--steps", "30"}, kHeadless, piped);
    close(out[1]);
    const int status = WaitFor(c);  // nothing reads the pipe: the run prints far less than it holds
    std::string printed;
    char chunk[4096];
    for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;)
        printed.append(chunk, static_cast<size_t>(got));
    close(out[0]);
    EXPECT_EQ(status, 0) << ReadFile(c.errPath);
    EXPECT_NE(printed.find("fixed steps, room \"piped\""), std::string::npos) << printed;
    EXPECT_NE(ReadFile(c.errPath).find("Data/Audio/" + track +
                                       ": cannot read sound: is not a regular file"),
              std::string::npos)
        << ReadFile(c.errPath);
}

}  // namespace
}  // namespace Orvane::testing
