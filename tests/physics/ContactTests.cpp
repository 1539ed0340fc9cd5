// Overlap rules and the contact messages of the physics step.

#include <gtest/gtest.h>

#include "PhysicsWorld.h"
#include "physics/Overlap.h"

using namespace Orvane;
using physics_test::PhysicsWorld;

namespace {

// The message types as plain ints, so that a whole delivery can be compared with a list such as
// {kBegin, kStay, kEnd}.
constexpr int kBegin = 0, kStay = 1, kEnd = 2;

BodyShape Point(float x, float y) {
    return {kShapePoint, x, y, 0, 0, 0};
}
// For a box and a tilemap x and y are the top left corner, while for a circle they are the centre.
BodyShape Box(float l, float t, float w, float h) {
    return {kShapeBox, l, t, w, h, 0};
}
// Takes the radius and fills width and height with the diameter, so Circle(0, 0, 5) has w = h = 10
// and r = 5.
BodyShape Circle(float x, float y, float r) {
    return {kShapeCircle, x, y, 2 * r, 2 * r, r};
}
BodyShape Tilemap(float l, float t, float w, float h) {
    return {kShapeTilemap, l, t, w, h, 0};
}

// One row holds a single answer for both orders of the pair. The text in `what` is printed when a
// row fails, so keep it distinct.
struct OverlapCase {
    const char* what;
    BodyShape a, b;
    bool touching;
};

// Touching at the exact limit depends on the kinds: two boxes that share an edge are apart, but a
// point on a box edge and circles at exactly the sum of their radii touch. The far corner rows
// measure from (13, 13) to the corner (10, 10), which is about 4.24, so radius 4.5 reaches it and
// radius 4 does not.
const OverlapCase kOverlapCases[] = {
    {"points at the same spot", Point(5, 5), Point(5, 5), false},
    {"point inside box", Point(5, 5), Box(0, 0, 10, 10), true},
    {"point on box edge", Point(10, 5), Box(0, 0, 10, 10), true},
    {"point on box corner", Point(0, 0), Box(0, 0, 10, 10), true},
    {"point just outside box", Point(10.01f, 5), Box(0, 0, 10, 10), false},
    {"boxes overlapping", Box(0, 0, 10, 10), Box(5, 5, 10, 10), true},
    {"boxes sharing an edge", Box(0, 0, 10, 10), Box(10, 0, 10, 10), false},
    {"boxes sharing a corner", Box(0, 0, 10, 10), Box(10, 10, 10, 10), false},
    {"box inside box", Box(0, 0, 10, 10), Box(2, 2, 2, 2), true},
    {"boxes apart on y only", Box(0, 0, 10, 10), Box(5, 11, 10, 10), false},
    {"circles exactly touching", Circle(0, 0, 10), Circle(20, 0, 10), true},
    {"circles apart", Circle(0, 0, 10), Circle(20.1f, 0, 10), false},
    {"point on circle rim", Point(3, 4), Circle(0, 0, 5), true},
    {"point outside circle", Point(3, 4.1f), Circle(0, 0, 5), false},
    {"circle centre in box", Circle(5, 5, 1), Box(0, 0, 10, 10), true},
    {"circle reaching box side", Circle(14, 5, 4), Box(0, 0, 10, 10), true},
    {"circle short of box side", Circle(14.5f, 5, 4), Box(0, 0, 10, 10), false},
    {"circle near the far corner", Circle(13, 13, 4.5f), Box(0, 0, 10, 10), true},
    {"circle off the far corner", Circle(13, 13, 4), Box(0, 0, 10, 10), false},
    {"tilemap over a point", Tilemap(0, 0, 10, 10), Point(5, 5), false},
    {"tilemap over a box", Tilemap(0, 0, 10, 10), Box(0, 0, 10, 10), false},
    {"tilemap over a circle", Tilemap(0, 0, 10, 10), Circle(5, 5, 5), false},
};

TEST(Overlap, TableOfShapePairsHoldsBothWays) {
    for (const OverlapCase& c : kOverlapCases) {
        EXPECT_EQ(ShapesTouch(c.a, c.b), c.touching) << c.what;
        // The table lists each pair in one order only, so the swapped call covers the other order
        // of the two kinds.
        EXPECT_EQ(ShapesTouch(c.b, c.a), c.touching) << c.what << " (swapped)";
    }
}

TEST(Overlap, ShapeNumberOutOfRangeNeverTouches) {
    BodyShape odd = Box(0, 0, 10, 10);
    // The place and size stay those of the box it is tested against, so only the shape number can
    // make the answer false.
    odd.shape = 7;
    EXPECT_FALSE(ShapesTouch(odd, Box(0, 0, 10, 10)));
    EXPECT_FALSE(ShapesTouch(Point(5, 5), odd));
}

TEST(Overlap, BoxSitsAtImageTopLeftPlusBodyOffset) {
    PhysicsWorld w;
    Object& o = w.Add(R"(<o><c type="Spacial"><p k="position"><p k="x">100</p><p k="y">50</p></p>
        <p k="offset"><p k="x">8</p><p k="y">4</p></p></c>
        <c type="Physical"><p k="type">box</p><p k="size"><p k="x">16</p><p k="y">8</p></p>
        <p k="offset"><p k="x">1</p><p k="y">2</p></p></c></o>)");
    const BodyShape s = ShapeOf(PhysicsWorld::Body(o));
    // The Spacial's offset is subtracted and the body's own is added: 100 - 8 + 1 = 93 and 50 - 4
    // + 2 = 48.
    EXPECT_FLOAT_EQ(s.x, 100 - 8 + 1);
    EXPECT_FLOAT_EQ(s.y, 50 - 4 + 2);
    EXPECT_FLOAT_EQ(s.w, 16);
    EXPECT_FLOAT_EQ(s.h, 8);
}

TEST(Overlap, CircleAndPointSitAtPositionPlusBodyOffset) {
    PhysicsWorld w;
    Object& o = w.Add(R"(<o><c type="Spacial"><p k="position"><p k="x">100</p><p k="y">50</p></p>
        <p k="offset"><p k="x">8</p><p k="y">4</p></p></c>
        <c type="Physical"><p k="type">circle</p><p k="size"><p k="x">20</p></p>
        <p k="offset"><p k="x">1</p><p k="y">2</p></p></c></o>)");
    const BodyShape s = ShapeOf(PhysicsWorld::Body(o));
    // Unlike for a box, the Spacial's offset of 8 and 4 plays no part: 100 + 1 = 101 and 50 + 2 =
    // 52. The radius is half the width, so 20 gives 10.
    EXPECT_FLOAT_EQ(s.x, 101);
    EXPECT_FLOAT_EQ(s.y, 52);
    EXPECT_FLOAT_EQ(s.r, 10);
}

// Keeps the order of delivery, so one comparison checks the count, the kinds and the sequence of
// messages.
std::vector<int> Types(const std::vector<physics_test::Received>& got) {
    std::vector<int> types;
    for (const auto& m : got)
        types.push_back(m.type);
    return types;
}

// A player (layer 1, hears 2) moving right through a goal (layer 2, hears 1).
class ContactSteps : public ::testing::Test {
protected:
    // Must stay above the two references, because members are initialised in the order of
    // declaration and AddBody needs a built world.
    PhysicsWorld w;
    // The last two arguments are layer numbers, not masks: layer 0 becomes bit 1, and hearing
    // layer 1 becomes mask 2.
    Object& player = w.AddBody("player", "box", 0, 0, 10, 10, 0, 1);
    Object& goal = w.AddBody("goal-room-1", "box", 30, 0, 10, 10, 1, 0);

    // Sets both copies of the position, so the jump holds whichever one is read. The goal spans 30
    // to 40 and the player is 10 wide: x = 25 overlaps by 5, while 50 and 60 lie beyond the goal.
    void MovePlayerTo(float x) {
        PhysicsWorld::Place(player).working.x = x;
        PhysicsWorld::Place(player).committed.x = x;
    }
};

TEST_F(ContactSteps, MutualMasksTellBothBodiesInTheSameStep) {
    // A step with the bodies 20 apart shows that nothing is posted without contact, so the begin
    // below must come from the move.
    w.Step();
    EXPECT_TRUE(PhysicsWorld::Got(player).empty());
    EXPECT_TRUE(PhysicsWorld::Got(goal).empty());

    MovePlayerTo(25);
    w.Step();
    // These have to be ASSERTs, since the [0] below would read past the end of an empty list.
    ASSERT_EQ(PhysicsWorld::Got(player).size(), 1u);
    ASSERT_EQ(PhysicsWorld::Got(goal).size(), 1u);
    const auto& toPlayer = PhysicsWorld::Got(player)[0];
    const auto& toGoal = PhysicsWorld::Got(goal)[0];
    EXPECT_EQ(toPlayer.type, kBegin);
    EXPECT_EQ(toPlayer.text, "goal-room-1");
    EXPECT_EQ(toPlayer.senderId, goal.id);
    EXPECT_EQ(toPlayer.senderComponent, "Physical");
    EXPECT_EQ(toGoal.type, kBegin);
    EXPECT_EQ(toGoal.text, "player");
    EXPECT_EQ(toGoal.senderId, player.id);
}

TEST_F(ContactSteps, BeginThenStayEachStepThenOneEnd) {
    MovePlayerTo(25);
    w.Step();
    w.Step();
    w.Step();
    MovePlayerTo(50);
    w.Step();
    w.Step();
    // The five steps give begin, stay, stay, end and then silence, as the last step finds them
    // still apart.
    EXPECT_EQ(Types(PhysicsWorld::Got(player)), (std::vector<int>{kBegin, kStay, kStay, kEnd}));
    EXPECT_EQ(Types(PhysicsWorld::Got(goal)), (std::vector<int>{kBegin, kStay, kStay, kEnd}));
    // The end also drops the stored contact; if it stayed, the next step would have something to
    // end again.
    EXPECT_TRUE(PhysicsWorld::Body(player).contacts.empty());
}

TEST_F(ContactSteps, EveryMessageComesFromTheOtherBodyWithItsName) {
    MovePlayerTo(25);
    w.Step();
    w.Step();
    MovePlayerTo(50);
    w.Step();
    const struct {
        Object& told;
        Object& other;
    } sides[] = {{player, goal}, {goal, player}};
    // Runs the same checks from both sides, so a message that named its receiver instead of the
    // other body would fail for either one.
    for (const auto& side : sides) {
        const auto& got = PhysicsWorld::Got(side.told);
        ASSERT_EQ(Types(got), (std::vector<int>{kBegin, kStay, kEnd})) << side.told.name;
        for (const auto& m : got) {
            EXPECT_EQ(m.senderId, side.other.id) << side.told.name << " type " << m.type;
            EXPECT_EQ(m.senderComponent, "Physical") << side.told.name << " type " << m.type;
            EXPECT_EQ(m.text, side.other.name) << side.told.name << " type " << m.type;
        }
    }
}

// The first body in the live list against the second, for each way the masks can match.
TEST(ContactMasks, OnlyABodyWhoseMaskHoldsTheOthersLayerIsTold) {
    const struct {
        bool firstHears, secondHears;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        PhysicsWorld w;
        // Layer 5 holds neither body, so the mask is not empty but still matches nothing. The
        // first body is on layer 0 and the second on layer 1.
        Object& first = w.AddBody("first", "box", 0, 0, 10, 10, 0, c.firstHears ? 1 : 5);
        Object& second = w.AddBody("second", "circle", 5, 5, 10, 10, 1, c.secondHears ? 0 : 5);
        w.Step();
        const auto& toFirst = PhysicsWorld::Got(first);
        const auto& toSecond = PhysicsWorld::Got(second);
        EXPECT_EQ(toFirst.size(), c.firstHears ? 1u : 0u) << c.firstHears << c.secondHears;
        EXPECT_EQ(toSecond.size(), c.secondHears ? 1u : 0u) << c.firstHears << c.secondHears;
        // In the cases where a body hears nothing its list is empty, so the text is read only
        // behind this check.
        if (!toFirst.empty()) {
            EXPECT_EQ(toFirst[0].text, "second");
        }
        if (!toSecond.empty()) {
            EXPECT_EQ(toSecond[0].text, "first");
        }
        // Each body stores only the contacts it is told about: with {true, false} the first holds
        // one and the second none.
        EXPECT_EQ(PhysicsWorld::Body(first).contacts.size(), c.firstHears ? 1u : 0u);
        EXPECT_EQ(PhysicsWorld::Body(second).contacts.size(), c.secondHears ? 1u : 0u);
    }
}

TEST_F(ContactSteps, BodyThatHearsNothingIsToldNothingButIsReported) {
    // Only the goal's mask is cleared. Its layer stays, so the player still hears it.
    PhysicsWorld::Body(goal).collides = 0;
    MovePlayerTo(25);
    w.Step();
    EXPECT_EQ(Types(PhysicsWorld::Got(player)), (std::vector<int>{kBegin}));
    EXPECT_TRUE(PhysicsWorld::Got(goal).empty());
    EXPECT_TRUE(PhysicsWorld::Body(goal).contacts.empty());
}

TEST_F(ContactSteps, BodiesOnUnheardLayersAreNeverTested) {
    // The masks keep their old values, so the player listens for bit 2 and the goal for bit 1. The
    // new layers match neither, although the boxes overlap at 25.
    PhysicsWorld::Body(goal).layer = 1u << 5;
    PhysicsWorld::Body(player).layer = 1u << 6;
    MovePlayerTo(25);
    w.Step();
    EXPECT_TRUE(PhysicsWorld::Got(player).empty());
    EXPECT_TRUE(PhysicsWorld::Got(goal).empty());
}

TEST_F(ContactSteps, TwoPointsAreSkippedEvenWhenTheyListen) {
    // The player's box also covers (5, 5), but no mask links it with layer 3, so the two points
    // are the only pair that could post here.
    Object& a = w.AddBody("a", "point", 5, 5, 0, 0, 3, 3);
    Object& b = w.AddBody("b", "point", 5, 5, 0, 0, 3, 3);
    w.Step();
    EXPECT_TRUE(PhysicsWorld::Got(a).empty());
    EXPECT_TRUE(PhysicsWorld::Got(b).empty());
}

TEST_F(ContactSteps, TimeScaleZeroFreezesMotionButKeepsPostingStays) {
    MovePlayerTo(25);
    // At 1/60 of a second this would move the player by 10 a step, so any motion would show in the
    // check below.
    PhysicsWorld::Body(player).velocityX = 600;
    w.clock.timeScale = 0;
    w.Step();
    w.Step();
    EXPECT_FLOAT_EQ(PhysicsWorld::Place(player).working.x, 25);
    EXPECT_EQ(Types(PhysicsWorld::Got(player)), (std::vector<int>{kBegin, kStay}));
}

TEST_F(ContactSteps, PausedObjectNeitherSendsNorReceivesAndKeepsItsContacts) {
    MovePlayerTo(25);
    w.Step();  // begin on both sides
    w.engine.pauseLevel = 1;
    goal.pauseLevel = 1;  // the goal keeps running, the player is held
    w.Step();
    w.Step();
    // The goal still runs but hears neither a stay nor an end: a pair with a held body is passed
    // over, not taken as apart.
    EXPECT_EQ(Types(PhysicsWorld::Got(player)), (std::vector<int>{kBegin}));
    EXPECT_EQ(Types(PhysicsWorld::Got(goal)), (std::vector<int>{kBegin}));

    // Back while still overlapping: stays, not a fresh begin.
    w.engine.pauseLevel = 0;
    w.Step();
    EXPECT_EQ(Types(PhysicsWorld::Got(player)), (std::vector<int>{kBegin, kStay}));
    EXPECT_EQ(Types(PhysicsWorld::Got(goal)), (std::vector<int>{kBegin, kStay}));
}

TEST_F(ContactSteps, PausedBodyThatComesBackApartEnds) {
    MovePlayerTo(25);
    w.Step();
    w.engine.pauseLevel = 1;
    goal.pauseLevel = 1;
    w.Step();
    // Moved while held, so the first step with both running finds them apart and ends the contact
    // that was kept through the pause.
    MovePlayerTo(60);
    w.engine.pauseLevel = 0;
    w.Step();
    EXPECT_EQ(Types(PhysicsWorld::Got(goal)), (std::vector<int>{kBegin, kEnd}));
}

TEST_F(ContactSteps, RemovedBodyLeavesContactSetsAtOnceWithoutAMessage) {
    MovePlayerTo(25);
    w.Step();
    // Proves that there was a contact, so the empty set below is the work of Remove.
    ASSERT_EQ(PhysicsWorld::Body(goal).contacts.size(), 1u);
    w.Remove(player);
    // Checked before the next step, because the entry has to go with the removal itself and not
    // wait for a step to clear it.
    EXPECT_TRUE(PhysicsWorld::Body(goal).contacts.empty());
    w.Step();
    EXPECT_EQ(Types(PhysicsWorld::Got(goal)), (std::vector<int>{kBegin}));
}

TEST_F(ContactSteps, NewBodyInTheSameSpotGetsItsOwnBegin) {
    MovePlayerTo(25);
    w.Step();
    // After this `player` refers to a destroyed object, so neither it nor MovePlayerTo may be
    // used; the new body gets its own reference.
    w.Remove(player);
    // Likely to reuse the freed memory; it must still be a stranger to the goal.
    Object& again = w.AddBody("player", "box", 25, 0, 10, 10, 0, 1);
    w.Step();
    // The second entry is a begin and not a stay, so the contact with the removed body was not
    // carried over to the new one.
    EXPECT_EQ(Types(PhysicsWorld::Got(goal)), (std::vector<int>{kBegin, kBegin}));
    EXPECT_EQ(Types(PhysicsWorld::Got(again)), (std::vector<int>{kBegin}));
}

TEST_F(ContactSteps, NewBodyApartFromTheGoalHearsNoEndOfAnOldContact) {
    MovePlayerTo(25);
    w.Step();
    w.Remove(player);
    // Has the name and layers of the removed body but lies clear of the goal. A leftover entry
    // matched to it would show up as an end.
    Object& again = w.AddBody("player", "box", 100, 0, 10, 10, 0, 1);
    w.Step();
    EXPECT_EQ(Types(PhysicsWorld::Got(goal)), (std::vector<int>{kBegin}));
    EXPECT_TRUE(PhysicsWorld::Got(again).empty());
}

TEST(ContactCircles, CirclesOfWidthTwentyTouchAtTwentyApart) {
    PhysicsWorld w;
    // Width 20 means radius 10, so the centres lie exactly 10 + 10 = 20 apart, which still counts
    // as touching.
    Object& a = w.AddBody("a", "circle", 0, 0, 20, 20, 0, 0);
    Object& b = w.AddBody("b", "circle", 20, 0, 20, 20, 0, 0);
    w.Step();
    EXPECT_EQ(Types(PhysicsWorld::Got(a)), (std::vector<int>{kBegin}));
    EXPECT_EQ(Types(PhysicsWorld::Got(b)), (std::vector<int>{kBegin}));
}

TEST(ContactMissingSpacial, BodyWithoutSpacialStaysOutOfTheStep) {
    PhysicsWorld w;
    Object& lost = w.AddFile("fixtures/BodyWithoutSpacial.xml");
    Object& other = w.AddBody("other", "box", 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(PhysicsWorld::Body(lost).spacial, nullptr);
    w.Step();
    EXPECT_FLOAT_EQ(PhysicsWorld::Place(lost).working.y, 0);
    EXPECT_TRUE(PhysicsWorld::Got(lost).empty());
    EXPECT_TRUE(PhysicsWorld::Got(other).empty());
    // Switched on so that the empty queue is due to the missing Spacial and not to the debug
    // switch.
    w.graphics.debugDraw = true;
    PhysicsWorld::Body(lost).Draw();
    EXPECT_TRUE(w.graphics.queue.empty());
}

}  // namespace
