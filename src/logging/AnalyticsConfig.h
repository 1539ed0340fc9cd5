#pragma once
// Where analytics go and the keys that sign them: values of the build, overridden at run time
// by environment variables of the same names. The keys are never printed or written.

#include <string>

#include "logging/HttpTransfer.h"

namespace Orvane {

struct AnalyticsConfig {
    std::string analyticsUrl;  // GLIMMETS_ANALYTICS_URL: scheme, host and optional port
    std::string heatmapUrl;    // GLIMMETS_HEATMAP_URL
    std::string gameKey;       // GLIMMETS_GAME_KEY: names the game
    std::string secretKey;     // GLIMMETS_SECRET_KEY: signs event batches
    std::string dataKey;       // GLIMMETS_DATA_KEY: signs heatmap queries
    HttpTimeouts timeouts;

    // The build's values, each replaced by its environment variable when that is set.
    static AnalyticsConfig FromBuildAndEnvironment();

    bool CanSendEvents() const;
    bool CanQueryHeatmaps() const;

    // text with every key replaced, for messages that may quote a request.
    std::string Redact(std::string text) const;
};

// A base URL joined with a path that starts with "/", without doubling the slash.
std::string JoinUrl(const std::string& base, const std::string& path);

}  // namespace Orvane
