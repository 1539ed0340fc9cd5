/*
 * Keeps the record of a play session and passes parts of it to analytics. Tick divides the running
 * time into play, pause and idle, EnterRoom closes one room and opens the next, and Finish writes
 * the log file. Along the way events collect as JSON text in eventBatch_, which SendEvents signs
 * and gives to a worker thread. Heatmaps take a path of their own: start the download, collect the
 * points, then sum them on the grid. Start must come first, since it sets the clock, the ids and
 * the HTTP library that the rest relies on.
 */
#include "logging/Logger.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "core/EngineState.h"
#include "core/Error.h"
#include "core/FrameClock.h"
#include "core/StopSignal.h"
#include "logging/Digest.h"
#include "logging/EventSender.h"
#include "logging/HeatmapDownload.h"
#include "logging/HttpTransfer.h"
#include "platform/net/Guid.h"
#include "platform/net/HardwareAddress.h"

namespace Orvane {

Logger* gLogger = nullptr;

namespace {

// Just the differences matter: the 32-bit value wraps about every 49.7 days, and unsigned
// subtraction still gives the right gap, as 5 - 4294967290 = 11.
uint32_t SteadyTicks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::tm LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Moves up to amount from one counter to another, never below zero.
void MoveTime(unsigned& from, unsigned& to, unsigned amount) {
    unsigned moved = std::min(from, amount);
    from -= moved;
    to += moved;
}

}  // namespace

Logger::Logger() : ticks(SteadyTicks) {
    // The hook looks up gLogger at each call instead of keeping this, so it yields null once the
    // logger has finished.
    ActivityHook::Install([]() -> ActivityListener* { return gLogger; });
}

Logger::~Logger() {
    if (gLogger == this) gLogger = nullptr;
    sender_.reset();  // before the library goes down
    heatmapDownload_.reset();
    // Finish clears the flag, so the library is not taken down a second time here.
    if (httpLibraryUp_) curl_global_cleanup();
}

bool Logger::Enabled() const {
    return gEngine && gEngine->logging;
}

uint32_t Logger::Now() const {
    return ticks ? ticks() : SteadyTicks();
}

void Logger::Start() {
    startTime = LocalTimeNow();
    // Both start at the present, so the first Tick measures from here. The room counters are left
    // to EnterRoom.
    lastTick = lastActivity = Now();

    gameTotal = gamePlay = gamePause = gameIdle = 0;
    state = kPlaying;
    gameFpsMean = roomFpsMean = 0;
    gameFpsSamples = roomFpsSamples = 0;
    gLogger = this;

    // Done before a worker can use the library; the flag keeps a repeated Start from initialising
    // it again.
    if (!httpLibraryUp_) httpLibraryUp_ = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    analytics = AnalyticsConfig::FromBuildAndEnvironment();
    userId_ = MakeUserId();
    sessionId_ = MakeSessionId();
    eventBatch_ = "[";

    const char* heatmaps = std::getenv("GLIMMETS_HEATMAPS");
    heatmapSwitch = heatmaps && std::string(heatmaps) == "1";
    heatmapsLoaded = false;
    largestCellSum = 0;
    // Below 1 means no grid yet: AggregateHeatmaps makes no cells until it is set.
    grid = -1;
    // Ends an earlier download and lets StartHeatmapDownload run again; points already in
    // heatPoints stay and are not asked for anew.
    heatmapDownload_.reset();
}

// Each gap goes into the total and into one of play, pause and idle, for the room and the game
// alike, so the three parts keep adding up to the total.
void Logger::Tick() {
    if (!Enabled()) return;
    uint32_t now = Now();
    uint32_t d = now - lastTick;
    roomTotal += d;
    gameTotal += d;

    // The streak is measured up to the previous tick, so one long frame does not make the player
    // idle by itself. With 16 ms frames it reaches 20016 ms after 1251 ticks; the next tick moves
    // 20000 ms to idle, leaves 16 ms as play and counts its own time as idle.
    if (state == kPlaying && lastTick - lastActivity > kIdleStreakMs) {
        // The streak was counted as play until it was recognised.
        MoveTime(roomPlay, roomIdle, kIdleStreakMs);
        MoveTime(gamePlay, gameIdle, kIdleStreakMs);
        state = kIdle;
        AddLogEvent(CurrentRoom(), std::make_unique<IdleState>(true));
    }
    lastTick += d;

    switch (state) {
        case kPlaying:
            roomPlay += d;
            gamePlay += d;
            break;
        case kPaused:
            roomPause += d;
            gamePause += d;
            break;
        default:
            roomIdle += d;
            gameIdle += d;
            break;
    }
    SampleFrameRate();
}

void Logger::SampleFrameRate() {
    if (!gFrameClock) return;
    float frameTime = gFrameClock->timeScale * gFrameClock->lastDt;
    // The negated test refuses NaN as well as zero and negative times; any of them would spoil the
    // running means for good.
    if (!(frameTime > 0)) return;
    float sample = 1.0f / frameTime;
    ++gameFpsSamples;
    // A running mean that stores no samples: with 60 after one sample, a second of 30 gives 60 -
    // (60 - 30) / 2 = 45.
    gameFpsMean -= (gameFpsMean - sample) / gameFpsSamples;
    ++roomFpsSamples;
    roomFpsMean -= (roomFpsMean - sample) / roomFpsSamples;
}

void Logger::NoteActivity() {
    // Uses the time of the last tick, not Now(): a value ahead of lastTick would make the unsigned
    // difference in Tick wrap to a huge streak and report idleness at once.
    lastActivity = lastTick;
    // A pause is left alone here, so input during it does not resume the play time.
    if (state == kIdle) {
        state = kPlaying;
        AddLogEvent(CurrentRoom(), std::make_unique<IdleState>(false));
    }
}

void Logger::SetPaused(bool paused) {
    if (paused != (state == kPaused)) {
        state = paused ? kPaused : kPlaying;
        AddLogEvent(CurrentRoom(), std::make_unique<PauseState>(paused));
    }
    // Also restarts the idle streak, otherwise the length of a pause would count as idleness as
    // soon as play resumes.
    NoteActivity();
}

void Logger::EnterRoom(const std::string& name) {
    if (!Enabled()) return;
    if (!rooms.empty()) {
        const std::string& left = rooms.back()->name;
        // Whole seconds, rounded down: 12999 ms is reported as 12. This and the other reports must
        // read the room's counters before they are reset below.
        QueueRoomEvent("Room:Time", left, static_cast<float>(roomTotal / 1000));
        QueueRoomEvent("Room:Finished", left);
        QueueRoomEvent("FPS:Room", left, roomFpsMean);
        roomFpsMean = 0;
        roomFpsSamples = 0;
        StoreRoomTimes();
    }
    rooms.push_back(std::make_unique<RoomLog>(name));
    roomTotal = roomPlay = roomPause = roomIdle = 0;
    // Comes after the new room is in place, so an idle spell that ends here is logged in the new
    // room at second 0.
    NoteActivity();
}

void Logger::StoreRoomTimes() {
    if (rooms.empty()) return;
    RoomLog& room = *rooms.back();
    // Until this copy the times of the current room exist just in the logger's counters, and the
    // RoomLog still holds zeros.
    room.play = roomPlay;
    room.pause = roomPause;
    room.idle = roomIdle;
}

RoomLog* Logger::CurrentRoom() {
    // Callers may pass the null on: AddLogEvent and AddLogStat then drop the entry.
    if (!Enabled() || rooms.empty()) return nullptr;
    return rooms.back().get();
}

void Logger::AddLogEvent(RoomLog* room, std::unique_ptr<LogEvent> event) {
    if (!room || !event) return;
    event->seconds = roomTotal / 1000;
    room->events.push_back(std::move(event));
}

LogStat* Logger::AddLogStat(RoomLog* room, std::unique_ptr<LogStat> stat) {
    if (!room || !stat) return nullptr;
    room->stats.push_back(std::move(stat));
    // The room keeps ownership. The pointer survives further additions, which move the owning
    // pointers and not the entries, but not the clearing of rooms in Finish.
    return room->stats.back().get();
}

void Logger::Finish() {
    if (Enabled()) {
        if (!rooms.empty()) {
            const std::string& last = rooms.back()->name;
            QueueRoomEvent("Room:Time", last, static_cast<float>(roomTotal / 1000));
            QueueRoomEvent("Room:Quit", last);
        }
        DesignEvent fps("FPS:Total");
        fps.SetValue(gameFpsMean);
        QueueEvent(fps);
        QueueEvent(DesignEvent("Game:Ended"));
        // The closing events must be queued before this, as nothing is sent later in the run.
        SendEvents();

        // No EnterRoom follows to close the last room, so its times are stored here before the
        // file is written.
        StoreRoomTimes();
        GameTimes game{gameTotal, gamePlay, gamePause, gameIdle};
        WriteTextFile(LogFilePath(), [&](std::ostream& out) { WriteLogFile(out, game, rooms); });
        rooms.clear();
    }
    // The batches still going out get what is left of one transfer's time, counted from the
    // request to end the program, whatever the service does; the library goes down only after
    // that. A heatmap query under way is given up at once.
    heatmapDownload_.reset();
    // With the default total of 5000 ms and a request to quit, the deadline falls 4500 ms after
    // that request, the last tenth being kept for the rest of the exit.
    if (sender_)
        sender_->Finish(EndOfRunDeadline(SteadyClock::now(), LoopStopTime(),
                                         std::chrono::milliseconds(analytics.timeouts.totalMs)));
    if (httpLibraryUp_) {
        curl_global_cleanup();
        httpLibraryUp_ = false;
    }
    if (gLogger == this) gLogger = nullptr;
}

std::string Logger::LogFilePath() const {
    return logFolder + "LogFile." + FormatStartStamp(startTime) + ".txt";
}

std::string Logger::ErrorLogPath() const {
    // The stamp is the start of the run, so all errors of one run reach the same file, and its
    // name matches that of the session log.
    return logFolder + "ErrorLog." + FormatStartStamp(startTime) + ".txt";
}

void Logger::WriteErrorLog(const Error& error) {
    WriteErrorLog(error.Message(), error.Caller(), error.FullPath());
}

void Logger::WriteErrorLog(const std::string& message, const std::string& caller,
                           const std::string& fullPath) {
    if (!Enabled()) return;
    // Errors the game survives (a bad room or asset file) may come before the one that ends
    // it: each is added, none overwrites another.
    WriteTextFile(
        ErrorLogPath(),
        [&](std::ostream& out) {
            out << message << "\n";
            out << "  Caller: " << caller << "\n";
            out << "  Full Path: " << fullPath << "\n";
        },
        true);
}

// Analytics.

void Logger::QueueEvent(DesignEvent event) {
    if (!Enabled()) return;
    // A batch that ends in the opening bracket has no event yet and needs no comma. The closing
    // bracket is added by SendEvents.
    if (eventBatch_.empty() || eventBatch_.back() != '[') eventBatch_ += ", ";
    std::string build = gEngine ? gEngine->GetVersion() : std::string();
    eventBatch_ += event.ToJson(userId_, sessionId_, build);
}

void Logger::QueueRoomEvent(const char* eventId, const std::string& area) {
    DesignEvent event(eventId);
    event.SetArea(area);
    QueueEvent(event);
}

void Logger::QueueRoomEvent(const char* eventId, const std::string& area, float value) {
    DesignEvent event(eventId);
    event.SetArea(area);
    event.SetValue(value);
    QueueEvent(event);
}

void Logger::SendEvents() {
    if (!Enabled()) return;
    if (!analytics.CanSendEvents()) {
        // Nowhere to send to: the batch is dropped as after a send.
        eventBatch_ = "[";
        return;
    }
    EventPost post;
    // Closed before the digest is taken, because the digest must cover exactly the bytes that are
    // sent.
    post.body = eventBatch_ + "]";
    post.headerLine = "Authorization:" + Md5(post.body + analytics.secretKey);
    post.url = JoinUrl(analytics.analyticsUrl, "/1/" + UrlEncode(analytics.gameKey) + "/design");
    post.timeouts = analytics.timeouts;
    // The worker reports with the keys of this send, which later changes cannot reach.
    post.report = [config = analytics](const HttpResult& result) {
        if (result.ok)
            std::cout << result.body << std::endl;
        else
            std::cout << "Curl didn't not even work. " << config.Redact(result.error) << std::endl;
    };
    // Made on the first send, so a run that sends nothing has no worker thread.
    if (!sender_) sender_ = std::make_unique<EventSender>();
    sender_->Send(std::move(post));
    // Emptied without waiting for the outcome: a batch whose post fails is reported but not queued
    // again.
    eventBatch_ = "[";
}

void Logger::WaitForSends() {
    if (sender_) sender_->Wait();
}

std::string Logger::MakeUserId() const {
    bool perMachine = gEngine ? gEngine->uniquePerUser : true;
    if (perMachine) {
        // The digest of the same address gives the same id in each run. Without an address, or
        // when ids are not per machine, a new one is made at each Start.
        if (auto address = Net::FirstHardwareAddress()) {
            return Sha1(address->data(), address->size());
        }
    }
    return Net::NewGuidDigits();
}

std::string Logger::MakeSessionId() const {
    return Net::NewGuidDigits();
}

// Heatmaps.

bool Logger::HeatmapServiceReady() {
    if (analytics.CanQueryHeatmaps()) return true;
    // Start does not clear this flag, so the message appears once per Logger.
    if (!heatmapConfigReported_) {
        std::cerr << "Heatmaps: no heatmap service or key is configured\n";
        heatmapConfigReported_ = true;
    }
    return false;
}

void Logger::StartHeatmapDownload(const std::vector<std::string>& areas) {
    // One download per Start, even after it has finished.
    if (heatmapDownload_) return;
    heatmapDownload_ = std::make_unique<HeatmapDownload>();
    std::vector<std::string> wanted;
    for (const std::string& area : areas)
        if (!heatPoints.count(area)) wanted.push_back(area);
    if (!HeatmapServiceReady()) {
        // Nothing to ask: every room is done at once, without points.
        for (const std::string& area : wanted)
            heatPoints[area];
        wanted.clear();
    }
    // Started even with an empty list: the worker then ends at once, and CollectHeatmaps reports
    // completion in the usual way.
    heatmapDownload_->Start(analytics, std::move(wanted));
}

bool Logger::HeatmapDownloadStarted() const {
    return heatmapDownload_ != nullptr;
}

bool Logger::CollectHeatmaps() {
    // True is returned once per download, at the moment the points arrive, so the caller can use
    // it as the signal to aggregate.
    if (!heatmapDownload_ || heatmapsLoaded) return false;
    if (!heatmapDownload_->Take(heatPoints)) return false;
    heatmapsLoaded = true;
    return true;
}

void Logger::WaitForHeatmaps() {
    if (heatmapDownload_) heatmapDownload_->Wait();
}

void Logger::AggregateHeatmaps() {
    // Rebuilt from heatPoints, which stays unchanged, so this can be repeated after the grid
    // changes.
    heatCells.clear();
    // AggregateCells can just raise this value. It runs on across rooms: largest cells of 4 and 9
    // in two rooms give 9.
    largestCellSum = 0;
    if (grid < 1) {
        std::cerr << "Heatmap grid " << grid << " is below 1; no cells are made\n";
        return;
    }
    for (const auto& [area, points] : heatPoints) {
        heatCells[area] = AggregateCells(points, grid, largestCellSum);
    }
}

const std::set<HeatCell>& Logger::HeatCellsForArea(const std::string& area) {
    // An unknown room gets an empty set, so there is a set to refer to. The next AggregateHeatmaps
    // clears the map and ends the reference's validity.
    return heatCells[area];
}

}  // namespace Orvane
