// The broad phase must change nothing but the cost: on random rooms it posts exactly the
// messages of the test of every pair, in the same order.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "PhysicsWorld.h"

using namespace Orvane;

namespace {

using Entry = std::tuple<int, int, int, std::string>;  // receiver, type, sender, text

// Writes every contact message, as delivered, into one list shared by all objects.
class Journal : public Component {
public:
    explicit Journal(std::vector<Entry>& out) : out_(out) {}
    std::string Name() const override { return "Journal"; }
    void HandleMessage(const Message& m) override {
        if (static_cast<int>(m.type) > static_cast<int>(MessageType::ContactEnd)) return;
        out_.emplace_back(owner->id, static_cast<int>(m.type), m.senderId, m.text);
    }

private:
    std::vector<Entry>& out_;
};

// Draws from mt19937 itself, so the room is the same for both runs.
class Dice {
public:
    explicit Dice(unsigned seed) : random_(seed) {}
    float Real(float lo, float hi) { return lo + (hi - lo) * (random_() % 100000) / 100000.0f; }
    int Int(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

private:
    std::mt19937 random_;
};

// Steps a random room and returns the messages of each step.
std::vector<std::vector<Entry>> StepRoom(unsigned seed, bool broadPhase, int bodies, int steps) {
    physics_test::PhysicsWorld world;
    world.physics.broadPhase = broadPhase;
    world.clock.dt = 1.0f / 60;
    std::vector<Entry> journal;
    Dice dice(seed);
    std::vector<Object*> objects;
    for (int i = 0; i < bodies; ++i) {
        auto object = std::make_unique<Object>();
        object->id = i + 1;
        object->name = "body" + std::to_string(i);
        auto* place = static_cast<Spacial*>(object->AddComponent(std::make_unique<Spacial>()));
        place->working.x = dice.Real(0, 600);
        place->working.y = dice.Real(0, 400);
        place->working.offsetX = dice.Int(4) == 0 ? dice.Real(-10, 10) : 0;
        auto* body = static_cast<Physical*>(object->AddComponent(std::make_unique<Physical>()));
        const int shape = dice.Int(20);
        body->shape = shape < 6    ? kShapePoint
                      : shape < 12 ? kShapeBox
                      : shape < 19 ? kShapeCircle
                                   : kShapeTilemap;
        body->width = dice.Real(dice.Int(10) == 0 ? -20 : 0, 60);
        body->height = dice.Real(dice.Int(10) == 0 ? -20 : 0, 60);
        body->offsetX = dice.Real(-5, 5);
        body->velocityX = dice.Real(-200, 200);
        body->velocityY = dice.Real(-200, 200);
        // Often exact sizes and places, so that shared edges and exact reaches occur.
        if (dice.Int(3) == 0) {
            place->working.x = std::round(place->working.x / 20) * 20;
            place->working.y = std::round(place->working.y / 20) * 20;
            body->width = body->height = 20;
            body->velocityX = body->velocityY = 0;
        }
        if (i == 7) place->working.x = NAN;
        if (i == 8) place->working.y = INFINITY;
        body->layer = 1u << dice.Int(3);
        body->collides = static_cast<uint32_t>(dice.Int(8));
        object->AddComponent(std::make_unique<Journal>(journal));
        objects.push_back(object.get());
        world.objects.AddLive(std::move(object));
    }
    std::vector<std::vector<Entry>> out;
    for (int step = 0; step < steps; ++step) {
        // Some bodies sit out some steps, and come back in contact or apart.
        for (int i = 0; i < bodies; i += 13)
            objects[i]->pauseLevel = (step / 5 + i) % 3 == 0 ? -1 : 0;
        journal.clear();
        world.Step();
        out.push_back(journal);
    }
    return out;
}

}  // namespace

TEST(BroadPhase, PostsTheMessagesOfEveryPairInTheirOrder) {
    for (unsigned seed : {3u, 17u, 101u}) {
        const auto pairwise = StepRoom(seed, false, 400, 40);
        const auto broad = StepRoom(seed, true, 400, 40);
        ASSERT_EQ(pairwise.size(), broad.size());
        size_t messages = 0;
        for (size_t step = 0; step < pairwise.size(); ++step) {
            ASSERT_EQ(pairwise[step], broad[step]) << "seed " << seed << ", step " << step;
            messages += pairwise[step].size();
        }
        EXPECT_GT(messages, 1000u) << "the room hardly touches: seed " << seed;
    }
}
