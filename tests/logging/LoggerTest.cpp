/*
 * Checks how the logger divides time into play, idle and pause, what it records for each room, and
 * what it writes to disk. Time moves only through Advance, which raises the fixture's tick count
 * and calls Tick in steps of 100 ms, so the totals are exact. EnterRoom closes the previous room
 * and starts a new one, and Finish writes the log file and clears gLogger. The file tests look in
 * the fixture's own folder, which TearDown removes.
 */
#include <gtest/gtest.h>

#include "LoggerFixture.h"
#include "core/Error.h"
#include "logging/Digest.h"
#include "platform/net/HardwareAddress.h"

namespace {

using OrvaneTest::FilesStartingWith;
using OrvaneTest::HasShape;
using OrvaneTest::LoggerFixture;
using OrvaneTest::ReadFile;

// Renders each entry as "(seconds) text", so a test can compare the stamps, the wording and the
// order of a room's entries in one go.
std::vector<std::string> EventTexts(const Orvane::RoomLog& room) {
    std::vector<std::string> texts;
    for (const auto& event : room.events) {
        std::ostringstream out;
        out << "(" << event->seconds << ") ";
        event->Write(out);
        texts.push_back(out.str());
    }
    return texts;
}

using Texts = std::vector<std::string>;

class LoggerTimers : public LoggerFixture {};

// Idle time is recognised only afterwards, so the streak already counted as play has to be moved
// over. The totals stay in balance: 100 + 24900 = 25000 ms.
TEST_F(LoggerTimers, TwentySecondsWithoutKeysBecomeIdle) {
    StartOffline();
    logger.EnterRoom("a");
    Advance(25000);
    EXPECT_EQ(logger.state, Orvane::Logger::kIdle);
    EXPECT_EQ(logger.roomTotal, 25000u);
    // Detected on the step after 20 s had passed: 20.1 s of play, 20 s of them moved.
    EXPECT_EQ(logger.roomPlay, 100u);
    EXPECT_EQ(logger.roomIdle, 24900u);
    EXPECT_EQ(logger.gamePlay, 100u);
    EXPECT_EQ(logger.gameIdle, 24900u);

    // Activity ends the idle state at once, without a tick. The next 1000 ms are added to the 100
    // ms of play kept from before.
    logger.NoteActivity();
    EXPECT_EQ(logger.state, Orvane::Logger::kPlaying);
    Advance(1000);
    EXPECT_EQ(logger.roomPlay, 1100u);
    EXPECT_EQ(EventTexts(*logger.CurrentRoom()),
              (Texts{"(20) 20-second idle streak detected", "(25) Idling ended"}));
}

// A minute passes, three times the idle limit, but no gap between two activities is longer than 1
// s, so no entry is made.
TEST_F(LoggerTimers, ActivityKeepsThePlayerPlaying) {
    StartOffline();
    logger.EnterRoom("a");
    for (int i = 0; i < 60; ++i) {
        Advance(1000);
        logger.NoteActivity();
    }
    EXPECT_EQ(logger.state, Orvane::Logger::kPlaying);
    EXPECT_EQ(logger.roomPlay, 60000u);
    EXPECT_TRUE(logger.CurrentRoom()->events.empty());
}

// Repeating a pause or an unpause changes nothing, neither the entries nor the totals: 2000 + 1000
// ms of play around 3000 ms of pause.
TEST_F(LoggerTimers, PausingTwiceLogsOnePause) {
    StartOffline();
    logger.EnterRoom("a");
    Advance(2000);
    logger.SetPaused(true);
    logger.SetPaused(true);
    Advance(3000);
    logger.SetPaused(false);
    logger.SetPaused(false);
    Advance(1000);
    EXPECT_EQ(logger.roomPlay, 3000u);
    EXPECT_EQ(logger.roomPause, 3000u);
    EXPECT_EQ(logger.gamePause, 3000u);
    EXPECT_EQ(EventTexts(*logger.CurrentRoom()), (Texts{"(2) Game paused", "(5) Game unpaused"}));
}

// Pausing from idle writes no "Idling ended" entry. The 60 s pause is well over the idle limit yet
// stays a pause, and unpausing at 21 + 60 = 81 s goes to playing, not back to idle.
TEST_F(LoggerTimers, PauseNeverTurnsIdleAndIdleGoesStraightToPaused) {
    StartOffline();
    logger.EnterRoom("a");
    Advance(21000);
    ASSERT_EQ(logger.state, Orvane::Logger::kIdle);
    logger.SetPaused(true);
    EXPECT_EQ(logger.state, Orvane::Logger::kPaused);
    Advance(60000);
    EXPECT_EQ(logger.state, Orvane::Logger::kPaused);
    EXPECT_EQ(logger.roomPause, 60000u);
    logger.SetPaused(false);
    EXPECT_EQ(logger.state, Orvane::Logger::kPlaying);
    EXPECT_EQ(EventTexts(*logger.CurrentRoom()), (Texts{"(20) 20-second idle streak detected",
                                                        "(21) Game paused", "(81) Game unpaused"}));
}

// The streak is over 30 s long but the room has only 100 ms to its name. Moving more than that
// from play to idle would take play below zero, so the move stops at what is there.
TEST_F(LoggerTimers, IdleInAFreshRoomNeverUnderflowsPlay) {
    StartOffline();
    logger.EnterRoom("a");
    // Activity long ago and no ticks since: the first tick finds a long streak at once.
    logger.lastActivity = logger.lastTick - 30000;
    Advance(100);
    EXPECT_EQ(logger.roomPlay, 0u);
    EXPECT_EQ(logger.roomIdle, 100u);
}

// Each tick gives one sample of 1 / lastDt. Ten at 50 and ten at 25 give a game mean of 750 / 20 =
// 37.5, while the room mean starts again in room "b".
TEST_F(LoggerTimers, FrameRateMeansPerRoomAndGame) {
    StartOffline();
    logger.EnterRoom("a");
    clock.lastDt = 1.0f / 50.0f;
    Advance(1000);
    EXPECT_NEAR(logger.roomFpsMean, 50.0f, 1e-3);
    logger.EnterRoom("b");
    EXPECT_EQ(logger.roomFpsSamples, 0u);
    clock.lastDt = 1.0f / 25.0f;
    Advance(1000);
    EXPECT_NEAR(logger.roomFpsMean, 25.0f, 1e-3);
    EXPECT_NEAR(logger.gameFpsMean, 37.5f, 1e-3);
    EXPECT_EQ(logger.gameFpsSamples, 20u);

    // A stopped clock or a missing frame clock gives no sample, not a division by zero.
    clock.timeScale = 0;
    Advance(1000);
    // TearDown puts the saved frame clock back, so the null pointer does not outlast this test.
    Orvane::gFrameClock = nullptr;
    Advance(1000);
    EXPECT_EQ(logger.gameFpsSamples, 20u);
    EXPECT_NEAR(logger.gameFpsMean, 37.5f, 1e-3);
}

// Before the first EnterRoom, CurrentRoom is null. An event added then is dropped, and AddLogStat
// returns null, so a caller has to check before writing through the result.
TEST_F(LoggerTimers, EntriesStampedWithRoomSecondsAndDroppedWithoutARoom) {
    StartOffline();
    logger.AddLogEvent(logger.CurrentRoom(), std::make_unique<Orvane::LaunchEvent>(10));
    EXPECT_EQ(logger.AddLogStat(logger.CurrentRoom(), std::make_unique<Orvane::AttachedCount>("x")),
              nullptr);
    logger.EnterRoom("a");
    // Stamps are whole seconds rounded down: 1999 ms gives 1. The launch angle is brought into the
    // positive range, -90 becoming 270.
    Advance(1999);
    logger.AddLogEvent(logger.CurrentRoom(), std::make_unique<Orvane::LaunchEvent>(-90));
    EXPECT_EQ(EventTexts(*logger.CurrentRoom()), (Texts{"(1) Launched at angle 270"}));
}

// EventBatch returns the batch still open: a "[" and the events joined by ", ", without the
// closing bracket. Leaving room "a" after 3700 ms queues its time as 3 whole seconds, its end and
// its frame rate.
TEST_F(LoggerTimers, LeavingARoomQueuesItsEvents) {
    StartOffline();
    engine.version = "1.2";
    logger.EnterRoom("a");
    // Entering the first room queues nothing, because no room is being left.
    EXPECT_EQ(logger.EventBatch(), "[");
    clock.lastDt = 1.0f / 40.0f;
    Advance(3700);
    logger.EnterRoom("b");
    std::string ids = "{\"user_id\": \"" + logger.UserId() + "\", \"session_id\": \"" +
                      logger.SessionId() + "\", \"build\": \"1.2\", ";
    EXPECT_EQ(logger.EventBatch(),
              "[" + ids + R"("area": "a", "event_id": "Room:Time", "value": 3}, )" + ids +
                  R"("area": "a", "event_id": "Room:Finished"}, )" + ids +
                  R"("area": "a", "event_id": "FPS:Room", "value": 40})");
    ASSERT_EQ(logger.rooms.size(), 2u);
    // The finished room keeps its exact milliseconds, while the running totals start again at 0
    // for room "b".
    EXPECT_EQ(logger.rooms[0]->play, 3700u);
    EXPECT_EQ(logger.roomTotal, 0u);
}

TEST_F(LoggerTimers, StartMakesIdsAndPublishesTheLoggerFinishClearsIt) {
    StartOffline();
    EXPECT_EQ(Orvane::gLogger, &logger);
    std::string firstSession = logger.SessionId();
    // 32 hexadecimal digits are the form of a GUID and 40 that of a SHA-1 digest. The user id may
    // be either, since a machine without a hardware address has nothing to digest.
    EXPECT_TRUE(HasShape(firstSession, std::string(32, 'h')));
    EXPECT_TRUE(HasShape(logger.UserId(), std::string(40, 'h')) ||
                HasShape(logger.UserId(), std::string(32, 'h')));
    std::string firstUser = logger.UserId();
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
    // A second start makes a new session and empties the batch, so the event queued before it is
    // gone.
    StartOffline();
    EXPECT_NE(logger.SessionId(), firstSession);
    EXPECT_EQ(logger.EventBatch(), "[");
    if (firstUser.size() == 40) {
        EXPECT_EQ(logger.UserId(), firstUser);  // per machine
    }
    logger.Finish();
    EXPECT_EQ(Orvane::gLogger, nullptr);
}

// The digest is taken over the raw bytes of the address, not over a printed form of it.
TEST_F(LoggerTimers, UserIdIsTheDigestOfTheHardwareAddress) {
    auto address = Orvane::Net::FirstHardwareAddress();
    if (!address) GTEST_SKIP() << "this machine has no hardware address";
    StartOffline();
    EXPECT_EQ(logger.UserId(), Orvane::Sha1(address->data(), address->size()));
}

// The setting has to be changed before the start, which makes the id. Each start then gives a
// different user id, even on the same machine.
TEST_F(LoggerTimers, UserIdIsAGuidWhenNotPerMachine) {
    engine.uniquePerUser = false;
    StartOffline();
    std::string first = logger.UserId();
    EXPECT_TRUE(HasShape(first, std::string(32, 'h')));
    StartOffline();
    EXPECT_NE(logger.UserId(), first);
}

class LoggerFiles : public LoggerFixture {};

// A session over two rooms with every kind of entry, compared with the expected file whole.
TEST_F(LoggerFiles, LogFileLayout) {
    StartOffline();
    logger.EnterRoom("a");
    Advance(5000);
    logger.AddLogEvent(logger.CurrentRoom(), std::make_unique<Orvane::AttachEvent>("glimmet1"));
    // The returned pointer refers to the entry held by the room, so a count set through it shows
    // up in the written file. It is used before Finish, which empties the list of rooms.
    auto* count = static_cast<Orvane::AttachedCount*>(logger.AddLogStat(
        logger.CurrentRoom(), std::make_unique<Orvane::AttachedCount>("glimmet1")));
    count->count = 1;
    logger.AddLogEvent(logger.CurrentRoom(), std::make_unique<Orvane::LaunchEvent>(-90));
    Advance(25000);
    logger.NoteActivity();
    logger.SetPaused(true);
    logger.SetPaused(true);
    Advance(3000);
    logger.SetPaused(false);
    Advance(1500);

    logger.EnterRoom("forest");
    Advance(10000);
    logger.NoteActivity();
    // Long enough after the last activity for a second idle streak, and it takes the room to 65.5
    // s, past one minute.
    Advance(55500);
    logger.AddLogEvent(logger.CurrentRoom(),
                       std::make_unique<Orvane::SimpleMessage>("Player died and respawned"));
    count = static_cast<Orvane::AttachedCount*>(
        logger.AddLogStat(logger.CurrentRoom(), std::make_unique<Orvane::AttachedCount>("hub")));
    count->count = 3;
    logger.Finish();

    // The file name carries the date and time, so the file is found by its prefix and its name is
    // checked by shape only.
    auto files = FilesStartingWith(folder / "Logging", "LogFile.");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(HasShape(files[0].filename().string(), "LogFile.dd.dd.dddd.dd.dd.dd.txt"));
    EXPECT_EQ(files[0], std::filesystem::path(logger.LogFilePath()));
    EXPECT_EQ(ReadFile(files[0]),
              ReadFile(std::string(ORVANE_TEST_DIR) + "/logging/golden/LogFile.txt"));
    EXPECT_TRUE(logger.rooms.empty());
}

// The error log is written at once, without Finish. An empty path still gets its labelled line, so
// each entry has the same three lines.
TEST_F(LoggerFiles, ErrorLogHasMessageCallerAndPath) {
    StartOffline();
    logger.WriteErrorLog(
        Orvane::Error("Could not parse room", "RoomManager::Load", "Data/XML/Rooms/a.xml"));
    auto files = FilesStartingWith(folder / "Logging", "ErrorLog.");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], std::filesystem::path(logger.ErrorLogPath()));
    const std::string first =
        "Could not parse room\n  Caller: RoomManager::Load\n  Full Path: Data/XML/Rooms/a.xml\n";
    EXPECT_EQ(ReadFile(files[0]), first);

    // A later error is added, not written over the first.
    logger.WriteErrorLog(Orvane::Error("Second", "Engine::Run", ""));
    EXPECT_EQ(ReadFile(files[0]), first + "Second\n  Caller: Engine::Run\n  Full Path: \n");
}

TEST_F(LoggerFiles, UnwritableFolderIsReportedAndTheGameGoesOn) {
    std::filesystem::create_directories(folder);
    // A plain file stands where a folder is needed, so the log folder below it cannot be created.
    // The temporary stream is closed at the end of the statement.
    std::ofstream(folder / "blocker") << "a file where the folder should be";
    logger.logFolder = (folder / "blocker" / "Logging").string() + "/";
    StartOffline();
    logger.EnterRoom("a");
    testing::internal::CaptureStderr();
    // Neither this call nor Finish may throw when the folder cannot be made, and Finish still has
    // to clear gLogger.
    logger.WriteErrorLog(Orvane::Error("m", "c", "p"));
    logger.Finish();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Cannot write the log file"), std::string::npos) << errors;
    EXPECT_EQ(Orvane::gLogger, nullptr);
}

// With logging off the calls are still allowed but leave no trace: no room, no time, no event.
// SetUp removed the folder, so its absence at the end shows that nothing created it.
TEST_F(LoggerFiles, NothingRecordedWrittenOrQueuedWithLoggingOff) {
    engine.logging = false;
    StartOffline();
    logger.EnterRoom("a");
    Advance(30000);
    logger.SetPaused(true);
    logger.QueueEvent(Orvane::DesignEvent("Death:BlackHole"));
    EXPECT_EQ(logger.CurrentRoom(), nullptr);
    EXPECT_TRUE(logger.rooms.empty());
    EXPECT_EQ(logger.gameTotal, 0u);
    EXPECT_EQ(logger.EventBatch(), "[");
    logger.WriteErrorLog(Orvane::Error("m", "c", "p"));
    logger.Finish();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(Orvane::gLogger, nullptr);
}

// A null gEngine is treated like a switched-off logger instead of being dereferenced.
TEST_F(LoggerFiles, NoEngineMeansLoggingOff) {
    Orvane::gEngine = nullptr;
    StartOffline();
    logger.EnterRoom("a");
    Advance(1000);
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
    logger.Finish();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
