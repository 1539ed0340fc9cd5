/*
 * Runs one physics step in three stages: gather the live bodies and apply their forces, move them
 * and take a snapshot of their masks and shapes, then test pairs and post contact messages. The
 * stages share scratch arrays in which index i stands for the same body throughout, so they must
 * run in this order. The broad phase lists candidate pairs by sweeping along x and adds the pairs
 * already in contact; every candidate then goes through the same exact test as in the pairwise
 * loop. Contacts last from step to step in the bodies' own sets.
 */
#include "physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "physics/Physical.h"

namespace Orvane {

Physics* gPhysics = nullptr;

namespace {

Physical* BodyOf(const Object& object) {
    return object.GetComponentAs<Physical>("Physical");
}

void ApplyForces(Physical& body, float h) {
    for (const auto& f : body.forces) {
        if (!f->enabled) continue;
        if (f->ignoresMass) {
            body.velocityX += h * f->x;
            body.velocityY += h * f->y;
        } else if (body.mass != 0) {  // a massless body can't take a force that divides by it
            // A force of 20 on mass 4 with h 0.01 adds 0.05 to the velocity.
            body.velocityX += h * f->x / body.mass;
            body.velocityY += h * f->y / body.mass;
        }
    }
}

}  // namespace

void Physics::Update() {
    if (!gObjectManager || gObjectManager->live.empty()) return;
    const FrameClock clock = gFrameClock ? *gFrameClock : FrameClock{};
    // A time scale of 0.5 with dt 0.02 gives 0.01. At scale 0 the bodies stand still, but their
    // contacts are still tested and reported.
    const float h = clock.timeScale * clock.dt;
    GatherBodies(gEngine ? gEngine->pauseLevel : 0, h);
    MoveBodies(h);
    TestPairs();
}

void Physics::GatherBodies(int pauseLevel, float h) {
    bodies_.clear();
    for (const auto& object : gObjectManager->live) {
        // At engine level 1 an object of level 0 is left out and one of level 1 goes on. A body
        // left out neither moves nor gets messages, and its contacts stay as they are.
        if (object->pauseLevel < pauseLevel) continue;
        Physical* body = BodyOf(*object);
        // A body without a Spacial has nowhere to be; it was reported when it was reset.
        if (!body || !body->spacial) continue;
        ApplyForces(*body, h);
        bodies_.push_back(body);
    }
}

void Physics::MoveBodies(float h) {
    layers_.clear();
    collides_.clear();
    shapes_.clear();
    for (Physical* body : bodies_) {
        Spacial& s = *body->spacial;
        // Velocity was updated first: semi-implicit Euler.
        s.working.x += h * body->velocityX;
        s.working.y += h * body->velocityY;
        s.committed.x = s.working.x;
        s.committed.y = s.working.y;
        layers_.push_back(body->layer);
        collides_.push_back(body->collides);
        // ShapeOf reads the working transform, so this has to follow the move; otherwise the
        // contacts would lag a step behind.
        shapes_.push_back(ShapeOf(*body));
    }
}

void Physics::TestPairs() {
    if (!broadPhase) {
        TestEveryPair();
        return;
    }
    CollectCandidates();
    // In the order of the pairwise loop, so that messages come in the same order.
    for (uint64_t pair : pairs_)
        TestPair(static_cast<size_t>(pair >> 32), static_cast<size_t>(pair & 0xFFFFFFFFu));
}

void Physics::TestEveryPair() {
    const size_t n = bodies_.size();
    // Written as i + 1 < n because n is unsigned: with no bodies, n - 1 would wrap to a huge
    // number.
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j)
            TestPair(i, j);
    }
}

void Physics::TestPair(size_t i, size_t j) {
    // Each direction counts by itself. If i has layer 1 and collides 2, and j has layer 2 and
    // collides 0, only i is told.
    const bool toldA = (collides_[i] & layers_[j]) != 0;
    const bool toldB = (layers_[i] & collides_[j]) != 0;
    if (!toldA && !toldB) return;
    const BodyShape& a = shapes_[i];
    const BodyShape& b = shapes_[j];
    if (a.shape == kShapePoint && b.shape == kShapePoint) return;
    const bool touching = ShapesTouch(a, b);
    if (toldA) ReportContact(*bodies_[i], *bodies_[j], touching);
    if (toldB) ReportContact(*bodies_[j], *bodies_[i], touching);
}

namespace {

bool CanTouch(int shape) {
    return shape == kShapePoint || shape == kShapeBox || shape == kShapeCircle;
}

// A little wider than the shape, so that rounding in the exact tests can't reach past it.
float Margin(float lo, float hi) {
    // For ends -100 and 100 this gives 200 * 1e-5 + 1e-4 = 0.0021.
    return (std::fabs(lo) + std::fabs(hi)) * 1e-5f + 1e-4f;
}

}  // namespace

void Physics::CollectCandidates() {
    const size_t n = bodies_.size();
    // Entries of shapes that can't touch are not filled in; their indices enter neither sweep_ nor
    // wild_, so the sweep doesn't read them.
    bounds_.resize(n);
    sweep_.clear();
    wild_.clear();
    pairs_.clear();
    for (size_t i = 0; i < n; ++i) {
        const BodyShape& s = shapes_[i];
        if (!CanTouch(s.shape)) continue;  // never touches; its ends come from its contacts
        Bounds& b = bounds_[i];
        if (s.shape == kShapeBox) {
            // Min and max keep the bounds in order even when a width or height is negative.
            b = {std::min(s.x, s.x + s.w), std::max(s.x, s.x + s.w), std::min(s.y, s.y + s.h),
                 std::max(s.y, s.y + s.h)};
        } else {
            const float r = s.shape == kShapeCircle ? std::fabs(s.r) : 0;
            b = {s.x - r, s.x + r, s.y - r, s.y + r};
        }
        const float mx = Margin(b.left, b.right), my = Margin(b.top, b.bottom);
        b = {b.left - mx, b.right + mx, b.top - my, b.bottom + my};
        const bool finite = std::isfinite(b.left) && std::isfinite(b.right) &&
                            std::isfinite(b.top) && std::isfinite(b.bottom);
        (finite ? sweep_ : wild_).push_back(static_cast<uint32_t>(i));
    }
    auto listens = [this](uint32_t a, uint32_t b) {
        // Must let through whatever TestPair would act on, so it repeats the same mask and point
        // checks.
        return ((collides_[a] & layers_[b]) | (layers_[a] & collides_[b])) != 0 &&
               !(shapes_[a].shape == kShapePoint && shapes_[b].shape == kShapePoint);
    };
    auto add = [this](uint32_t a, uint32_t b) {
        // The smaller index goes in the upper half, so (5, 2) and (2, 5) both become 2 << 32 | 5,
        // and sorting the numbers gives the order of the pairwise loop.
        pairs_.push_back(a < b ? uint64_t{a} << 32 | b : uint64_t{b} << 32 | a);
    };
    std::sort(sweep_.begin(), sweep_.end(),
              [this](uint32_t a, uint32_t b) { return bounds_[a].left < bounds_[b].left; });
    for (size_t k = 0; k < sweep_.size(); ++k) {
        const uint32_t a = sweep_[k];
        const Bounds& A = bounds_[a];
        // The left edges are sorted, so the first one past A.right ends the search. If A spans 0
        // to 10 and the next edges are 4, 9 and 12, the loop stops at 12.
        for (size_t m = k + 1; m < sweep_.size() && bounds_[sweep_[m]].left <= A.right; ++m) {
            const uint32_t b = sweep_[m];
            const Bounds& B = bounds_[b];
            if (B.top <= A.bottom && A.top <= B.bottom && listens(a, b)) add(a, b);
        }
    }
    // Shapes at no finite place can't be placed in the sweep: they meet everyone.
    for (uint32_t a : wild_) {
        for (uint32_t b = 0; b < n; ++b) {
            if (b != a && CanTouch(shapes_[b].shape) && listens(a, b)) add(a, b);
        }
    }
    AddContactPairs();
    std::sort(pairs_.begin(), pairs_.end());
    // A pair can be found by the sweep and again through its contacts, or from both sides. Tested
    // twice, it would post a ContactBegin and a ContactStay in one step.
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
}

void Physics::AddContactPairs() {
    // A pair apart now still owes the ending of a contact it had.
    const bool any = std::any_of(bodies_.begin(), bodies_.end(),
                                 [](const Physical* b) { return !b->contacts.empty(); });
    if (!any) return;
    bySerial_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i)
        bySerial_.push_back({bodies_[i]->Serial(), static_cast<uint32_t>(i)});
    std::sort(bySerial_.begin(), bySerial_.end());
    for (size_t i = 0; i < bodies_.size(); ++i) {
        for (uint64_t serial : bodies_[i]->contacts) {
            // Index 0 makes this the smallest possible entry for the serial, so the search lands
            // on the body's own entry if it has one.
            const auto at = std::lower_bound(bySerial_.begin(), bySerial_.end(),
                                             std::make_pair(serial, uint32_t{0}));
            // A serial that is not found belongs to a body outside this step, such as a paused
            // one; that contact is kept without a message.
            if (at == bySerial_.end() || at->first != serial || at->second == i) continue;
            const uint32_t a = static_cast<uint32_t>(i), b = at->second;
            pairs_.push_back(a < b ? uint64_t{a} << 32 | b : uint64_t{b} << 32 | a);
        }
    }
}

void Physics::ReportContact(Physical& told, Physical& other, bool touching) {
    MessageType type;
    if (touching) {
        // insert reports true only for a serial that was not in the set yet, which is what makes
        // this a new contact.
        type = told.contacts.insert(other.Serial()).second ? MessageType::ContactBegin
                                                           : MessageType::ContactStay;
    } else {
        const auto known = told.contacts.find(other.Serial());
        // Apart now and apart before: there is nothing to end.
        if (known == told.contacts.end()) return;
        told.contacts.erase(known);
        type = MessageType::ContactEnd;
    }
    if (gMessageManager) gMessageManager->Post(&other, type, other.owner->name, told.owner);
}

void Physics::Clear() {
    bodies_ = {};
    layers_ = {};
    collides_ = {};
    shapes_ = {};
    bounds_ = {};
    sweep_ = {};
    wild_ = {};
    bySerial_ = {};
    pairs_ = {};
}

void Physics::ForgetBody(uint64_t serial) {
    if (!gObjectManager) return;
    // Main thread, like every writer of the live list, so no lock is needed to read it.
    for (const auto& object : gObjectManager->live) {
        if (Physical* body = BodyOf(*object)) body->contacts.erase(serial);
    }
}

}  // namespace Orvane
