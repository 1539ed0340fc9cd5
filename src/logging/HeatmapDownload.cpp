/*
 * Asks the heatmap service for each room in turn on one worker thread and gathers the answers in
 * points_, which mutex_ guards. Work runs Download and sets done_ however that ends, so Wait
 * returns and Take can hand over the whole map in one go. Cancel stops the worker in two places:
 * cancelled_ ends the loop between rooms, and cancel_ ends the transfer under way.
 */
#include "logging/HeatmapDownload.h"

#include <cstdio>
#include <exception>

#include "logging/Digest.h"

namespace Orvane {

const char* const kHeatmapEvents[2] = {"Death:OutOfBounds", "Death:BlackHole"};

namespace {

// Whole lines through stdio, which locks each call: the worker writes while the main thread
// may be writing too.
void WriteLine(std::FILE* stream, const std::string& line) {
    // The line break is joined on first so that the line goes out in one call; with two, the other
    // thread's text could land between them.
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

HeatmapQueryOutcome QueryHeatmapPoints(HttpTransfer& transfer, const AnalyticsConfig& config,
                                       const std::string& area, const std::string& eventId,
                                       std::vector<HeatPoint>& points) {
    HeatmapQueryOutcome outcome;
    const std::string query = HeatmapQuery(config.gameKey, eventId, area);
    // The digest below covers this same query text followed by the data key, so the text is built
    // once and must not change between the two uses.
    const std::string url = JoinUrl(config.heatmapUrl, "/heatmap/?" + query);
    HttpResult result =
        transfer.Get(url, "Authorization:" + Md5(query + config.dataKey), config.timeouts);
    if (!result.ok) {
        outcome.transferFailed = true;
        outcome.error = config.Redact(result.error);
        return outcome;
    }
    if (!ParseHeatmapAnswer(result.body, points, outcome.error)) outcome.answerRejected = true;
    return outcome;
}

HeatmapDownload::~HeatmapDownload() {
    Cancel();
}

void HeatmapDownload::Start(const AnalyticsConfig& config, std::vector<std::string> areas) {
    // A finished worker stays joinable until Cancel joins it, so a second Start does nothing even
    // when the first download is over.
    if (worker_.joinable()) return;
    worker_ = std::thread(&HeatmapDownload::Work, this, config, std::move(areas));
}

bool HeatmapDownload::Take(Points& points) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_ || cancelled_) return false;
    // A room the caller already has keeps its points: emplace does not replace the entry, and the
    // downloaded list is dropped.
    for (auto& [area, list] : points_)
        points.emplace(area, std::move(list));
    points_.clear();
    return true;
}

void HeatmapDownload::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // With no worker nobody would set done_, and the wait would never end.
    if (!worker_.joinable()) return;
    over_.wait(lock, [&] { return done_; });
}

void HeatmapDownload::Cancel() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
    }
    cancel_.Cancel();
    // The mutex is released before the join, because the worker needs it to store a room and to
    // set done_.
    if (worker_.joinable()) worker_.join();
}

void HeatmapDownload::Work(AnalyticsConfig config, std::vector<std::string> areas) {
    // Nothing may escape the thread: whatever goes wrong ends the download with what it has.
    try {
        Download(config, areas);
    } catch (const std::exception& e) {
        WriteLine(stderr, std::string("Heatmaps: the download stopped: ") + e.what());
    } catch (...) {
        WriteLine(stderr, "Heatmaps: the download stopped");
    }
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    over_.notify_all();
}

void HeatmapDownload::Download(const AnalyticsConfig& config,
                               const std::vector<std::string>& areas) {
    HttpTransfer transfer;  // made and used on this thread only
    transfer.SetCancel(&cancel_);
    for (const std::string& area : areas) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (cancelled_) break;
            if (points_.count(area)) continue;  // a room name used twice is asked once
        }
        WriteLine(stdout, "Loading " + area);
        std::vector<HeatPoint> points;
        for (const char* eventId : kHeatmapEvents) {
            // Without a handle no query can work, but the room still gets its empty entry below.
            if (!transfer.Valid()) break;
            HeatmapQueryOutcome outcome =
                QueryHeatmapPoints(transfer, config, area, eventId, points);
            if (outcome.transferFailed)
                WriteLine(stdout, "Curl didn't not even work. " + outcome.error);
            else if (outcome.answerRejected)
                WriteLine(stderr, std::string("Heatmap answer for ") + eventId + " in " + area +
                                      " ignored: " + outcome.error);
        }
        // Held just for the store, not during the queries, so Take and Cancel never wait on the
        // network for it.
        std::lock_guard<std::mutex> lock(mutex_);
        points_[area] = std::move(points);
    }
}

}  // namespace Orvane
