#pragma once
// 2-D geometry on points and float pairs; degrees unless said otherwise.

namespace Orvane {

struct Point {
    float x = 0;
    float y = 0;
    float z = 0;
};

// 4 * atan(1).
inline constexpr double PI = 3.141592653589793;

inline float DegreesToRadians(float degrees) {
    return static_cast<float>(degrees * PI / 180.0);
}
inline float RadiansToDegrees(float radians) {
    return static_cast<float>(radians * 180.0 / PI);
}

// r >= distance; equal counts as within.
bool WithinRadius(float ax, float ay, float r, float bx, float by);
float VectorLength(const Point& v);
float VectorLength(float x, float y);
// A zero vector is left unchanged.
void Normalize(Point& v);
void Normalize(float& x, float& y);
Point DirectionFromDegrees(float degrees);
void RotateDegrees(Point& v, float degrees);
void RotateDegrees(float& x, float& y, float degrees);
// Radians in [0, pi]; 0 when either vector is zero.
float AngleBetween(const Point& u, const Point& v);
// Foot of the perpendicular from p onto the line through a and b (z = a.z); a when a == b.
Point ProjectOntoLine(const Point& p, const Point& b, const Point& a);
// Where the line through p along d meets the line through q along e (x and y; z = p.z).
// False, leaving out alone, when the lines are parallel or a direction is zero.
bool IntersectLines(const Point& p, const Point& d, const Point& q, const Point& e, Point& out);
// Lexicographic on (x, y, z).
bool PointGreater(const Point& a, const Point& b);
// Whether the circle and the box (bx, by)-(bx + bw, by + bh), bounds included, overlap.
bool CircleOverlapsBox(float cx, float cy, float r, float bx, float by, float bw, float bh);
// Window pixel to world through the active camera; the pixel itself when there is no camera.
Point ScreenToWorld(float screenX, float screenY);

}  // namespace Orvane
