#pragma once
// Downloads the death points of a list of rooms on a worker thread, so that no frame waits on
// the heatmap service; the main thread takes all the points once they are in. The end of the
// run gives up what is under way at once, whatever the service does.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logging/AnalyticsConfig.h"
#include "logging/Heatmap.h"
#include "logging/HttpTransfer.h"

namespace Orvane {

// What one query came to: the points it added, or why it added none.
struct HeatmapQueryOutcome {
    bool transferFailed = false;  // error holds the library's text, keys redacted
    bool answerRejected = false;  // error holds what is wrong with the answer
    std::string error;
};

// One query for the deaths of eventId in area, appended to points. The service and keys must
// be configured (AnalyticsConfig::CanQueryHeatmaps).
HeatmapQueryOutcome QueryHeatmapPoints(HttpTransfer& transfer, const AnalyticsConfig& config,
                                       const std::string& area, const std::string& eventId,
                                       std::vector<HeatPoint>& points);

// The two death kinds a room's heatmap shows, in query order (companion deaths are left out).
extern const char* const kHeatmapEvents[2];

class HeatmapDownload {
public:
    using Points = std::map<std::string, std::vector<HeatPoint>>;

    HeatmapDownload() = default;
    ~HeatmapDownload();  // Cancel
    HeatmapDownload(const HeatmapDownload&) = delete;
    HeatmapDownload& operator=(const HeatmapDownload&) = delete;

    // Starts the worker on these rooms, in order; "Loading " + room goes to standard output as
    // each begins. Does nothing once started.
    void Start(const AnalyticsConfig& config, std::vector<std::string> areas);
    bool Started() const { return worker_.joinable(); }
    // Once every room is done: moves the points into points (one entry per room, empty for a
    // failed query) and returns true. False while the worker is still at it, or after Cancel.
    bool Take(Points& points);
    // Waits until every room is done or the download was given up (tests).
    void Wait();
    // Gives up the query under way and the rooms left; returns once the worker has ended.
    void Cancel();

private:
    void Work(AnalyticsConfig config, std::vector<std::string> areas);
    void Download(const AnalyticsConfig& config, const std::vector<std::string>& areas);

    std::mutex mutex_;
    std::condition_variable over_;
    bool done_ = false;
    bool cancelled_ = false;
    Points points_;
    HttpCancel cancel_;
    std::thread worker_;
};

}  // namespace Orvane
