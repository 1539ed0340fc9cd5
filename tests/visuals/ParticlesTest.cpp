// Particles and Emittor: reading, spawning on the timer, placement, motion, fading, local
// space, switching on and off, and pools that never move.
#include "VisualFixture.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "core/ComponentFactory.h"
#include "core/FrameClock.h"
#include "visuals/Particles.h"

using Orvane::Message;
using Orvane::MessageType;
using vt::Activator;
using vt::Of;

// Checked at compile time, so a change that makes Emittor copyable, such as keeping emitters by
// value in a container that copies them, stops the build instead of leaving queued pointers
// behind.
static_assert(!std::is_copy_constructible_v<Emittor>, "emitters are queued by pointer");
static_assert(!std::is_copy_assignable_v<Emittor>, "emitters are queued by pointer");

namespace {

// The length of one Update in seconds; the step counts in these tests rest on it, 60 steps to a
// second of particle life.
constexpr float kStep = 1.0f / 60.0f;

// Drives one Particles component by hand. Started reads and starts a single emitter, Step calls
// the component's Update without running the Spacial or the message queue, and Drawn collects what
// it queues. Since no messages are dispatched, tests that need a move or a switch pass the message
// straight to HandleMessage. Unless a test says otherwise, the object stands at 100, 200 with z 5.
class ParticlesTest : public vt::VisualTest {
protected:
    Orvane::FrameClock clock;
    Spacial* spacial = nullptr;
    Particles* particles = nullptr;

    void SetUp() override {
        VisualTest::SetUp();
        // A fixed seed makes the random angles and places repeat from run to run, so a failure can
        // be reproduced.
        std::srand(1234);
        Orvane::gFrameClock = &clock;
        spacial = AddSpacial(100, 200);
        spacial->committed.z = 5;
        spacial->working = spacial->committed;
        particles = Add<Particles>();
    }
    void TearDown() override {
        // The components go first, while the clock and the base fixture's globals are still set.
        object.DestroyComponents();
        Orvane::gFrameClock = nullptr;
        VisualTest::TearDown();
    }

    // Reads one emitter named "e" with the given keys and starts the component.
    Emittor& Started(const std::string& keys) {
        ReadInto(*particles, "<C><Emittor key=\"e\">" + keys + "</Emittor></C>");
        particles->Start();
        // Emitters are numbered from 1, and FindEmittor gives 0 for an unknown key, for which
        // GetEmittor returns null. The dereference therefore relies on the keys having been read
        // without error.
        return *particles->GetEmittor(particles->FindEmittor("e"));
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            particles->Update();
    }
    const std::vector<DrawCommand*>& Drawn() {
        // Emptied first so that the result holds this Draw only. The returned reference is the
        // live queue itself: the next call to Drawn changes what an earlier caller sees.
        graphics.queue.clear();
        particles->Draw();
        return graphics.queue;
    }
    // The first live particle.
    static const Particle& First(const Emittor& e) {
        for (int i = 0; i < e.PoolSize(); ++i) {
            if (e.ParticleAt(i).alive) return e.ParticleAt(i);
        }
        // This failure does not end the test, so a slot still has to be returned below.
        ADD_FAILURE() << "no live particle";
        return e.ParticleAt(0);
    }
};

}  // namespace

TEST_F(ParticlesTest, ReadsEmittersAndTheirKeys) {
    ReadInto(*particles, R"(<C>
        <Emittor key="sparks">
            <P key="maxParticles">7</P>
            <P key="angle"><P key="min">0</P><P key="max">90</P></P>
            <P key="velocity"><P key="const">30</P></P>
            <P key="size"><P key="min">2</P><P key="max">4</P></P>
            <P key="rate"><P key="const">0.5</P></P>
            <P key="life"><P key="min">1</P><P key="max">2</P></P>
            <P key="alpha"><P key="max">0.5</P></P>
            <P key="blend"><P key="const">0.25</P></P>
            <P key="horizontalRadius">3</P>
            <P key="verticalRadius">4</P>
            <P key="scaleout">true</P>
            <P key="fadeout">0.2</P>
            <P key="fadein">0.1</P>
            <P key="additive">true</P>
            <P key="localSpace">true</P>
            <P key="enabled">false</P>
            <P key="rotateWithSpacial">true</P>
            <P key="emittorType">ring</P>
            <P key="color"><P key="green">0.5</P></P>
            <P key="texture">
                <P key="image">Dot.png</P>
                <P key="imageSize">64</P>
                <P key="sectionPosition"><P key="x">16</P><P key="y">32</P></P>
                <P key="sectionSize"><P key="x">16</P><P key="y">16</P></P>
            </P>
            <P key="gravity">98</P>
            <P key="depthOffset">-2</P>
        </Emittor>
        <Other key="ignored"/>
        <Emittor key="plain"/>
    </C>)");
    ASSERT_EQ(2u, particles->emittors.size());
    // The Other element takes no number, so "plain" is 2 and not 3.
    EXPECT_EQ(1, particles->FindEmittor("sparks"));
    EXPECT_EQ(2, particles->FindEmittor("plain"));
    EXPECT_EQ(0, particles->FindEmittor("absent"));
    EXPECT_EQ(nullptr, particles->GetEmittor(0));
    EXPECT_EQ(nullptr, particles->GetEmittor(3));
    const Emittor& e = *particles->GetEmittor(1);
    EXPECT_EQ(7, e.maxParticles);
    EXPECT_FLOAT_EQ(0, e.angleMin);
    // Degrees become radians with the sign turned, because y grows down the screen. The maximum of
    // 90 therefore ends up numerically below the minimum of 0.
    EXPECT_FLOAT_EQ(-90 * 0.017453292f, e.angleMax);
    EXPECT_FLOAT_EQ(30, e.velocityMin);
    EXPECT_FLOAT_EQ(30, e.velocityMax);
    EXPECT_FLOAT_EQ(4, e.sizeMax);
    EXPECT_FLOAT_EQ(0.5f, e.rateMin);
    EXPECT_FLOAT_EQ(2, e.lifeMax);
    // Only max was given for alpha, so min keeps its default of 1 and the range runs downwards. A
    // const, as for velocity above, sets both ends.
    EXPECT_FLOAT_EQ(1, e.alphaMin);
    EXPECT_FLOAT_EQ(0.5f, e.alphaMax);
    EXPECT_FLOAT_EQ(0.25f, e.blendMin);
    EXPECT_FLOAT_EQ(3, e.horizontalRadius);
    EXPECT_FLOAT_EQ(4, e.verticalRadius);
    EXPECT_TRUE(e.scaleout && e.additive && e.localSpace && e.rotateWithSpacial);
    EXPECT_FALSE(e.enabled);
    EXPECT_FLOAT_EQ(0.2f, e.fadeout);
    EXPECT_FLOAT_EQ(0.1f, e.fadein);
    EXPECT_EQ("ring", e.emittorType);
    EXPECT_FLOAT_EQ(1, e.red);
    EXPECT_FLOAT_EQ(0.5f, e.green);
    EXPECT_EQ(1u, e.textureId);
    EXPECT_EQ(64, e.imageSize);
    EXPECT_EQ(16, e.sectionX);
    EXPECT_EQ(32, e.sectionY);
    EXPECT_FLOAT_EQ(98, e.gravity);
    EXPECT_FLOAT_EQ(-2, e.depthOffset);
    EXPECT_FALSE(e.Started());
    EXPECT_EQ(0, e.PoolSize());  // no pool before Start

    particles->Start();
    EXPECT_EQ(7, e.PoolSize());
    // Start turns the word "ring" into this number; the section in pixels becomes a share of the
    // image there too: 16 / 64 = 0.25 on the left and (32 + 16) / 64 = 0.75 at the bottom.
    EXPECT_EQ(1, e.type);
    EXPECT_FALSE(e.on);               // enabled false
    EXPECT_FLOAT_EQ(0.25f, e.leftU);  // no inset
    EXPECT_FLOAT_EQ(0.5f, e.topV);
    EXPECT_FLOAT_EQ(0.5f, e.rightU);
    EXPECT_FLOAT_EQ(0.75f, e.bottomV);
}

TEST_F(ParticlesTest, TheDefaultRateNeverSpawnsAndRateZeroRefillsEveryFreeSlot) {
    Emittor& idle = Started("<P key=\"maxParticles\">10</P>");
    EXPECT_TRUE(idle.on);
    Step(120);
    EXPECT_EQ(0, idle.LiveCount());

    Emittor& full = *particles->GetEmittor(particles->AddEmittor("full", 10, 0, 0, 0, 1, 1));
    full.rateMin = full.rateMax = 0;
    // AddEmittor returns an emitter that is already started with the default rate, so its timer is
    // cleared by hand to let the new rate count from the next step.
    full.spawnTimer = 0;
    full.lifeMin = full.lifeMax = 0.1f;
    Step(1);
    EXPECT_EQ(10, full.LiveCount());
    Step(8);  // the first ones die; each step fills the freed slots again
    EXPECT_EQ(10, full.LiveCount());
}

// The rate is the number of seconds between particles: 0.1 s is 6 steps, so 5 steps give none, 60
// give 10 and 600 give 100. The life of 100 s keeps them all alive, which makes the live count the
// total spawned. A timer losing one step per particle would give about 600 / 7 = 85, outside the
// tolerance.
TEST_F(ParticlesTest, ARateOfATenthGivesOneParticlePerSixSteps) {
    Emittor& e = Started(R"(<P key="maxParticles">500</P>
        <P key="rate"><P key="const">0.1</P></P><P key="life"><P key="const">100</P></P>)");
    Step(5);
    EXPECT_EQ(0, e.LiveCount());
    Step(55);
    EXPECT_NEAR(10, e.LiveCount(), 1);
    Step(540);
    EXPECT_NEAR(100, e.LiveCount(), 1);
}

TEST_F(ParticlesTest, AnglesAreDegreesWithNinetyUpTheScreen) {
    Emittor& e = Started(R"(<P key="maxParticles">1</P>
        <P key="angle"><P key="const">90</P></P><P key="velocity"><P key="const">60</P></P>)");
    e.Emit(1);
    const Particle& p = First(e);
    EXPECT_NEAR(0, p.velocityX, 1e-4);
    EXPECT_FLOAT_EQ(-60, p.velocityY);
    EXPECT_NEAR(-90, p.rotation, 1e-3);
    EXPECT_FLOAT_EQ(100, p.x);
    EXPECT_FLOAT_EQ(200, p.y);
    EXPECT_FLOAT_EQ(6, p.z);  // Spacial z 5 + depthOffset 1
    // A speed of 60 units per second over one step of 1/60 s moves the particle by 1 unit, from
    // 200 to 199.
    Step(1);
    EXPECT_FLOAT_EQ(199, p.y);
    EXPECT_NEAR(1 - kStep, p.life, 1e-6);
}

// The distance is 50 in every direction although the vertical radius is 500: a ring uses the
// horizontal radius alone.
TEST_F(ParticlesTest, ARingPlacesEveryParticleItsRadiusOutAlongItsDirection) {
    Emittor& e = Started(R"(<P key="maxParticles">50</P><P key="emittorType">ring</P>
        <P key="horizontalRadius">50</P><P key="verticalRadius">500</P>)");
    e.Emit(50);
    ASSERT_EQ(50, e.LiveCount());
    for (int i = 0; i < e.PoolSize(); ++i) {
        const Particle& p = e.ParticleAt(i);
        const float dx = p.x - 100, dy = p.y - 200;
        EXPECT_NEAR(50, std::hypot(dx, dy), 1e-3);
        // A zero cross product puts the offset and the velocity on one line; the positive dot
        // product below it rules out particles flying inwards.
        EXPECT_NEAR(0, dx * p.velocityY - dy * p.velocityX, 1e-2);  // along its velocity
        EXPECT_GT(dx * p.velocityX + dy * p.velocityY, 0);
    }
}

TEST_F(ParticlesTest, ABoxSpreadsWithinItsRadiiAndMayTurnWithTheSpacial) {
    Emittor& e = Started(R"(<P key="maxParticles">40</P>
        <P key="horizontalRadius">30</P><P key="verticalRadius">5</P>)");
    e.Emit(40);
    float widest = 0;
    for (int i = 0; i < e.PoolSize(); ++i) {
        const Particle& p = e.ParticleAt(i);
        EXPECT_LE(std::fabs(p.x - 100), 30);
        EXPECT_LE(std::fabs(p.y - 200), 5);
        widest = std::max(widest, std::fabs(p.x - 100));
    }
    // Guards against an emitter that puts everything at the centre, which would pass the two
    // limits above.
    EXPECT_GT(widest, 10);

    Emittor& turned = *particles->GetEmittor(particles->AddEmittor("turned", 40, 0, 0, 0, 1, 1));
    turned.horizontalRadius = 30;
    turned.rotateWithSpacial = true;
    // Only the working transform is turned, and no Spacial step follows, so Emit has to read the
    // rotation from there.
    spacial->working.rotation = 90;
    turned.Emit(40);
    for (int i = 0; i < turned.PoolSize(); ++i) {
        const Particle& p = turned.ParticleAt(i);
        EXPECT_NEAR(100, p.x, 1e-3);  // the horizontal spread now runs vertically
        EXPECT_LE(std::fabs(p.y - 200), 30.001f);
    }
}

// The opacity rises or falls in a straight line over the given share: at 0.15 s with a fade-in of
// 0.25 it is 0.8 * 0.15 / 0.25 = 0.48, and at 0.85 s the 0.15 s left give the same for the
// fade-out. At exactly 1 s the particle must still be queued, with opacity 0.
TEST_F(ParticlesTest, FadeInAndFadeOutOverTheirShareOfLife) {
    struct Case {
        const char* keys;
        float ageSeconds;
        float opacity;
    };
    // Life 1 s and alpha 0.8; an age of whole steps.
    const Case cases[] = {
        {"<P key=\"fadein\">0.25</P>", 0, 0},        {"<P key=\"fadein\">0.25</P>", 0.15f, 0.48f},
        {"<P key=\"fadein\">0.25</P>", 0.25f, 0.8f}, {"<P key=\"fadein\">0.25</P>", 0.5f, 0.8f},
        {"<P key=\"fadeout\">0.25</P>", 0.5f, 0.8f}, {"<P key=\"fadeout\">0.25</P>", 0.85f, 0.48f},
        {"<P key=\"fadeout\">0.25</P>", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " at " + std::to_string(c.ageSeconds));
        // Destroys the Spacial and the Particles of the previous case, so both fixture pointers
        // have to be set again before use.
        object.DestroyComponents();
        spacial = AddSpacial(100, 200);
        particles = Add<Particles>();
        Emittor& e = Started(std::string("<P key=\"alpha\"><P key=\"const\">0.8</P></P>") + c.keys);
        e.Emit(1);
        // Rounded, not cut off: a product such as 0.15f * 60 may fall just below a whole number,
        // and a plain cast would then lose a step.
        Step(static_cast<int>(std::lround(c.ageSeconds * 60)));
        ASSERT_EQ(1u, Drawn().size());
        EXPECT_NEAR(c.opacity, Drawn()[0]->opacity, 1e-4);
    }
}

TEST_F(ParticlesTest, DrawnAsTexturedSquaresOfTheirSize) {
    Emittor& e = Started(R"(<P key="maxParticles">1</P><P key="additive">true</P>
        <P key="size"><P key="const">12</P></P><P key="blend"><P key="const">0.3</P></P>
        <P key="scaleout">true</P><P key="color"><P key="red">0.2</P></P>
        <P key="texture"><P key="image">Dot.png</P></P>)");
    e.Emit(1);
    Step(30);  // half of its 1 s life
    const auto& queue = Drawn();
    ASSERT_EQ(1u, queue.size());
    const DrawCommand& c = *queue[0];
    EXPECT_EQ(kTexturedQuad, c.kind);
    EXPECT_EQ(101u, c.texture);
    EXPECT_TRUE(c.additive);
    EXPECT_FLOAT_EQ(0.2f, c.red);
    EXPECT_FLOAT_EQ(0.3f, c.tint);
    // The quad itself is 1 by 1 and the particle's size goes into the scale: 12 * 0.5 = 6.
    EXPECT_NEAR(6, c.scaleX, 1e-3);  // scaled out by the half life left
    EXPECT_FLOAT_EQ(1, c.width);
    EXPECT_FLOAT_EQ(0.5f, c.pivotX);
    EXPECT_EQ(&c, First(e).command);  // the slot's own command, queued by pointer

    graphics.debugDraw = true;
    EXPECT_EQ(kOutline, Drawn()[0]->kind);
}

TEST_F(ParticlesTest, GravityBendsThePathAndTurnsTheParticle) {
    Emittor& e = Started(R"(<P key="maxParticles">1</P><P key="gravity">600</P>
        <P key="angle"><P key="const">0</P></P><P key="velocity"><P key="const">60</P></P>)");
    e.Emit(1);
    Step(6);
    const Particle& p = First(e);
    EXPECT_FLOAT_EQ(60, p.velocityX);
    EXPECT_NEAR(60, p.velocityY, 1e-3);  // 600 per second for 0.1 s
    // Speeds of 60 across and 60 down make atan2(60, 60), which is 45 degrees.
    EXPECT_NEAR(45, p.rotation, 1e-2);   // heading down and right
    EXPECT_GT(p.y, 200);
}

// The gravity is too weak to bend the path but still makes the rotation come from the velocity.
// Directions on both sides of 90, 180 and 270 catch an arctangent that loses the quadrant: at 100
// degrees the heading is -100, where a plain atan(y / x) would give 80.
TEST_F(ParticlesTest, UnderGravityTheParticleFacesItsHeadingInEveryDirection) {
    for (float degrees :
         {0.0f, 10.0f, 45.0f, 80.0f, 100.0f, 179.0f, 181.0f, 260.0f, 300.0f, 359.0f, -30.0f}) {
        SCOPED_TRACE(degrees);
        object.DestroyComponents();
        spacial = AddSpacial();
        particles = Add<Particles>();
        Emittor& e = Started("<P key=\"gravity\">0.001</P><P key=\"angle\"><P key=\"const\">" +
                             std::to_string(degrees) + "</P></P>");
        e.Emit(1);
        Step(1);
        const Particle& p = First(e);
        const float expected = std::atan2(p.velocityY, p.velocityX) * 57.2957795131f;
        EXPECT_NEAR(expected, p.rotation, 1e-3);
        // Rotation is minus the launch angle up to whole turns: 260 degrees gives a rotation of
        // 100, and 100 + 260 = 360 leaves a remainder of 0.
        EXPECT_NEAR(0, std::remainder(p.rotation + degrees, 360.0f), 1e-2);
    }
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLife) {
    Emittor& e = Started(R"(<P key="maxParticles">3</P><P key="life"><P key="const">0.1</P></P>)");
    e.Emit(3);
    EXPECT_EQ(3, e.highWater);
    Step(6);
    // A life of 0.1 s is used up after 6 steps, yet the particles still count as live; they go in
    // the steps after that.
    EXPECT_EQ(3, e.LiveCount());
    Step(2);
    EXPECT_EQ(0, e.LiveCount());
    // highWater falls back once no particle is left, so it is not a record of the largest number
    // ever alive.
    EXPECT_EQ(0, e.highWater);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(ParticlesTest, LocalSpaceParticlesFollowTheirObjectAndWorldSpaceOnesStay) {
    ReadInto(*particles, R"(<C>
        <Emittor key="local"><P key="maxParticles">5</P><P key="localSpace">true</P>
            <P key="velocity"><P key="const">0</P></P></Emittor>
        <Emittor key="world"><P key="maxParticles">5</P>
            <P key="velocity"><P key="const">0</P></P></Emittor>
    </C>)");
    particles->Start();
    // One local-space emitter is enough for the component to subscribe to moves and to mark its
    // Spacial as having an audience.
    EXPECT_TRUE(particles->followsMoves);
    EXPECT_TRUE(spacial->hasAudience);
    EXPECT_EQ(1u, messages.SubscriptionCount());
    Emittor& local = *particles->GetEmittor(1);
    Emittor& world = *particles->GetEmittor(2);
    local.Emit(5);
    world.Emit(5);

    spacial->committed.x += 10;
    Message moved = Of(MessageType::TransformChanged);
    Message fromElsewhere = moved;
    Spacial other;
    fromElsewhere.senderComponent = &other;
    particles->HandleMessage(fromElsewhere);  // not the own Spacial: ignored
    moved.senderComponent = spacial;
    particles->HandleMessage(moved);
    particles->HandleMessage(moved);  // no further move, no further shift
    // The shift is measured from the last position seen, so 100 becomes 110 once and the repeated
    // message adds nothing. The zero velocity leaves the object's move as the only possible cause.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(110, local.ParticleAt(i).x);
        EXPECT_FLOAT_EQ(100, world.ParticleAt(i).x);
    }
}

TEST_F(ParticlesTest, WorldSpaceEmittersDoNotListenForMoves) {
    Started("<P key=\"maxParticles\">5</P>");
    EXPECT_FALSE(particles->followsMoves);
    EXPECT_FALSE(spacial->hasAudience);
    EXPECT_EQ(0u, messages.SubscriptionCount());
}

TEST_F(ParticlesTest, DeactivateStopsSpawningAndActivateRestoresEachEnabledState) {
    ReadInto(*particles, R"(<C>
        <Emittor key="a"><P key="maxParticles">100</P><P key="rate"><P key="const">0.05</P></P>
            <P key="life"><P key="const">0.5</P></P></Emittor>
        <Emittor key="b"><P key="enabled">false</P></Emittor>
    </C>)");
    particles->Start();
    Emittor& a = *particles->GetEmittor(1);
    Emittor& b = *particles->GetEmittor(2);
    Step(12);
    const int before = a.LiveCount();
    EXPECT_GT(before, 0);
    particles->HandleMessage(Of(MessageType::Deactivate));
    EXPECT_FALSE(a.on);
    Step(6);
    // At most 18 steps have passed since the first spawn and a life lasts 30, so nothing can have
    // died yet; an equal count therefore means that nothing was spawned.
    EXPECT_EQ(before, a.LiveCount());  // nothing new, the live ones play out
    Step(30);
    EXPECT_EQ(0, a.LiveCount());
    particles->HandleMessage(Of(MessageType::Activate));
    EXPECT_TRUE(a.on);
    EXPECT_FALSE(b.on);
    Step(12);
    EXPECT_GT(a.LiveCount(), 0);
}

TEST_F(ParticlesTest, WithAnActivatorEmittersStartSwitchedOff) {
    // Has to be on the object before Start, which looks for it and then leaves the emitters off
    // until an Activate message arrives.
    Add<Activator>();
    Emittor& e = Started(R"(<P key="rate"><P key="const">0</P></P>)");
    EXPECT_FALSE(e.on);
    EXPECT_EQ(2u, messages.SubscriptionCount());
    Step(5);
    EXPECT_EQ(0, e.LiveCount());
    particles->HandleMessage(Of(MessageType::Activate));
    Step(1);
    // Rate 0 fills every free slot, so a single particle here means that the default pool has one
    // slot.
    EXPECT_EQ(1, e.LiveCount());
}

// Rate 0 asks for a refill of the free slots on each step, and Emit asks for 10 directly; with no
// slots, both must come to an end without a particle.
TEST_F(ParticlesTest, APoolOfNoneOrFewerIsEmpty) {
    for (const char* size : {"0", "-5"}) {
        SCOPED_TRACE(size);
        object.DestroyComponents();
        spacial = AddSpacial();
        particles = Add<Particles>();
        Emittor& e = Started(std::string("<P key=\"maxParticles\">") + size +
                             "</P><P key=\"rate\"><P key=\"const\">0</P></P>");
        EXPECT_EQ(0, e.PoolSize());
        Step(3);
        e.Emit(10);
        EXPECT_EQ(0, e.LiveCount());
        EXPECT_TRUE(Drawn().empty());
    }
}

TEST_F(ParticlesTest, APoolBeyondAnyEffectIsCutDownWithALine) {
    testing::internal::CaptureStderr();
    Emittor& e = Started("<P key=\"maxParticles\">2000000000</P>");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(65536, e.PoolSize());
    EXPECT_NE(std::string::npos, err.find("2000000000")) << err;
}

// Fades and scale-out work with shares of the life, which for a life of 0 would be 0 / 0. The
// first pass draws before any step, while the particles are fresh.
TEST_F(ParticlesTest, ALifeOfZeroNeverGivesNaN) {
    Emittor& e = Started(R"(<P key="maxParticles">4</P><P key="life"><P key="const">0</P></P>
        <P key="scaleout">true</P><P key="fadeout">0.5</P><P key="fadein">0.5</P>)");
    e.Emit(4);
    for (int step = 0; step < 3; ++step) {
        for (const DrawCommand* c : Drawn()) {
            EXPECT_FALSE(std::isnan(c->opacity) || std::isnan(c->scaleX));
            EXPECT_GE(c->opacity, 0);
            EXPECT_GE(c->scaleX, 0);
        }
        Step(1);
    }
    EXPECT_EQ(0, e.LiveCount());
}

// Queued commands are held by address, so neither adding emitters nor a second Start may move or
// rebuild a pool that is in use. The test keeps the addresses of the emitter, its first slot and
// that slot's command and compares them afterwards.
TEST_F(ParticlesTest, PoolsStayPutWhileEmittersAreAddedAndStartedAgain) {
    const int first = particles->AddEmittor("launch", 60, 0, 0, 0, 1, 1);
    Emittor* launch = particles->GetEmittor(first);
    ASSERT_TRUE(launch->Started());
    EXPECT_FLOAT_EQ(1, launch->rightU);  // the section is in texture units
    launch->Emit(30);
    EXPECT_EQ(30, launch->LiveCount());
    const Particle* slot = &launch->ParticleAt(0);
    const DrawCommand* command = slot->command;
    for (int i = 0; i < 50; ++i)
        particles->AddEmittor("more" + std::to_string(i), 8, 0, 0, 0, 1, 1);
    particles->Start();  // after the code-added emitters: their pools stay, live ones too
    EXPECT_EQ(launch, particles->GetEmittor(first));
    EXPECT_EQ(30, launch->LiveCount());
    EXPECT_EQ(slot, &launch->ParticleAt(0));
    EXPECT_EQ(command, launch->ParticleAt(0).command);
    ASSERT_EQ(30u, Drawn().size());
    EXPECT_EQ(command, graphics.queue.front());
    // One launch emitter and 50 more come before it, so its number is 52.
    EXPECT_EQ(52, particles->AddEmittor("last", 1, 0, 0, 0, 1, 1));
}

TEST_F(ParticlesTest, WithoutASpacialItSaysSoAndDoesNothing) {
    Orvane::Object bare;
    bare.name = "smoky";
    auto* lone = static_cast<Particles*>(bare.AddComponent(new Particles));
    // Rate 0 would spawn on the first Update, so an empty queue shows that the missing Spacial
    // stops both the timer and the direct Emit.
    ReadInto(*lone, R"(<C><Emittor key="e"><P key="rate"><P key="const">0</P></P></Emittor></C>)");
    testing::internal::CaptureStderr();
    lone->Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("\"smoky\"")) << err;
    EXPECT_NE(std::string::npos, err.find("Spacial")) << err;
    lone->Update();
    lone->GetEmittor(1)->Emit(5);
    graphics.queue.clear();
    lone->Draw();
    EXPECT_TRUE(graphics.queue.empty());
    bare.DestroyComponents();
}

TEST_F(ParticlesTest, FactoryMakesParticles) {
    // The caller owns the component that the factory returns, so it is put into a unique_ptr at
    // once.
    std::unique_ptr<Orvane::Component> c(Orvane::CreateComponent("Particles"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ("Particles", c->Name());
}
