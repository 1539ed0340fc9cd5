/*
 * Plane geometry worked out on x and y: z is ignored, copied or set to 0, except in PointGreater,
 * which compares it too. The Point overloads hand over to the float-pair versions, so the
 * arithmetic lives in one place. Zero vectors and lines without length are caught before a
 * division. ScreenToWorld alone reads shared state: the engine's window size and the active
 * camera's transform.
 */
#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

#include "core/EngineState.h"
#include "core/ObjectManager.h"
#include "core/RenderView.h"
#include "core/Spacial.h"

namespace Orvane {

bool WithinRadius(float ax, float ay, float r, float bx, float by) {
    float dx = ax - bx;
    float dy = ay - by;
    return r >= std::sqrt(dx * dx + dy * dy);
}

float VectorLength(float x, float y) {
    return std::sqrt(x * x + y * y);
}
float VectorLength(const Point& v) {
    return VectorLength(v.x, v.y);
}

void Normalize(float& x, float& y) {
    float length = VectorLength(x, y);
    if (length == 0) return;
    x /= length;
    y /= length;
}

void Normalize(Point& v) {
    Normalize(v.x, v.y);
}

Point DirectionFromDegrees(float degrees) {
    double a = degrees * PI / 180.0;
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0};
}

void RotateDegrees(float& x, float& y, float degrees) {
    double a = degrees * PI / 180.0;
    float c = static_cast<float>(std::cos(a));
    float s = static_cast<float>(std::sin(a));
    // Both results need the old x and y, so neither is stored before both are worked out. (1, 0)
    // turned by 90 becomes about (0, 1).
    float rx = x * c - y * s;
    float ry = y * c + x * s;
    x = rx;
    y = ry;
}

void RotateDegrees(Point& v, float degrees) {
    RotateDegrees(v.x, v.y, degrees);
}

float AngleBetween(const Point& u, const Point& v) {
    float lengths = VectorLength(u) * VectorLength(v);
    if (lengths == 0) return 0;
    float cosine = (u.x * v.x + u.y * v.y) / lengths;
    // Rounding can carry the cosine of nearly parallel vectors just past 1, where acos gives NaN.
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

Point ProjectOntoLine(const Point& p, const Point& b, const Point& a) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0) return a;
    // k is not held to 0..1, so the foot may lie beyond a or b: a (0, 0), b (10, 0), p (15, 3)
    // give k = 1.5 and the foot (15, 0).
    float k = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    return {a.x + k * dx, a.y + k * dy, a.z};
}

bool IntersectLines(const Point& p, const Point& d, const Point& q, const Point& e, Point& out) {
    // p + t d = q + u e; the cross product of the directions is zero exactly when they are
    // parallel (or one of them is zero), and then there is no single meeting point.
    const double cross = static_cast<double>(d.x) * e.y - static_cast<double>(d.y) * e.x;
    if (cross == 0) return false;
    const double t =
        ((static_cast<double>(q.x) - p.x) * e.y - (static_cast<double>(q.y) - p.y) * e.x) / cross;
    out = {static_cast<float>(p.x + t * d.x), static_cast<float>(p.y + t * d.y), p.z};
    return true;
}

bool PointGreater(const Point& a, const Point& b) {
    if (a.x != b.x) return a.x > b.x;
    if (a.y != b.y) return a.y > b.y;
    return a.z > b.z;
}

bool CircleOverlapsBox(float cx, float cy, float r, float bx, float by, float bw, float bh) {
    // A negative width or height is allowed: the sides are sorted first, since clamp needs its
    // lower bound not above its upper one.
    float left = std::min(bx, bx + bw), right = std::max(bx, bx + bw);
    float top = std::min(by, by + bh), bottom = std::max(by, by + bh);
    float nearestX = std::clamp(cx, left, right);
    float nearestY = std::clamp(cy, top, bottom);
    return WithinRadius(cx, cy, r, nearestX, nearestY);
}

Point ScreenToWorld(float screenX, float screenY) {
    const RenderView* renderer = Renderer::Get();
    Object* camera =
        renderer && gObjectManager ? gObjectManager->FindById(renderer->ActiveCamera()) : nullptr;
    Spacial* spacial = camera ? camera->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!spacial || !gEngine) return {screenX, screenY, 0};
    const SpacialTransform& t = spacial->committed;
    float halfW = static_cast<float>(gEngine->width) / 2;
    float halfH = static_cast<float>(gEngine->height) / 2;
    // The window's centre maps to the camera's position. In an 800x600 window with the camera at
    // (100, 50) and scale 2, pixel (500, 300) becomes (300, 50).
    return {(screenX - halfW) * t.scaleX + t.x, (screenY - halfH) * t.scaleY + t.y, 0};
}

}  // namespace Orvane
