/*
 * Puts the player next to attractors in a lab room, posts the contact a physics step would report,
 * and checks who holds whom afterwards. A capture is recorded on both sides as object ids, with 0
 * for nobody: captive on the Attractor, holder on the Attracted, and holder again on a Glimmet of
 * the same object. Posted messages take effect only as steps run, so each check follows at least
 * one step. Sixty steps make one second, which is how pull times turn into step counts. The tests
 * go from reading the bit masks through the pull, the takeover rules and the ways of letting go,
 * to a captive deleted in mid pull.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <rapidxml/rapidxml.hpp>

#include "LabFixture.h"
#include "gameplay/Attracted.h"
#include "gameplay/Attractor.h"
#include "gameplay/BlackHole.h"
#include "gameplay/Glimmet.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class AttractorTest : public LabTest {
public:
    Attractor& AttractorOf(const std::string& name) { return *Get<Attractor>(name, "Attractor"); }
    Attracted& PlayerAttracted() { return *Get<Attracted>("player", "Attracted"); }
    // The touch the physics step would report, from the player to the attractor's object.
    void Touch(const std::string& attractor) {
        // The last argument is the receiver; a null there makes the message a broadcast. The
        // contact is only queued here, so a caller has to step before looking at the result.
        Post(MessageType::ContactBegin, "player", Find("player"), Find(attractor));
    }
    // Catches the player at the attractor now and lets the pull run out.
    void CatchAt(const std::string& attractor, int settleSteps = 60) {
        Touch(attractor);
        // The default of 60 steps is one second, twice the 0.5 second pull of "aim". A smaller
        // count leaves the player caught but still on its way.
        Steps(settleSteps);
    }
};

// Attractor and Attracted read the same kind of bit list under different keys, so both are held to
// one table. 33 modulo 32 is bit 1, which with bit 0 gives 0x3; -1 wraps to bit 31; a repeated 4
// still gives 0x10, since bits are set and not added up; an empty list gives 0.
TEST(AttractorMasks, EachListedNumberSetsItsBitModulo32) {
    struct Case {
        const char* xml;
        uint32_t mask;
    } cases[] = {
        {"<Component><Property key=\"attracts\"><Bit>0</Bit><Bit>33</Bit></Property></Component>",
         0x3u},
        {"<Component><Property key=\"attracts\"><Bit>-1</Bit></Property></Component>", 0x80000000u},
        {"<Component><Property key=\"attracts\"><Bit>4</Bit><Bit>4</Bit></Property></Component>",
         0x10u},
        {"<Component><Property key=\"attracts\"></Property></Component>", 0u},
    };
    for (const Case& c : cases) {
        std::string text = c.xml;
        // The copy has to be taken before the first parse, while the text is still whole.
        std::string other = text;  // parsing writes into its text
        rapidxml::xml_document<> doc;
        doc.parse<0>(text.data());
        Attractor attractor;
        attractor.Reset();
        attractor.Read(doc.first_node());
        EXPECT_EQ(attractor.attracts, c.mask) << c.xml;
        // Renames the opening key so that the second reader gets the same list. The loop ends
        // because "attracted" does not contain "attracts", so a replaced spot is not found again.
        for (size_t at = other.find("attracts"); at != std::string::npos;
             at = other.find("attracts"))
            other.replace(at, 8, "attracted");
        rapidxml::xml_document<> doc2;
        doc2.parse<0>(other.data());
        Attracted attracted;
        attracted.Reset();
        attracted.Read(doc2.first_node());
        EXPECT_EQ(attracted.mask, c.mask) << other;
    }
}

TEST_F(AttractorTest, NoSharedBitNoCapture) {
    EnterLab();
    // 0x4 is bit 2 alone, a bit the attractor must not list for the case to mean anything.
    PlayerAttracted().mask = 0x4;
    Touch("aim");
    Steps(1);
    EXPECT_EQ(AttractorOf("aim").captive, 0);
    EXPECT_EQ(PlayerAttracted().holder, 0);
}

TEST_F(AttractorTest, ACaptureTellsBothSidesAndPullsToTheCentre) {
    EnterLab();
    ThePlayer().StartFlight(0, true);
    // The player arrives falling at 300, so the zero velocity checked after the catch shows that
    // the capture stopped it.
    PutPlayer(600, 420, 0, 300);
    Steps(1);
    Touch("aim");
    Steps(1);
    EXPECT_EQ(AttractorOf("aim").captive, Find("player")->id);
    EXPECT_EQ(PlayerAttracted().holder, Find("aim")->id);
    EXPECT_EQ(Get<Glimmet>("aim", "Glimmet")->holder, Find("player")->id) << "message 4";
    EXPECT_FALSE(ThePlayer().inFlight) << "message 3";
    EXPECT_EQ(BodyOf("player").velocityY, 0);
    // Read after the catch, as the steps before it moved the player. With a start of 425, for
    // example, halfway would be 425 + 0.75 * 75 = 481.25.
    const float from = PlaceOf("player").working.y;
    Steps(15);  // half of attractTime 0.5: a quadratic ease out is three quarters there
    EXPECT_NEAR(PlaceOf("player").working.y, from + 0.75f * (500 - from), 2);
    // Now 29 of 30 steps are done and the ease has 1/900 of the way left, well inside the
    // tolerance. The five steps after that pass the end, where the position must be exact.
    Steps(14);
    EXPECT_NEAR(PlaceOf("player").working.y, 500, 0.5);
    Steps(5);
    EXPECT_TRUE(AttractorOf("aim").settled);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 600);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, 500);
    EXPECT_NE(RoomLogText().find("Attach to aim"), std::string::npos);
}

// No contact is posted here: the fall itself has to make the physics step report one. The loop
// stops at the first step with a captive, and caughtAt stays 0 if a whole second brings none.
TEST_F(AttractorTest, AFirstCatchStraightBelowThroughThePhysicsStep) {
    EnterLab();
    PutPlayer(600, 380);
    ThePlayer().StartFlight(0, true);  // gravity back: it falls onto the Glimmet below
    int caughtAt = 0;
    for (int step = 1; step <= 60 && !caughtAt; ++step) {
        Steps(1);
        if (AttractorOf("aim").captive) caughtAt = step;
    }
    ASSERT_GT(caughtAt, 0);
    // Forty steps outlast the 30 step pull, wherever in the fall the catch came.
    Steps(40);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, 500);
}

TEST_F(AttractorTest, TheSpringOvershootsAndSwingsBackInQuarters) {
    EnterLab();
    // 100 left of the centre (4200, 500), moving right; the touch comes after one step.
    PutPlayer(4099.9f, 500, 6, 0);
    // At speed 6 one step moves the player 0.1, from 4099.9 to 4100, so the swing starts exactly
    // 100 from the centre.
    Steps(1);
    Touch("spring");
    std::vector<float> xs;
    for (int i = 0; i < 70; ++i) {
        Steps(1);
        xs.push_back(PlaceOf("player").working.x - 4200);
    }
    // Looks at the half-open range from..to of the recorded offsets. Neighbouring windows share a
    // few steps, so a turning point may fall a step early or late and still be found.
    auto extreme = [&](int from, int to, bool highest) {
        auto b = xs.begin() + from, e = xs.begin() + to;
        return highest ? *std::max_element(b, e) : *std::min_element(b, e);
    };
    // attractTime 1: one chord every 15 steps.
    EXPECT_NEAR(extreme(0, 17, true), 100, 0.5);
    // The swing runs from -100 to 100, -50, 25 and then 0, each turn half as far out as the last.
    // Four chords of 15 steps fill the 60 steps of the pull, so the last of the 70 records is at
    // rest.
    EXPECT_NEAR(extreme(14, 32, false), -50, 0.5);
    EXPECT_NEAR(extreme(29, 47, true), 25, 0.5);
    EXPECT_NEAR(xs.back(), 0, 1e-3);
    EXPECT_NEAR(xs[15], 100, 2);
    EXPECT_NEAR(xs[30], -50, 2);
    EXPECT_NEAR(xs[45], 25, 2);
}

TEST_F(AttractorTest, ThePullAndThePinFollowAMovingAttractor) {
    EnterLab();
    PutPlayer(4100, 500, 60, 0);
    Steps(1);
    Touch("spring");
    Spacial& centre = PlaceOf("spring");
    for (int i = 0; i < 90; ++i) {
        // The centre moves 180 in all, from 4200 to 4380. The pull takes 60 of the 90 steps, so
        // both the pull and about 30 steps of the pin have to follow it; a target remembered from
        // the catch would leave the player behind.
        centre.working.x += 2;
        Steps(1);
    }
    ASSERT_TRUE(AttractorOf("spring").settled);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, centre.working.x);
    centre.working.y -= 30;
    Steps(1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, centre.working.y);
}

// Each case writes the holder's id straight into the player instead of playing out a first catch,
// then lets a second attractor touch it. The room is entered anew each time so that no captive or
// added mark carries over.
TEST_F(AttractorTest, CaptureRules) {
    struct Case {
        const char* name;
        const char* holder;  // who holds the player when it touches
        const char* toucher;
        std::function<void(AttractorTest&)> setup;
        bool taken;
    } cases[] = {
        {"a black hole's catch is never taken", "blackHole", "aim", nullptr, false},
        {"a Glimmet does not take its own kind", "auto", "aim", nullptr, false},
        {"a black hole takes from a Glimmet", "aim", "blackHole", nullptr, true},
        {"the racing companion's catch can always be taken", "controlled", "aim",
         [](AttractorTest& t) { t.Find("controlled")->AddComponent(new Mark("CompanionRace")); },
         true},
        {"a black hole of another kind does not keep it", "blackHole", "aim",
         [](AttractorTest& t) { t.Get<BlackHole>("blackHole", "BlackHole")->target = "x"; },
         false},  // then the Glimmet rule applies
        {"a holder that is gone holds nothing", nullptr, "aim", nullptr, true},
    };
    for (const Case& c : cases) {
        EnterLab();
        if (c.setup) c.setup(*this);
        // 99999 stands for a holder whose object does not exist. It is set after the setup and
        // before the touch, because the capture decides by the holder it finds then.
        PlayerAttracted().holder = c.holder ? Find(c.holder)->id : 99999;
        Touch(c.toucher);
        Steps(1);
        const bool taken = AttractorOf(c.toucher).captive == Find("player")->id;
        EXPECT_EQ(taken, c.taken) << c.name;
        if (!c.taken) {
            // A refused touch must also leave the old holder in place, not only fail to take the
            // player.
            EXPECT_EQ(PlayerAttracted().holder, c.holder ? Find(c.holder)->id : 99999) << c.name;
        }
    }
}

TEST_F(AttractorTest, TakingFromAGlimmetTellsItToLetGo) {
    EnterLab();
    // Five steps stop well inside the 30 step pull, so the takeover interrupts a pull that is
    // still running.
    CatchAt("aim", 5);
    ASSERT_EQ(AttractorOf("aim").captive, Find("player")->id);
    Touch("blackHole");
    Steps(1);
    EXPECT_EQ(AttractorOf("blackHole").captive, Find("player")->id);
    EXPECT_EQ(AttractorOf("aim").captive, 0);
    EXPECT_EQ(Get<Glimmet>("aim", "Glimmet")->holder, 0);
}

// A previous holder that is gone must not turn the release into a broadcast: that would
// release every captive in the room and cancel a black hole's death.
TEST_F(AttractorTest, AReleaseForAHolderThatIsGoneIsNoBroadcast) {
    EnterLab();
    // The two Glimmets get ids that match no object, as tell-tales: a release sent to everyone
    // would reset them to 0.
    Get<Glimmet>("single", "Glimmet")->holder = 12345;
    Get<Glimmet>("timed", "Glimmet")->holder = 12345;
    PlayerAttracted().holder = 99999;
    Touch("aim");
    // The first step handles the touch; the second gives a release sent during it time to arrive.
    Steps(2);
    EXPECT_EQ(AttractorOf("aim").captive, Find("player")->id);
    EXPECT_EQ(Get<Glimmet>("single", "Glimmet")->holder, 12345);
    EXPECT_EQ(Get<Glimmet>("timed", "Glimmet")->holder, 12345);
}

TEST_F(AttractorTest, ReleasedByReleaseRespawnAndDeactivate) {
    struct Case {
        const char* name;
        MessageType type;
        bool broadcast;
    } cases[] = {
        {"released", MessageType::Released, false},
        {"respawn", MessageType::Respawn, true},
        {"deactivate", MessageType::Deactivate, false},
    };
    for (const Case& c : cases) {
        EnterLab();
        // Forty steps let the pull finish, so the release is tested on a pinned player.
        CatchAt("aim", 40);
        ASSERT_EQ(AttractorOf("aim").captive, Find("player")->id);
        Post(c.type, "", nullptr, c.broadcast ? nullptr : Find("aim"));
        Steps(1);
        EXPECT_EQ(AttractorOf("aim").captive, 0) << c.name;
        if (c.type == MessageType::Respawn) {
            EXPECT_EQ(PlayerAttracted().holder, 0) << "the captive gets 5";
            EXPECT_EQ(Get<Glimmet>("aim", "Glimmet")->holder, 0) << "the own object gets 5";
        }
        if (c.type == MessageType::Deactivate) {
            EXPECT_FALSE(AttractorOf("aim").enabled);
            Touch("aim");
            Steps(1);
            EXPECT_EQ(AttractorOf("aim").captive, 0) << "disabled: no capture";
        }
        const float x = PlaceOf("player").working.x;
        // Moves the player away from the centre. An attractor still pinning it would bring it back
        // within the two steps.
        PutPlayer(x + 50, 300);
        Steps(2);
        EXPECT_FLOAT_EQ(PlaceOf("player").working.x, x + 50) << c.name;
    }
}

TEST_F(AttractorTest, ACaptiveDeletedWhileHeldIsLetGo) {
    EnterLab();
    Touch("spring");
    Steps(3);
    // A nonzero pullSequence proves the pull is under way; without that the deletion below would
    // not test it.
    ASSERT_NE(AttractorOf("spring").pullSequence, 0);
    engine->objectManager.DeleteObject(Find("player"));
    Steps(3);  // the pull must not write into the deleted player
    EXPECT_EQ(AttractorOf("spring").captive, 0);
    EXPECT_EQ(AttractorOf("spring").pullSequence, 0);
    EXPECT_EQ(Get<Glimmet>("spring", "Glimmet")->holder, 0);
}

}  // namespace
}  // namespace gameplay_test
