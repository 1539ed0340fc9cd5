#pragma once
// Death points downloaded per room and their sums on a grid.

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Orvane {

struct HeatPoint {
    float x = 0, y = 0, z = 0;
    int value = 0;  // deaths reported at the point
};

struct HeatCell {
    float x = 0, y = 0, z = 0;  // the snapped position
    int count = 0;              // sum of the values of the points in the cell

    bool operator<(const HeatCell& other) const {
        return std::tie(x, y, z) < std::tie(other.x, other.y, other.z);
    }
};

// Moves a coordinate onto the grid u (at least 1): by the remainder of its whole part down
// when that remainder is below u / 2, else up to the next multiple. The fraction stays.
float SnapToGrid(float c, int u);

// The cells of one room's points on grid u (at least 1); largest is raised to the largest
// count met.
std::set<HeatCell> AggregateCells(const std::vector<HeatPoint>& points, int u, int& largest);

// The query text of one heatmap request, values URL-encoded.
std::string HeatmapQuery(const std::string& gameKey, const std::string& eventId,
                         const std::string& area);

// Appends the points of a service answer: an object whose members "x", "y", "z" and "value"
// are arrays of numbers (a missing member counts as empty). Indices present in all four give
// points; an index with a non-number or a value out of range is skipped. False, with the
// reason in problem, when the answer is not such an object.
bool ParseHeatmapAnswer(const std::string& answer, std::vector<HeatPoint>& points,
                        std::string& problem);

}  // namespace Orvane
