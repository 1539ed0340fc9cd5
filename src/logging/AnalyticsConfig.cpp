/*
 * Gathers the analytics addresses and keys, and answers which requests they suffice for. Each
 * setting comes from the environment first, then from the build. Sending events and querying
 * heatmaps need different keys, so one can be possible without the other.
 */
#include "logging/AnalyticsConfig.h"

#include <cstdlib>

#include "logging/AnalyticsBuildValues.h"

namespace Orvane {

namespace {

std::string Setting(const char* name, const char* buildValue) {
    const char* value = std::getenv(name);
    // A variable that is set but empty still replaces the build value, which turns off whatever
    // needs it.
    return value ? value : buildValue;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty pattern matches at every position, so the loop would never end.
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

AnalyticsConfig AnalyticsConfig::FromBuildAndEnvironment() {
    AnalyticsConfig config;
    config.analyticsUrl = Setting("GLIMMETS_ANALYTICS_URL", GLIMMETS_BUILD_ANALYTICS_URL);
    config.heatmapUrl = Setting("GLIMMETS_HEATMAP_URL", GLIMMETS_BUILD_HEATMAP_URL);
    config.gameKey = Setting("GLIMMETS_GAME_KEY", GLIMMETS_BUILD_GAME_KEY);
    config.secretKey = Setting("GLIMMETS_SECRET_KEY", GLIMMETS_BUILD_SECRET_KEY);
    config.dataKey = Setting("GLIMMETS_DATA_KEY", GLIMMETS_BUILD_DATA_KEY);
    return config;
}

bool AnalyticsConfig::CanSendEvents() const {
    return !analyticsUrl.empty() && !gameKey.empty() && !secretKey.empty();
}

bool AnalyticsConfig::CanQueryHeatmaps() const {
    return !heatmapUrl.empty() && !gameKey.empty() && !dataKey.empty();
}

std::string AnalyticsConfig::Redact(std::string text) const {
    for (const std::string* key : {&gameKey, &secretKey, &dataKey}) {
        ReplaceAll(text, *key, "<key>");
        // Keys quoted inside a URL appear in encoded form, which the plain search would miss.
        ReplaceAll(text, UrlEncode(*key), "<key>");
    }
    return text;
}

std::string JoinUrl(const std::string& base, const std::string& path) {
    std::string joined = base;
    while (!joined.empty() && joined.back() == '/')
        joined.pop_back();
    return joined + path;
}

}  // namespace Orvane
