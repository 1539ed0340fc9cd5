/*
 * Turns the service's JSON answers into points and sums the points per grid cell.
 * ParseHeatmapAnswer checks the shape of an answer and appends the usable points to the caller's
 * list, so several answers can gather in one. AggregateCells snaps such points with SnapToGrid and
 * adds up the values that land on the same position. HeatmapQuery builds the text of the request.
 */
#include "logging/Heatmap.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "logging/HttpTransfer.h"

namespace Orvane {

float SnapToGrid(float c, int u) {
    // fmod of the whole part keeps the dividend's sign, as the integer remainder would, and
    // stays defined for coordinates beyond the range of int.
    float m = static_cast<float>(std::fmod(std::trunc(static_cast<double>(c)), u));
    // On a grid of 10, 13.5 has remainder 3 and goes to 10.5, while 17.5 has remainder 7 and goes
    // to 20.5. A negative remainder is below the half in each case, so -17 goes to -10.
    return m < static_cast<float>(u / 2) ? c - m : c + (static_cast<float>(u) - m);
}

std::set<HeatCell> AggregateCells(const std::vector<HeatPoint>& points, int u, int& largest) {
    std::map<std::tuple<float, float, float>, long long> sums;
    for (const HeatPoint& point : points) {
        auto key =
            std::make_tuple(SnapToGrid(point.x, u), SnapToGrid(point.y, u), SnapToGrid(point.z, u));
        long long& sum = sums[key];
        // Held as long long, so adding an int cannot overflow before the clamp; the casts to int
        // below rely on the clamped range.
        sum = std::clamp<long long>(sum + point.value, INT_MIN, INT_MAX);
        // Follows the running sums and is not reset here, so one variable can serve several calls.
        largest = std::max(largest, static_cast<int>(sum));
    }
    std::set<HeatCell> cells;
    for (const auto& [key, sum] : sums) {
        cells.insert(
            HeatCell{std::get<0>(key), std::get<1>(key), std::get<2>(key), static_cast<int>(sum)});
    }
    return cells;
}

std::string HeatmapQuery(const std::string& gameKey, const std::string& eventId,
                         const std::string& area) {
    return "game_key=" + UrlEncode(gameKey) + "&event_ids=" + UrlEncode(eventId) +
           "&area=" + UrlEncode(area);
}

namespace {

// wrongType is set but not cleared, so one flag can collect the outcome of several lookups; a
// missing member returns null without setting it.
const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* name,
                                    bool& wrongType) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) return nullptr;
    if (!member->value.IsArray()) {
        wrongType = true;
        return nullptr;
    }
    return &member->value;
}

bool FiniteFloat(const rapidjson::Value& value, float& out) {
    if (!value.IsNumber()) return false;
    out = static_cast<float>(value.GetDouble());
    return std::isfinite(out);
}

bool IntegerValue(const rapidjson::Value& value, int& out) {
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (!value.IsNumber()) return false;
    double number = std::trunc(value.GetDouble());
    // Checked before the cast, which is undefined for a double outside int: 2.9 gives 2, 3e9 is
    // refused.
    if (!(number >= INT_MIN && number <= INT_MAX)) return false;
    out = static_cast<int>(number);
    return true;
}

}  // namespace

bool ParseHeatmapAnswer(const std::string& answer, std::vector<HeatPoint>& points,
                        std::string& problem) {
    rapidjson::Document document;
    // Iterative parsing keeps its stack on the heap, so no nesting depth can overflow ours.
    document.Parse<rapidjson::kParseIterativeFlag>(answer.data(), answer.size());
    if (document.HasParseError()) {
        problem = std::string("not JSON: ") +
                  rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
                  std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject()) {
        problem = "not a JSON object";
        return false;
    }
    bool wrongType = false;
    const rapidjson::Value* xs = ArrayMember(document, "x", wrongType);
    const rapidjson::Value* ys = ArrayMember(document, "y", wrongType);
    const rapidjson::Value* zs = ArrayMember(document, "z", wrongType);
    const rapidjson::Value* values = ArrayMember(document, "value", wrongType);
    if (wrongType) {
        problem = "\"x\", \"y\", \"z\" and \"value\" must be arrays";
        return false;
    }
    if (!xs || !ys || !zs || !values) return true;
    // Arrays of 5, 5, 4 and 5 entries give 4 points at most; the surplus is ignored.
    rapidjson::SizeType count = std::min({xs->Size(), ys->Size(), zs->Size(), values->Size()});
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        HeatPoint point;
        if (FiniteFloat((*xs)[i], point.x) && FiniteFloat((*ys)[i], point.y) &&
            FiniteFloat((*zs)[i], point.z) && IntegerValue((*values)[i], point.value)) {
            points.push_back(point);
        }
    }
    return true;
}

}  // namespace Orvane
