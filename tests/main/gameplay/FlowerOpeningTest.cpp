/*
 * Checks the flower head that sits on a bone of an animated skeleton, carries the player at an
 * offset and, on Activate, moves the player along a zigzag of rustle points. The head takes its
 * place from the bone's image, which changes only when the skeleton is drawn, so tests that need a
 * moved bone call Draw and then run a step. When the last point is reached the flower counts as
 * opened, and the player rides on at the new offset.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "CompanionFixture.h"
#include "core/VectorMath.h"
#include "core/XmlFile.h"
#include "gameplay/FlowerOpening.h"
#include "visuals/ImageAttachList.h"
#include "visuals/MultipartAnimation.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class FlowerOpeningTest : public CompanionsTest {
public:
    void SetUp() override {
        Enter("flower");
        Steps(1);
    }
    FlowerOpening& Flower() { return *Get<FlowerOpening>("flowerTop", "FlowerOpening"); }
    const ImageAttach& Bone() {
        return *Get<MultipartAnimation>("mpaTestObj", "MultipartAnimation")->images->Find("bone5");
    }
    // Opens the flower: the rustle is built in the step after the message arrives, from where
    // the player is then, which is returned.
    Orvane::Point Open() {
        Tell("flowerTop", MessageType::Activate);
        Steps(1);
        const Orvane::Point from = PlayerPoint();
        Steps(1);
        return from;
    }
    // The point relative to `from`, along the direction and across it.
    static void Split(const Orvane::Point& p, const Orvane::Point& from, float degrees,
                      float& along, float& across) {
        // The two directions are at right angles, so the projections take a point apart into its
        // progress along the line and its swing to the side. That makes the zigzag easy to check
        // at any angle.
        const Orvane::Point d1 = Orvane::DirectionFromDegrees(degrees);
        const Orvane::Point d2 = Orvane::DirectionFromDegrees(degrees + 90);
        const float x = p.x - from.x, y = p.y - from.y;
        along = x * d1.x + y * d1.y;
        across = x * d2.x + y * d2.y;
    }
    Orvane::Point PlayerPoint() {
        const Spacial& s = PlaceOf("player");
        return {s.working.x, s.working.y, s.working.z};
    }
};

TEST_F(FlowerOpeningTest, TheHeadSitsOnItsBoneAndThePlayerRidesAtItsOffset) {
    EXPECT_FLOAT_EQ(X("flowerTop"), 400) << "before any draw the bone's image is at the origin";
    EXPECT_FLOAT_EQ(Y("flowerTop"), 500);
    EXPECT_FLOAT_EQ(X("player"), 400);
    EXPECT_FLOAT_EQ(Y("player"), 470);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.z, 0) << "no rustle yet: depth 0";
}

TEST_F(FlowerOpeningTest, TheHeadFollowsTheBoneAsTheSkeletonDrawsIt) {
    Steps(60);
    engine->objectManager.Draw();
    // The values are copied because the next Draw changes the image they come from. The head
    // follows in the step after the draw, which is why the checks wait for one more step.
    const float localX = Bone().sprite.localX, localY = Bone().sprite.localY;
    const float turn = Bone().sprite.localRotation;
    ASSERT_GT(std::fabs(localX) + std::fabs(localY), 10) << "the bone's image moved";
    Steps(1);
    const Spacial& skeleton = PlaceOf("mpaTestObj");
    EXPECT_FLOAT_EQ(X("flowerTop"), skeleton.working.x + localX);
    EXPECT_FLOAT_EQ(Y("flowerTop"), skeleton.working.y + localY);
    EXPECT_FLOAT_EQ(PlaceOf("flowerTop").working.rotation, skeleton.working.rotation + turn);
    Steps(60);
    engine->objectManager.Draw();
    Steps(1);
    EXPECT_FLOAT_EQ(X("flowerTop"), skeleton.working.x + Bone().sprite.localX);
    EXPECT_NE(Bone().sprite.localRotation, turn) << "still turning";
}

TEST_F(FlowerOpeningTest, ThePlayersOffsetTurnsWithTheHead) {
    // Nothing has been drawn yet, so the bone's offset is zero and the head turns on the spot at
    // (400, 500). The player's offset becomes (30 sin 30, -30 cos 30) = (15, -25.98).
    PlaceOf("mpaTestObj").working.rotation = 30;
    Steps(1);
    // (0, -30) turned by 30 degrees.
    EXPECT_NEAR(X("player"), 400 + 15, 1e-3);
    EXPECT_NEAR(Y("player"), 500 - 25.98076f, 1e-3);
    PlaceOf("mpaTestObj").working.rotation = 0;
    Steps(1);
    EXPECT_NEAR(X("player"), 400, 1e-3) << "and back";
}

TEST_F(FlowerOpeningTest, TheDefaultRustleZigzagsAlongItsDirectionForFiveSeconds) {
    Tell("flowerTop", MessageType::Activate);
    Steps(1);
    // The depth is changed between the two steps, before the points are built, so that -3 can be
    // told from the default of 0.
    PlaceOf("player").working.z = -3;
    const Orvane::Point start = PlayerPoint();
    Steps(1);
    const auto& points = Flower().rustlePoints;
    ASSERT_EQ(points.size(), 5u);
    // The sign alternates and the size shrinks evenly to zero: 10 x (1 - i / 4) gives 10, 7.5, 5,
    // 2.5 and 0. Along the direction the five points share a length of 20, which makes 4 apiece.
    const float swings[] = {10, -7.5f, 5, -2.5f, 0};
    for (size_t i = 0; i < points.size(); ++i) {
        float along, across;
        Split(points[i], start, 45, along, across);
        EXPECT_NEAR(along, 4.0f * (i + 1), 1e-3) << i;
        EXPECT_NEAR(across, swings[i], 1e-3) << i;
        EXPECT_FLOAT_EQ(points[i].z, -3) << "the player's own depth";
    }
    EXPECT_TRUE(Flower().onPath);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.z, -3);
    Steps(60);
    EXPECT_NEAR(X("player"), points[0].x, 0.2f) << "at the first point after a second";
    EXPECT_NEAR(Y("player"), points[0].y, 0.2f);
    // With the 60 above this makes 296 steps, just short of the 300 that five points at one second
    // each take.
    Steps(236);
    EXPECT_FALSE(Flower().opened);
    int more = 0;
    while (!Flower().opened && ++more < 20)
        Steps(1);
    EXPECT_TRUE(Flower().opened);
    EXPECT_LE(more, 12) << "five seconds, give or take the steps between the points";
    // The flag is set at the end of the sequence; one more step puts the player back under the
    // head's control at the new offset.
    Steps(1);
    EXPECT_FALSE(Flower().onPath);
    EXPECT_NEAR(X("player"), points[4].x, 1e-3) << "riding at the new offset";
    EXPECT_NEAR(Y("player"), points[4].y, 1e-3);
    EXPECT_NEAR(Flower().playerOffsetX, points[4].x - 400, 1e-3);
}

TEST_F(FlowerOpeningTest, ASecondOpeningRunsItsOwnPointsFromWhereThePlayerIs) {
    Open();
    // A copy is needed, because the second opening refills the member this would otherwise refer
    // to.
    const auto first = Flower().rustlePoints;
    Steps(90);
    const Orvane::Point there = Open();
    const auto& second = Flower().rustlePoints;
    ASSERT_EQ(second.size(), 5u);
    float along, across;
    Split(second[0], there, 45, along, across);
    EXPECT_NEAR(along, 4, 1e-3);
    EXPECT_NEAR(across, 10, 1e-3);
    EXPECT_GT(std::fabs(second[4].x - first[4].x), 1);
    for (int i = 0; i < 320 && !Flower().opened; ++i)
        Steps(1);
    // Ending at the second set's last point shows that the first sequence, cut off after 90 steps,
    // no longer decides where the player goes.
    EXPECT_NEAR(X("player"), second[4].x, 1e-3);
}

TEST_F(FlowerOpeningTest, OneOrNoRustlePointsNeverDivideByZero) {
    // With one point the shrinking swing would divide by rustles - 1 = 0. The point takes the
    // whole length of 20 and the full swing instead.
    Flower().rustles = 1;
    const Orvane::Point start = Open();
    ASSERT_EQ(Flower().rustlePoints.size(), 1u);
    float along, across;
    Split(Flower().rustlePoints[0], start, 45, along, across);
    EXPECT_NEAR(along, 20, 1e-3);
    EXPECT_NEAR(across, 10, 1e-3) << "a single point swings the full strength";
    for (int i = 0; i < 70 && !Flower().opened; ++i)
        Steps(1);
    EXPECT_TRUE(Flower().opened);
    EXPECT_FALSE(std::isnan(X("player")));

    // The flag is still set from the first opening and has to be cleared, or the last check would
    // prove nothing.
    Flower().opened = false;
    Flower().rustles = 0;
    Open();
    EXPECT_TRUE(Flower().rustlePoints.empty());
    Steps(3);
    EXPECT_TRUE(Flower().opened) << "with no points only the flags are set";
    EXPECT_FALSE(std::isnan(X("player")));
}

// Each point is a step of the sequence: a count out of all proportion would take the memory
// and the time of billions of steps.
TEST_F(FlowerOpeningTest, AHugeRustleCountIsHeldToTheMostPoints) {
    Orvane::XmlFile file;
    ASSERT_TRUE(
        file.Parse("<Component type=\"FlowerOpening\"><Property key=\"rustles\">"
                   "2147483647</Property></Component>",
                   "Flower.xml"));
    testing::internal::CaptureStderr();
    // Read lowers the count to the limit and says so, naming the file, the object, the property
    // and the value it was given.
    Flower().Read(file.root());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Flower().rustles, FlowerOpening::kMostRustles);
    for (const char* part : {"Flower.xml", "\"flowerTop\"", "rustles", "2147483647"})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;

    // A value set this way does not pass through Read, so the limit has to hold again when the
    // points are built.
    Flower().rustles = INT_MAX;  // set by code, not read
    Open();
    EXPECT_EQ(Flower().rustlePoints.size(), static_cast<size_t>(FlowerOpening::kMostRustles));
}

TEST_F(FlowerOpeningTest, DeactivateLetsGoOfThePlayer) {
    Tell("flowerTop", MessageType::Deactivate);
    Steps(1);
    EXPECT_FALSE(Flower().enabled);
    // While enabled, the component would put the player back on the head in the next step; staying
    // at (100, 100) shows that it has let go.
    PutPlayer(100, 100);
    Steps(5);
    EXPECT_FLOAT_EQ(X("player"), 100);
    EXPECT_FLOAT_EQ(Y("player"), 100);
}

TEST_F(FlowerOpeningTest, WithoutItsSkeletonTheHeadStaysAndSaysSoOnce) {
    // The head is given a known place first, since with the skeleton gone nothing else sets it.
    Place("flowerTop", 400, 500);
    engine->objectManager.DeleteObject(Find("mpaTestObj"));
    ::testing::internal::CaptureStderr();
    Steps(10);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The skeleton is missing in all ten steps, but the complaint must come only once.
    EXPECT_EQ(Count(err, "FlowerOpening: object \"flowerTop\": no object \"mpaTestObj\""), 1)
        << err;
    EXPECT_FLOAT_EQ(X("flowerTop"), 400);
    EXPECT_FLOAT_EQ(Y("player"), 470) << "still carried at the offset";
}

}  // namespace
}  // namespace gameplay_test
