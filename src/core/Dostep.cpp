/*
 * Runs scripted changes over time: the sequencer holds sequences, a sequence runs its steps one
 * after another, and a chord runs its steps side by side. DostepSequencer::Update calls Run on the
 * sequences the pause level lets through; Run calls Begin when a step reaches the front, then Step
 * until the step sets done. Begin has to come first because transitions and curves take their
 * start value from the target there. Steps write through plain pointers, so a target must outlive
 * its step.
 */
#include "core/Dostep.h"

#include <algorithm>
#include <cmath>

#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/Object.h"

namespace Orvane {

DostepSequencer* gSequencer = nullptr;

namespace {

const float kPi = static_cast<float>(PI);

// Maps progress t from 0..1 to an eased share of the way. The in-out curves join two halves at t =
// 0.5, using d = 2t: for kQuadInOut, t = 0.25 gives 0.5 * 0.5 / 2 = 0.125, and t = 0.75 gives
// 0.875.
float EasingFactor(int easing, float t) {
    float d = 2 * t;
    switch (easing) {
        case kQuadIn:
            return t * t;
        case kQuadOut:
            return -t * (t - 2);
        case kQuadInOut: {
            if (d < 1) return d * d / 2;
            float u = d - 1;
            return -(u * (u - 2) - 1) / 2;
        }
        case kCubicIn:
            return t * t * t;
        case kCubicOut: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case kCubicInOut: {
            if (d < 1) return d * d * d / 2;
            float u = d - 2;
            return (u * u * u + 2) / 2;
        }
        case kSineIn:
            return 1 - std::cos(t * kPi / 2);
        case kSineOut:
            return std::sin(t * kPi / 2);
        case kSineInOut:
            return -(std::cos(t * kPi) - 1) / 2;
        default:
            return t;
    }
}

Point Lerp(const Point& a, const Point& b, float u) {
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, 0};
}

}  // namespace

float EasedValue(float start, float end, float elapsed, float duration, int easing) {
    // Written as a negation so that a NaN duration also returns the end, as zero and negative ones
    // do, before anything is divided by it.
    if (!(duration > 0)) return end;
    float delta = end - start;
    if (easing == kLinear || easing < 0 || easing > kSineInOut) {
        return start + elapsed * delta / duration;
    }
    // From 10 to 20 with kQuadIn, 0.5 s into 2 s: t = 0.25, the factor is 0.0625 and the result
    // 10.625.
    return start + delta * EasingFactor(easing, elapsed / duration);
}

// Time is scaled, so a time scale of 0 holds transitions, curves and delays where they are.
// Without a clock a step counts as 1/60 s.
float StepTime() {
    if (!gFrameClock) return 1.0f / 60.0f;
    return gFrameClock->dt * gFrameClock->timeScale;
}

namespace {

// Advances a timed step's clock. When its time is up (a NaN duration ends at once) the end value
// is written, the step is done and true is returned.
template <class T>
bool TimeIsUp(Dostep& step, T* target, const T& end, float& elapsed, float duration) {
    elapsed += StepTime();
    if (elapsed < duration) return false;
    elapsed = 0;
    *target = end;
    // Writing the end value itself, not an eased one, leaves no rounding error in the target.
    // Callers return at once on true, so their own formula sees only elapsed < duration.
    step.done = true;
    step.runOn = false;
    return true;
}

}  // namespace

// Transition<float>

Transition<float>::Transition(float* target, float end, float duration, int easing)
    : target_(target), ownedEnd_(end), end_(&ownedEnd_), duration_(duration), easing_(easing) {}

// The end is read through the pointer at every step, so the transition follows an end that moves;
// the pointed-to value must therefore outlive it. A null end falls back to the transition's own.
Transition<float>::Transition(float* target, const float* end, float duration, int easing)
    : target_(target), end_(end ? end : &ownedEnd_), duration_(duration), easing_(easing) {}

void Transition<float>::Begin() {
    // Read when the step begins, not when it is built, so it carries on from wherever earlier
    // steps left the target.
    if (target_) start_ = *target_;
}

void Transition<float>::Step() {
    if (!target_) {
        done = true;
        return;
    }
    if (TimeIsUp(*this, target_, *end_, elapsed_, duration_)) return;
    *target_ = EasedValue(start_, *end_, elapsed_, duration_, easing_);
}

// Transition<Point>

Transition<Point>::Transition(Point* target, float endX, float endY, float endZ, float duration,
                              int easing)
    : target_(target),
      ownedEnd_{endX, endY, endZ},
      end_(&ownedEnd_),
      duration_(duration),
      easing_(easing) {}

Transition<Point>::Transition(Point* target, const Point* end, float duration, int easing)
    : target_(target), end_(end ? end : &ownedEnd_), duration_(duration), easing_(easing) {}

void Transition<Point>::Begin() {
    if (target_) start_ = *target_;
}

void Transition<Point>::Step() {
    if (!target_) {
        done = true;
        return;
    }
    if (TimeIsUp(*this, target_, *end_, elapsed_, duration_)) return;
    target_->x = EasedValue(start_.x, end_->x, elapsed_, duration_, easing_);
    target_->y = EasedValue(start_.y, end_->y, elapsed_, duration_, easing_);
    // z does not ease: it keeps its start value until the last step, when TimeIsUp writes the
    // whole end point.
    target_->z = start_.z;
}

// Delay

void Delay::Step() {
    seconds_ -= StepTime();
    // The negated test also ends a delay whose time is NaN.
    if (!(seconds_ > 0)) done = true;
}

// Chord

void Chord::Add(Dostep* step) {
    // The chord takes ownership of the step; null is ignored.
    if (step) children_.emplace_back(step);
}

void Chord::Begin() {
    for (auto& child : children_)
        child->Begin();
}

// Finished children are dropped at once, so runOn is decided only by those that finish in the
// chord's last step. With children of 1 s and 2 s, the shorter one has no say. A chord without
// children is done at its first step.
void Chord::Step() {
    bool allRunOn = true;
    for (auto& child : children_) {
        child->Step();
        if (child->done) {
            if (!child->runOn) allRunOn = false;
            child.reset();
        }
    }
    children_.erase(std::remove(children_.begin(), children_.end(), nullptr), children_.end());
    if (children_.empty()) {
        done = true;
        runOn = allRunOn;
    }
}

// BezierCurve

BezierCurve::BezierCurve(float* target, float end, float duration, float x1, float y1, float x2,
                         float y2)
    : target_(target), end_(end), duration_(duration) {
    // Samples a cubic curve from (0,0) to (1,1) at u = 0, 0.1 ... 1 by repeated interpolation,
    // giving 11 points. With control points (0,0) and (1,1), u = 0.5 gives d = (0.25,0.25), e =
    // (0.75,0.75) and the sample (0.5,0.5).
    const Point p0{0, 0, 0}, p1{x1, y1, 0}, p2{x2, y2, 0}, p3{1, 1, 0};
    table_.push_back(p0);
    for (int i = 1; i <= 9; ++i) {
        float u = static_cast<float>(i) / 10;
        Point a = Lerp(p0, p1, u), b = Lerp(p1, p2, u), c = Lerp(p2, p3, u);
        Point d = Lerp(a, b, u), e = Lerp(b, c, u);
        table_.push_back(Lerp(d, e, u));
    }
    table_.push_back(p3);
}

void BezierCurve::Begin() {
    if (target_) start_ = *target_;
}

void BezierCurve::Step() {
    if (!target_) {
        done = true;
        return;
    }
    if (TimeIsUp(*this, target_, end_, elapsed_, duration_)) return;
    float v = elapsed_ / duration_;
    // Drops samples that time has passed, so the first two enclose v. This uses up the table, so a
    // curve object can run only once. Two points always stay for the interpolation below.
    while (table_.size() > 2 && v > table_[1].x)
        table_.pop_front();
    const Point& a = table_[0];
    const Point& b = table_[1];
    float span = b.x - a.x;
    // Control points may make two samples share an x; take the later y there.
    float y = span != 0 ? a.y + (b.y - a.y) * (v - a.x) / span : b.y;
    *target_ = start_ + y * (end_ - start_);
}

// Sequence

Sequence::Sequence(const Object* owner) {
    // The owner's values are copied here, so a later change to its pause level does not reach the
    // sequence through this constructor.
    if (!owner) return;
    ownerPauseLevel = owner->pauseLevel;
    ownerId = owner->id;
    ownerName = owner->name;
}

void Sequence::AddStep(Dostep* step) {
    if (!step) return;
    steps_.emplace_back(step);
    beginPending_ = true;
}

// When a step finishes, the next one begins in the same call but is stepped there only if its
// runOn is set; otherwise its first Step waits for the next Run.
void Sequence::Run() {
    if (beginPending_ && !steps_.empty()) {
        beginPending_ = false;
        steps_.front()->Begin();
    }
    while (!steps_.empty()) {
        steps_.front()->Step();
        if (!steps_.front()->done) return;
        steps_.pop_front();
        if (steps_.empty()) return;
        steps_.front()->Begin();
        if (!steps_.front()->runOn) return;
    }
}

// DostepSequencer

int DostepSequencer::Add(Sequence* sequence) {
    if (!sequence) return 0;
    // Counted up before use, which leaves 0 free to mean no sequence in Remove and Contains.
    sequence->id = ++lastId;
    sequences_.emplace_back(sequence);
    return sequence->id;
}

void DostepSequencer::Remove(int id) {
    if (id == 0) return;
    for (auto& sequence : sequences_) {
        if (sequence && sequence->id == id) {
            sequence.reset();  // the slot is dropped at the end of this or the next update
            break;
        }
    }
    // During an update the slot is only emptied, since erasing it would shift the indices Update
    // is walking.
    if (!updating_) Compact();
}

void DostepSequencer::Update() {
    updating_ = true;
    size_t count = sequences_.size();  // sequences added now first run at the next update
    // Walked by index because a running step may add sequences and so move the container's
    // storage.
    for (size_t i = 0; i < count; ++i) {
        Sequence* sequence = sequences_[i].get();
        // With the current pause level at 2, sequences of owners at level 1 are held and those at
        // 2 or above run.
        if (!sequence || sequence->ownerPauseLevel < CurrentPauseLevel()) continue;
        sequence->Run();
        if (sequence->Empty()) sequences_[i].reset();
    }
    updating_ = false;
    Compact();
}

// Erases the slots at once, unlike Remove, so it must not be called from a step that Update is
// running.
void DostepSequencer::Clear() {
    sequences_.clear();
}

void DostepSequencer::Compact() {
    sequences_.erase(std::remove(sequences_.begin(), sequences_.end(), nullptr), sequences_.end());
}

bool DostepSequencer::Contains(int id) const {
    // Emptied slots can still be present during an update, hence the null check here and in Count.
    return id != 0 && std::any_of(sequences_.begin(), sequences_.end(),
                                  [id](const auto& s) { return s && s->id == id; });
}

size_t DostepSequencer::Count() const {
    return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                             [](const auto& s) { return s != nullptr; }));
}

DostepSequencer::~DostepSequencer() {
    // Destroying a sequencer other than the global one leaves gSequencer alone.
    if (gSequencer == this) gSequencer = nullptr;
}

}  // namespace Orvane
