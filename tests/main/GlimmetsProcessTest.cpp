// The program itself, started as the player starts it, from a folder holding its data.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../engine/WindowDisplayHold.h"
#include "MainTestSupport.h"

namespace Orvane::testing {
namespace {

std::string ProgramPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "glimmets").string();
}

struct Child {
    pid_t pid = -1;
    std::string outPath, errPath;
};

Child Start(const ScratchSettings& scratch, const std::vector<std::string>& args,
            const std::vector<std::string>& env = {}) {
    Child c;
    c.outPath = scratch.root + "/stdout.txt";
    c.errPath = scratch.root + "/stderr.txt";
    const std::string program = ProgramPath();
    c.pid = fork();
    if (c.pid == 0) {
        if (chdir(scratch.root.c_str()) != 0) _exit(120);
        if (!freopen(c.outPath.c_str(), "w", stdout) || !freopen(c.errPath.c_str(), "w", stderr))
            _exit(121);
        // Mesa's software driver leaves an allocation the leak check cannot attribute when
        // SDL unloads it at exit; EngineRunTest checks the same run for leaks in-process.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions =
            std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
        setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        UseSoftpipe();
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(122);
    }
    return c;
}

// Exit status, or -1 when it did not end by itself within the limit.
int WaitFor(const Child& c, std::chrono::seconds limit = std::chrono::seconds(30)) {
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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    const std::string saved = scratch.UserFile();
    EXPECT_NE(saved.find("    <setting key=\"width\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find("    <setting key=\"fullscreen\">false</setting>"), std::string::npos);
    EXPECT_EQ(saved.find('\t'), std::string::npos) << saved;
}

TEST(GlimmetsProcess, AVideoFailureExitsNonZeroWithTheReason) {
    ScratchSettings scratch(DefaultSettings());
    Child c = Start(scratch, {}, {"SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(WaitFor(c), 1);
    EXPECT_NE(ReadFile(c.errPath).find("glimmets: error:"), std::string::npos);
    EXPECT_NE(scratch.UserFile().find("    <setting key=\"width\">320</setting>"),
              std::string::npos);
}

TEST(GlimmetsProcess, HeadlessStepsNeedNoDisplay) {
    ScratchSettings scratch(DefaultSettings());
    Child c = Start(scratch, {"--steps", "25", "--keys", "0 down right, 10 up right"},
                    {"DISPLAY=", "SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(WaitFor(c), 0) << ReadFile(c.errPath);
    EXPECT_NE(ReadFile(c.outPath).find("ran 25 frames, 25 fixed steps"), std::string::npos)
        << ReadFile(c.outPath);
}

TEST(GlimmetsProcess, HeadlessWithoutItsWorldFileExitsNonZero) {
    ScratchSettings scratch(DefaultSettings("\t<setting key=\"loadXML\">Missing.xml</setting>\n"));
    Child c = Start(scratch, {"--steps", "5"}, {"DISPLAY=", "SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(WaitFor(c), 1);
    EXPECT_NE(ReadFile(c.errPath).find("no world to play: Missing.xml: cannot be opened"),
              std::string::npos)
        << ReadFile(c.errPath);
}

TEST(GlimmetsProcess, BadOptionsAreRefusedWithTheUsage) {
    ScratchSettings scratch(DefaultSettings());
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
        {{"--steps", "5", "--keys", "@/no/such/file"}, "could not be read"},
        {{"--room", "x"}, "--room and --keys go with --steps"},
    };
    for (const Case& k : cases) {
        Child c = Start(scratch, k.args);
        EXPECT_EQ(WaitFor(c), 2) << k.message;
        EXPECT_NE(ReadFile(c.errPath).find(k.message), std::string::npos)
            << k.message << ": " << ReadFile(c.errPath);
    }
}

}  // namespace
}  // namespace Orvane::testing
