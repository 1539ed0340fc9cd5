/*
 * Steps the room "finale" and checks the companions' flights and what happens when the hero leaves
 * the room. SetUp enters the room, starts recording two message types sent there and runs the step
 * that starts the first flights, so the tests begin with those flights under way. Later flights
 * are asked for with a broadcast RoomAdvance, and arrivals are counted from the recorded
 * CompanionArrived messages. Messages are queued, so a test has to run a step or call Dispatch
 * before it looks at their effect.
 */
#include <gtest/gtest.h>

#include "CompanionFixture.h"
#include "gameplay/FCompanion.h"
#include "world/RoomManager.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class FinaleTest : public CompanionsTest {
public:
    // Capturing begins before Enter so that complaints made while loading and in the first step
    // both land in startErr. Listen comes before that step, so messages sent during it are
    // recorded too.
    void SetUp() override {
        ::testing::internal::CaptureStderr();
        Enter("finale");
        Listen("heroReturn", {MessageType::CompanionArrived, MessageType::RoomAdvance});
        Steps(1);  // the flights start
        startErr = ::testing::internal::GetCapturedStderr();
    }
    FCompanion& Flyer(const std::string& name = "fcomp") {
        return *Get<FCompanion>(name, "FCompanion");
    }
    size_t Arrivals() const { return Of(MessageType::CompanionArrived).size(); }

    std::string startErr;
};

TEST_F(FinaleTest, AFlightOf250AtSpeed100Takes2point5SecondsAndArrivesOnce) {
    EXPECT_FLOAT_EQ(Flyer().timeLeft, 2.5f);
    Steps(1);
    EXPECT_LT(X("fcomp"), 10) << "the first flight animates from the origin";
    int arrivedAt = 0;
    // 2.5 s at 60 steps a second is 150 steps. The count starts at 2 because the step above was
    // the first, and one spare step is allowed for rounding.
    for (int step = 2; step <= 200 && arrivedAt == 0; ++step) {
        Steps(1);
        if (Arrivals() > 0) arrivedAt = step;
    }
    EXPECT_GE(arrivedAt, 150);
    EXPECT_LE(arrivedAt, 151);
    EXPECT_FLOAT_EQ(X("fcomp"), 250);
    EXPECT_FLOAT_EQ(Y("fcomp"), 300);
    EXPECT_TRUE(Of(MessageType::CompanionArrived)[0].broadcast);
    Steps(120);
    EXPECT_EQ(Arrivals(), 1u);
}

TEST_F(FinaleTest, ARoomAdvanceFliesAgainFromWhereTheLastFlightEnded) {
    Steps(160);
    ASSERT_EQ(Arrivals(), 1u);
    Place("fcomp", 250, 100);  // 200 from the path's first point
    Broadcast(MessageType::RoomAdvance);
    Steps(2);
    // The time comes from where the object stands: 200 at speed 100 is 2 s. The motion does not,
    // because one step later Y is already about 300 and not near 100.
    EXPECT_FLOAT_EQ(Flyer().timeLeft, 2);
    Steps(1);
    EXPECT_NEAR(Y("fcomp"), 300, 0.01f) << "the flight point stays at the last flight's end";
}

TEST_F(FinaleTest, AtTheFirstPointAlreadyNothingMovesAndNothingArrives) {
    Steps(160);
    ASSERT_EQ(Arrivals(), 1u);
    Broadcast(MessageType::RoomAdvance);
    Steps(2);
    // Distance 0 gives time 0, so no flight is started and the arrival count stays at one.
    EXPECT_FLOAT_EQ(Flyer().timeLeft, 0);
    Steps(30);
    EXPECT_EQ(Arrivals(), 1u);
}

TEST_F(FinaleTest, AnAdvanceDuringAFlightStartsASecondOneOnTheSamePoint) {
    Steps(60);
    const size_t running = engine->sequencer.Count();
    Broadcast(MessageType::RoomAdvance);
    Steps(2);
    EXPECT_EQ(engine->sequencer.Count(), running + 1) << "the first flight is not stopped";
    for (int i = 0; i < 200 && Arrivals() == 0; ++i)
        Steps(1);
    EXPECT_EQ(Arrivals(), 1u);
    EXPECT_FLOAT_EQ(X("fcomp"), 250);
    EXPECT_FLOAT_EQ(Y("fcomp"), 300);
}

TEST_F(FinaleTest, NoSpeedOrNoPathIsALineAndNoFlight) {
    // The count of exactly 1 also catches a complaint repeated within the captured steps.
    EXPECT_EQ(Count(startErr, "FCompanion: object \"stillComp\": linearSpeed must be above 0"), 1)
        << startErr;
    EXPECT_EQ(Count(startErr, "FCompanion: object \"lostComp\": pathName \"noSuchPath\""), 1);
    EXPECT_EQ(Count(startErr, "FCompanion: object \"emptyComp\": pathName \"emptyPath\""), 1);
    Steps(60);
    for (const char* name : {"stillComp", "lostComp", "emptyComp"}) {
        EXPECT_FLOAT_EQ(Flyer(name).timeLeft, 0) << name;
        EXPECT_FLOAT_EQ(X(name), 0) << name;
    }
}

TEST_F(FinaleTest, ARemovedCompanionTakesItsFlightsWithIt) {
    Broadcast(MessageType::RoomAdvance);  // a second flight beside the first
    Steps(2);
    engine->objectManager.DeleteObject(Find("fcomp"));
    // 200 steps outlast the 150 of a whole flight, so both flights would have come to their end.
    Steps(200);  // a flight left behind would write into the freed component
    EXPECT_FALSE(Exists("fcomp"));
}

TEST_F(FinaleTest, AnInactiveHeroIgnoresLeavingTheRoom) {
    Tell("heroReturn", MessageType::LeftRoomBounds);
    Steps(1);
    EXPECT_TRUE(Of(MessageType::RoomAdvance).empty());
    EXPECT_EQ(engine->roomManager.CurrentRoomName(), "finale");
}

TEST_F(FinaleTest, AnActiveHeroAdvancesOnEveryExit) {
    Get<FinalePlayer>("heroReturn", "FinalePlayer")->active = true;
    Tell("heroReturn", MessageType::LeftRoomBounds);
    Tell("heroReturn", MessageType::LeftRoomBounds);
    // Tell only queues the message, so nothing is pending until Dispatch runs the hero's handler.
    // Two exits then give two advances; they are not merged into one.
    EXPECT_EQ(engine->roomManager.pendingAdvances, 0);
    engine->messageManager.Dispatch();
    EXPECT_EQ(engine->roomManager.pendingAdvances, 2);
    const auto advances = Of(MessageType::RoomAdvance);
    ASSERT_EQ(advances.size(), 2u);
    EXPECT_TRUE(advances[0].broadcast);
    EXPECT_EQ(advances[0].text, "");
}

TEST_F(FinaleTest, TheHeroLeavingTheRoomForRealMovesToTheNextRoom) {
    Get<FinalePlayer>("heroReturn", "FinalePlayer")->active = true;
    // No message is sent by hand here: the place far out has to raise LeftRoomBounds itself. The
    // loop stops at the first change of room, within 10 steps.
    Place("heroReturn", 2500, 500);
    for (int i = 0; i < 10 && engine->roomManager.CurrentRoomName() == "finale"; ++i)
        Steps(1);
    EXPECT_EQ(engine->roomManager.CurrentRoomName(), "flower");
}

}  // namespace
}  // namespace gameplay_test
