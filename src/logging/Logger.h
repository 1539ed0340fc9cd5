#pragma once
// Records how a play session went (play, pause and idle times in total and per room, what
// happened in each room), writes the session and error logs, sends analytics design events and
// downloads death heatmaps. Everything it records is gated by the `logging` setting.
// Main thread only; the event batches are posted, and the heatmaps downloaded, by workers of
// its own.

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Input.h"
#include "logging/AnalyticsConfig.h"
#include "logging/DesignEvent.h"
#include "logging/Heatmap.h"
#include "logging/LogEntries.h"
#include "logging/LogFile.h"

namespace Orvane {

class Error;
class EventSender;
class HeatmapDownload;

class Logger : public ActivityListener {
public:
    Logger();
    ~Logger() override;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Times in the current room and since start, milliseconds.
    unsigned roomTotal = 0, roomPlay = 0, roomPause = 0, roomIdle = 0;
    unsigned gameTotal = 0, gamePlay = 0, gamePause = 0, gameIdle = 0;
    enum State { kPlaying = 0, kPaused = 1, kIdle = 2 };
    int state = kPlaying;
    std::tm startTime{};
    std::vector<std::unique_ptr<RoomLog>> rooms;  // the last is the current room
    uint32_t lastTick = 0;
    uint32_t lastActivity = 0;

    // Heatmaps.
    std::map<std::string, std::vector<HeatPoint>> heatPoints;
    std::map<std::string, std::set<HeatCell>> heatCells;
    bool heatmapSwitch = false;  // set at Start by GLIMMETS_HEATMAPS=1
    bool heatmapsLoaded = false;
    int largestCellSum = 0;
    int grid = -1;

    float gameFpsMean = 0, roomFpsMean = 0;
    unsigned gameFpsSamples = 0, roomFpsSamples = 0;

    // Settable before Start for tests: the tick source (milliseconds) and the folder of the
    // log files.
    std::function<uint32_t()> ticks;
    std::string logFolder = "Data/Logging/";
    // Endpoints, keys and time-outs; Start reads them from the build and the environment.
    AnalyticsConfig analytics;

    void Start();
    void Tick();
    void Finish();
    void EnterRoom(const std::string& name);
    void NoteActivity() override;
    void SetPaused(bool paused);

    // The open room record; none when logging is off or no room was entered.
    RoomLog* CurrentRoom();
    // Stamps the entry with the room time in whole seconds and appends it to room's events;
    // dropped when room is none.
    void AddLogEvent(RoomLog* room, std::unique_ptr<LogEvent> event);
    // Appends a statistic to room's stats and returns it (none when room is none). The
    // statistic lives until Finish.
    LogStat* AddLogStat(RoomLog* room, std::unique_ptr<LogStat> stat);

    void WriteErrorLog(const Error& error);
    void WriteErrorLog(const std::string& message, const std::string& caller,
                       const std::string& fullPath);
    std::string LogFilePath() const;
    std::string ErrorLogPath() const;

    // Analytics. SendEvents hands the batch to a worker thread and returns at once; batches go
    // out in the order sent. Finish waits for what is left within one time-out budget.
    void QueueEvent(DesignEvent event);
    void SendEvents();
    // Waits until every batch sent so far has gone out or failed (tests).
    void WaitForSends();
    std::string UserId() const { return userId_; }
    std::string SessionId() const { return sessionId_; }
    const std::string& EventBatch() const { return eventBatch_; }

    void AggregateHeatmaps();
    const std::set<HeatCell>& HeatCellsForArea(const std::string& area);
    // The one heatmap download: the rooms' points are fetched on a worker thread while the
    // game goes on, once a run. Collect hands them over once all are in: then the areas have
    // their points, heatmaps loaded is set and it returns true (once).
    void StartHeatmapDownload(const std::vector<std::string>& areas);
    bool HeatmapDownloadStarted() const;
    bool CollectHeatmaps();
    // Waits until the download has done every room (tests).
    void WaitForHeatmaps();

private:
    bool Enabled() const;
    uint32_t Now() const;
    std::string MakeUserId() const;
    std::string MakeSessionId() const;
    void QueueRoomEvent(const char* eventId, const std::string& area);
    void QueueRoomEvent(const char* eventId, const std::string& area, float value);
    void StoreRoomTimes();
    void SampleFrameRate();
    bool HeatmapServiceReady();

    std::string userId_;
    std::string sessionId_;
    std::string eventBatch_ = "[";
    std::unique_ptr<EventSender> sender_;
    std::unique_ptr<HeatmapDownload> heatmapDownload_;
    bool httpLibraryUp_ = false;
    bool heatmapConfigReported_ = false;
};

extern Logger* gLogger;

}  // namespace Orvane
