#pragma once
// Timed behaviour from small steps queued in sequences: tweens, delays, writes and chords.
// Every step advances by the frame clock's dt times its time scale.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/VectorMath.h"

namespace Orvane {

class Object;

// Easing numbers; 0 to 6 are the Tween action's words.
enum Easing : int {
    kLinear = 0,
    kQuadIn = 1,
    kQuadOut = 2,
    kQuadInOut = 3,
    kCubicIn = 4,
    kCubicOut = 5,
    kCubicInOut = 6,
    kSineIn = 7,
    kSineOut = 8,
    kSineInOut = 9,
};

// start + (end - start) * f(elapsed / duration); unknown easings are linear.
float EasedValue(float start, float end, float elapsed, float duration, int easing);
// dt * time scale of the frame clock (1/60 and 1 without one).
float StepTime();

class Dostep {
public:
    bool done = false;
    bool runOn = false;  // the sequence may go on to the next step in the same tick

    Dostep() = default;
    Dostep(const Dostep&) = delete;  // steps may point into themselves
    Dostep& operator=(const Dostep&) = delete;
    virtual ~Dostep() = default;
    virtual void Begin() {}
    virtual void Step() = 0;
};

template <class T>
class Transition;

template <>
class Transition<float> : public Dostep {
public:
    // The end value is copied.
    Transition(float* target, float end, float duration, int easing);
    // The end is read at every step; the caller keeps it alive.
    Transition(float* target, const float* end, float duration, int easing);

    void Begin() override;
    void Step() override;

private:
    float* target_;
    float start_ = 0;
    float ownedEnd_ = 0;
    const float* end_;
    float duration_;
    float elapsed_ = 0;
    int easing_;
};

template <>
class Transition<Point> : public Dostep {
public:
    Transition(Point* target, float endX, float endY, float endZ, float duration, int easing);
    Transition(Point* target, const Point* end, float duration, int easing);

    void Begin() override;
    void Step() override;

private:
    Point* target_;
    Point start_;
    Point ownedEnd_;
    const Point* end_;
    float duration_;
    float elapsed_ = 0;
    int easing_;
};

template <class T>
class SetProperty : public Dostep {
public:
    SetProperty(T* target, T value) : target_(target), value_(value) {}
    void Step() override {
        if (target_) *target_ = value_;
        done = true;
        runOn = true;
    }

private:
    T* target_;
    T value_;
};

class Delay : public Dostep {
public:
    explicit Delay(float seconds) : seconds_(seconds) {}
    void Step() override;

private:
    float seconds_;
};

// Child steps run side by side; it lasts as long as its longest child.
class Chord : public Dostep {
public:
    void Add(Dostep* step);
    void Begin() override;
    void Step() override;

private:
    std::vector<std::unique_ptr<Dostep>> children_;
};

// Timing from a cubic Bezier through (0,0), (x1,y1), (x2,y2), (1,1), sampled at 11 points.
class BezierCurve : public Dostep {
public:
    BezierCurve(float* target, float end, float duration, float x1, float y1, float x2, float y2);
    void Begin() override;
    void Step() override;

private:
    float* target_;
    float start_ = 0;
    float end_;
    float duration_;
    float elapsed_ = 0;
    std::deque<Point> table_;  // consumed as time passes
};

class Sequence {
public:
    // Copies the owner's pause level, id and name (null: level 0, no owner).
    explicit Sequence(const Object* owner);

    // Appends and takes ownership; the front step is begun again at the next run.
    void AddStep(Dostep* step);
    // One tick.
    void Run();
    bool Empty() const { return steps_.empty(); }

    int id = 0;
    int ownerPauseLevel = 0;
    int ownerId = 0;
    std::string ownerName;

private:
    std::deque<std::unique_ptr<Dostep>> steps_;
    bool beginPending_ = false;
};

class DostepSequencer {
public:
    DostepSequencer() = default;
    ~DostepSequencer();
    DostepSequencer(const DostepSequencer&) = delete;
    DostepSequencer& operator=(const DostepSequencer&) = delete;

    // Takes ownership; returns the new id (never reused during a run). Null returns 0.
    int Add(Sequence* sequence);
    // 0 or an id no longer registered does nothing.
    void Remove(int id);
    // Runs every sequence not held by the pause level; deletes the ones run out of steps.
    void Update();
    // Deletes every sequence; ids keep counting.
    void Clear();

    bool Contains(int id) const;
    size_t Count() const;

    int lastId = 0;

private:
    void Compact();

    std::vector<std::unique_ptr<Sequence>> sequences_;  // null slots are removed ones
    bool updating_ = false;
};

extern DostepSequencer* gSequencer;

}  // namespace Orvane
