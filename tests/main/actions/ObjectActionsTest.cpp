// ActivateObject, RemoveThis, SetAnimation, EnableParticles, FadeObject, SetDampingEnabled,
// ChangePlayerMode, FreePlayer and DisableInput.

#include <string>

#include "ActionsFixture.h"
#include "actions/ObjectActions.h"
#include "core/Spacial.h"
#include "gameplay/FCompanion.h"
#include "gameplay/FloatUp.h"
#include "gameplay/FlowerOpening.h"
#include "gameplay/Pathing.h"
#include "physics/Force.h"
#include "physics/GravityForce.h"
#include "visuals/Animation.h"
#include "visuals/Camera.h"
#include "visuals/ImageAttachList.h"
#include "visuals/Particles.h"
#include "visuals/Visual.h"

namespace actions_test {
namespace {

using Orvane::MessageType;

// No "activate" property and one without a value both count as true, which gives two Activate
// messages and one Deactivate.
TEST_F(ActionsTest, ActivateObjectSendsActivateOrDeactivate) {
    Listen("runner", {});
    // "black" listens for the same messages to catch a broadcast. The counts below would be higher
    // if a message meant for the runner reached it too.
    Listen("black", {MessageType::Activate, MessageType::Deactivate});
    ScriptList(
        "switch",
        Act("ActivateObject", Prop("target", "runner")) +
            Act("ActivateObject", Prop("target", "runner") + Prop("activate", "false")) +
            Act("ActivateObject", Prop("target", "runner") + "<Property key=\"activate\"/>"));
    Steps(1);
    const auto on = Of(MessageType::Activate), off = Of(MessageType::Deactivate);
    ASSERT_EQ(on.size(), 2u);
    ASSERT_EQ(off.size(), 1u);
    for (const auto& h : on) {
        EXPECT_EQ(h.object, "runner");
        EXPECT_FALSE(h.broadcast);
    }
    EXPECT_EQ(off[0].object, "runner");
}

// If the named target does not exist, the message is broadcast instead of dropped, so it reaches
// an object the action never named.
TEST_F(ActionsTest, ActivateObjectWithoutItsTargetBroadcasts) {
    Listen("black", {MessageType::Activate, MessageType::Deactivate});
    ScriptList("switch",
               Act("ActivateObject", Prop("target", "nobody") + Prop("activate", "false")));
    Steps(1);
    const auto off = Of(MessageType::Deactivate);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].object, "black");
    EXPECT_TRUE(off[0].broadcast);
}

// The wait holds lane 1 for 0.1 s, 6 steps, and then RemoveThis runs. The fade lasts 10 s and is
// still under way at that moment, so its sequence can be gone only because deleting the list's
// object stopped it.
TEST_F(ActionsTest, RemoveThisDeletesTheListsObjectAndStopsItsOtherActions) {
    Orvane::Object* list = ScriptList(
        "doomed",
        Act("FadeObject", Prop("target", "black") + Prop("fadeTo", "1") + Prop("duration", "10")) +
            Act("Wait", Prop("duration", "0.1") + Lanes("blocks", {1})) +
            Act("RemoveThis", Lanes("lanes", {1})));
    // The id is kept because the list pointer must not be used once the object has deleted itself.
    const int id = list->id;
    Steps(2);
    // The sequence id also has to be read before the delete. The assertion after it matters:
    // without a running sequence the final check would prove nothing.
    const int fade = static_cast<FadeObject&>(*ListOf(list).actions[0]).sequenceId;
    ASSERT_TRUE(engine->sequencer.Contains(fade));
    Steps(10);
    EXPECT_EQ(engine->objectManager.FindById(id), nullptr);
    EXPECT_FALSE(engine->sequencer.Contains(fade));
}

// An object with a sprite sheet of two clips.
const char* kAnimated =
    "<Object name=\"walker\"><Component type=\"Spacial\"/><Component type=\"Visual\"/>"
    "<Component type=\"Animation\"><Property key=\"columns\">4</Property>"
    "<Property key=\"rows\">4</Property>"
    "<Animation name=\"idle\"><Property key=\"firstFrame\">0</Property>"
    "<Property key=\"lastFrame\">3</Property><Property key=\"speed\">0.5</Property></Animation>"
    "<Animation name=\"walk\"><Property key=\"firstFrame\">4</Property>"
    "<Property key=\"lastFrame\">7</Property><Property key=\"speed\">0.05</Property>"
    "</Animation><Property key=\"default\">idle</Property></Component></Object>";

// baseAnimSpeed and multAnimSpeed are multiplied into the time per frame, 0.1 * 2 = 0.2 s instead
// of the clip's own 0.5, and speedMultiplier stays 1. allSpeedScale is the property that sets
// speedMultiplier.
TEST_F(ActionsTest, SetAnimationWithOnlySpeedsKeepsTheClip) {
    Orvane::Object* walker = Script(kAnimated);
    auto* clips = walker->GetComponentAs<Animation>("Animation");
    Steps(1);
    const int clip = clips->clipIndex;
    ScriptList("director",
               Act("SetAnimation", Prop("target", "walker") + Prop("baseAnimSpeed", "0.1") +
                                       Prop("multAnimSpeed", "2")));
    Steps(1);
    EXPECT_FLOAT_EQ(clips->secondsPerFrame, 0.2f);
    EXPECT_EQ(clips->clipIndex, clip);
    EXPECT_EQ(clips->speedMultiplier, 1);
    ScriptList("director",
               Act("SetAnimation", Prop("target", "walker") + Prop("animation", "walk") +
                                       Prop("allSpeedScale", "3")));
    Steps(1);
    ASSERT_NE(clips->CurrentClip(), nullptr);
    EXPECT_EQ(clips->CurrentClip()->name, "walk");
    EXPECT_EQ(clips->speedMultiplier, 3);
}

TEST_F(ActionsTest, SetAnimationWithoutATargetPlaysOnItsOwnObject) {
    std::string object = kAnimated;
    // Puts the action list just before the closing Object tag, so that it belongs to the walker
    // itself and an action without a target finds an Animation on its own object.
    object.insert(object.size() - std::string("</Object>").size(),
                  "<Component type=\"ActionList\">" +
                      Act("SetAnimation", Prop("animation", "walk") + Prop("startFrame", "2")) +
                      Act("SetAnimation", Prop("target", "nobody") + Prop("animation", "idle")) +
                      "</Component>");
    Orvane::Object* walker = Script(object);
    Steps(1);
    // A named but missing target does not fall back to the own object, or the second action would
    // have switched the walker to "idle".
    EXPECT_EQ(Left(walker), 0u);
    auto* clips = walker->GetComponentAs<Animation>("Animation");
    ASSERT_NE(clips->CurrentClip(), nullptr);
    EXPECT_EQ(clips->CurrentClip()->name, "walk");
    // startFrame counts from the first frame of the clip: 4 + 2 = 6. A frame of "walk" lasts 0.05
    // s, 3 steps, so it has not moved on yet.
    EXPECT_EQ(clips->currentFrame, 6);
}

TEST_F(ActionsTest, EnableParticlesSwitchesOnEveryEmitter) {
    Script(
        "<Object name=\"sparks\"><Component type=\"Spacial\"/><Component type=\"Particles\">"
        "<Emittor name=\"a\"><Property key=\"enabled\">false</Property></Emittor>"
        "<Emittor name=\"b\"><Property key=\"enabled\">false</Property></Emittor>"
        "</Component></Object>");
    Steps(1);
    auto* particles = Get<Particles>("sparks", "Particles");
    ASSERT_EQ(particles->emittors.size(), 2u);
    EXPECT_FALSE(particles->emittors[0].on);
    ScriptList("igniter", Act("EnableParticles", Prop("target", "sparks")) +
                              Act("EnableParticles", Prop("target", "nobody")));
    Steps(1);
    for (const Emittor& e : particles->emittors)
        EXPECT_TRUE(e.on) << e.name;
}

// The object without a name and the actions without a target would match if an empty target were
// looked up like any other name. Both components must keep their first values.
TEST_F(ActionsTest, AnEmptyTargetNamesNoObjectNotEvenAnUnnamedOne) {
    Orvane::Object* unnamed = Script(
        "<Object><Component type=\"Spacial\"/><Component type=\"Particles\">"
        "<Emittor name=\"a\"><Property key=\"enabled\">false</Property></Emittor>"
        "</Component></Object>");
    Steps(1);
    ScriptList("igniter",
               Act("EnableParticles", Prop("lanes", "0")) + Act("SetRotate", Prop("angle", "45")));
    Steps(1);
    EXPECT_FALSE(unnamed->GetComponentAs<Particles>("Particles")->emittors[0].on);
    EXPECT_EQ(unnamed->GetComponentAs<Spacial>("Spacial")->working.rotation, 0);
}

class FadeTest : public ActionsTest {
public:
    // The base SetUp goes first because the ghost is added to the game it prepares. The ghost has
    // two attached images so that tests can compare their opacity with that of its Visual.
    void SetUp() override {
        ActionsTest::SetUp();
        Script(
            "<Object name=\"ghost\"><Component type=\"Spacial\"/><Component type=\"Visual\"/>"
            "<Component type=\"ImageAttachList\">"
            "<Property key=\"left\"><Property key=\"visible\">true</Property></Property>"
            "<Property key=\"right\"><Property key=\"visible\">true</Property></Property>"
            "</Component></Object>");
    }
    float Opacity() { return Get<Visual>("ghost", "Visual")->sprite.command.opacity; }
};

// The start opacity is taken in the first step, which writes nothing. The 60 steps after it fall
// linearly, and the last one writes exactly 0.
TEST_F(FadeTest, AFadeWritesNothingFirstThenFallsLinearlyToExactlyItsEnd) {
    Orvane::Object* list =
        ScriptList("fader", Act("FadeObject", Prop("target", "ghost") + Prop("fadeTo", "0") +
                                                  Prop("duration", "1") + Lanes("blocks", {2})));
    ASSERT_EQ(Opacity(), 1);
    Get<Visual>("ghost", "Visual")->sprite.command.opacity = 1;
    Steps(1);
    EXPECT_EQ(Opacity(), 1);
    // Changing the opacity now shows that the fade does not read it again: the next step writes 1
    // - 1/60 = 0.983, counted from the 1 it saw at first, and not something below 0.5.
    Get<Visual>("ghost", "Visual")->sprite.command.opacity = 0.5f;
    Steps(1);
    EXPECT_NEAR(Opacity(), 1 - 1.0f / 60, 1e-4f) << "from the opacity of the first step";
    // 31 steps have now run, 30 of them fading, which is half of the second.
    Steps(29);
    EXPECT_NEAR(Opacity(), 0.5f, 0.01f);
    const int more = StepsUntilEmpty(list);
    EXPECT_GE(more, 30);
    EXPECT_LE(more, 32);
    EXPECT_EQ(Opacity(), 0);
    auto* images = Get<ImageAttachList>("ghost", "ImageAttachList");
    EXPECT_EQ(images->Find("left")->sprite.command.opacity, 1) << "not asked to fade them";
}

TEST_F(FadeTest, AFadeOfTheAttachedImagesKeepsThemWithTheVisual) {
    Orvane::Object* list = ScriptList(
        "fader", Act("FadeObject", Prop("target", "ghost") + Prop("fadeTo", "0.2") +
                                       Prop("duration", "0.5") + Prop("fadeImageAttach", "true")));
    auto* images = Get<ImageAttachList>("ghost", "ImageAttachList");
    // The fade takes 30 steps, so these 20 lie within it. The images must match the Visual in each
    // of them, not just at the end.
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        EXPECT_EQ(images->Find("left")->sprite.command.opacity, Opacity());
        EXPECT_EQ(images->Find("right")->sprite.command.opacity, Opacity());
    }
    EXPECT_GT(StepsUntilEmpty(list), 0);
    EXPECT_EQ(images->Find("right")->sprite.command.opacity, 0.2f);
}

// Until "later" exists the sequenceId stays 0 and no time passes. After the delete the remaining
// steps of the half second still run, and the action then leaves the list without its target.
TEST_F(FadeTest, AFadeWaitsForItsTargetAndOutlivesAGoneOne) {
    Orvane::Object* list =
        ScriptList("fader", Act("FadeObject", Prop("target", "later") + Prop("duration", "0.5")));
    Steps(10);
    EXPECT_EQ(static_cast<FadeObject&>(*ListOf(list).actions[0]).sequenceId, 0);
    Orvane::Object* later = Script(
        "<Object name=\"later\"><Component type=\"Spacial\"/><Component type=\"Visual\"/>"
        "</Object>");
    Steps(10);
    EXPECT_LT(later->GetComponentAs<Visual>("Visual")->sprite.command.opacity, 1);
    engine->objectManager.DeleteObject(later);
    EXPECT_GT(StepsUntilEmpty(list), 0);
}

TEST_F(ActionsTest, SetDampingEnabledSwitchesTheTargetsDamping) {
    Script(
        "<Object name=\"drifter\"><Component type=\"Spacial\"/><Component type=\"Physical\"/>"
        "<Component type=\"DampingForce\"><Property key=\"strength\">0.9</Property>"
        "</Component></Object>");
    auto* damping = Get<Orvane::DampingForce>("drifter", "DampingForce");
    // The third action names no existing object and leaves "enabled" at its default of true. The
    // drifter's damping must stay off, so that action may not reach it.
    ScriptList("switch",
               Act("SetDampingEnabled", Prop("target", "drifter") + Prop("enabled", "false")) +
                   Act("SetDampingEnabled", Prop("target", "runner") + Prop("enabled", "false")) +
                   Act("SetDampingEnabled", Prop("target", "nobody")));
    Steps(1);
    EXPECT_FALSE(damping->enabled);
    // Without the "enabled" property the action switches damping on.
    ScriptList("switch", Act("SetDampingEnabled", Prop("target", "drifter")));
    Steps(1);
    EXPECT_TRUE(damping->enabled);
}

class PlayerModeTest : public ActionsTest {
public:
    // Runs one step after adding the action, so the mode is already in force when this returns.
    void Mode(const std::string& mode) {
        ScriptList("director", Act("ChangePlayerMode", Prop("mode", mode)));
        Steps(1);
    }
    FloatUp& Float() { return *Get<FloatUp>("player", "FloatUp"); }
};

// The float makes its force when it first pushes, which is why 30 steps come before the check.
// Going back to "default" keeps the force object and disables it; the assertion guards the
// dereference at the end.
TEST_F(PlayerModeTest, FloatThenDefaultGivesControlBack) {
    Mode("float");
    EXPECT_FALSE(ThePlayer().active);
    EXPECT_TRUE(Float().active);
    Steps(30);
    ASSERT_NE(Float().force, nullptr) << "the float pushed";
    Mode("default");
    EXPECT_TRUE(ThePlayer().active);
    EXPECT_FALSE(Float().active);
    EXPECT_FALSE(Float().force->enabled);
}

// Mode names are case-sensitive. "Default" with a capital must leave the player as "static" put
// it, while "default" would have made it active again.
TEST_F(PlayerModeTest, StaticStopsThePlayerAndAnUnknownModeDoesNothing) {
    Mode("static");
    EXPECT_FALSE(ThePlayer().active);
    Mode("Default");
    EXPECT_FALSE(ThePlayer().active);
    EXPECT_FALSE(Float().active);
}

// The mode finds its flower through the object name "flowerTop" and has to cope with there being
// none. When it exists, its FlowerOpening component is disabled.
TEST_F(PlayerModeTest, NoFlowerLetsThePlayerGo) {
    Mode("noFlower");  // no flower: nothing to do
    Orvane::Object* top = Spot("flowerTop", 0, 0);
    auto* flower = static_cast<FlowerOpening*>(top->AddComponent(new FlowerOpening));
    ASSERT_TRUE(flower->enabled);
    Mode("noFlower");
    EXPECT_FALSE(flower->enabled);
}

// The finale works on objects found by name, and each may be missing. With all of them present it
// stops the player, lets the waiting path go, points the camera at "heroReturnVisual" and
// activates the FinalePlayer.
TEST_F(PlayerModeTest, TheFinaleHandsTheSceneToTheReturningHero) {
    Mode("finale");  // none of the finale's objects yet: only the player stops
    EXPECT_FALSE(ThePlayer().active);
    // Made active again so that the second finale has to stop the player itself.
    ThePlayer().SetActive(true);
    Script(
        "<Object name=\"heroReturnPath\"><Component type=\"Pathing\">"
        "<Property key=\"maskObject\">heroReturnVisual</Property>"
        "<Point><Property key=\"position\"><Property key=\"x\">0</Property></Property>"
        "<Property key=\"speed\">10</Property></Point></Component></Object>");
    Spot("heroReturnVisual", 700, 700);
    Orvane::Object* hero = Spot("heroReturn", 0, 0);
    auto* finale = static_cast<FinalePlayer*>(hero->AddComponent(new FinalePlayer));
    // The path must be waiting beforehand, or the later check that it was let go would pass
    // without the finale doing anything.
    ASSERT_TRUE(Get<Pathing>("heroReturnPath", "Pathing")->waiting);
    Mode("finale");
    EXPECT_FALSE(ThePlayer().active);
    EXPECT_FALSE(Get<Pathing>("heroReturnPath", "Pathing")->waiting);
    EXPECT_EQ(Get<Camera>("camera", "Camera")->targetId, Find("heroReturnVisual")->id);
    EXPECT_TRUE(finale->active);
}

// Without the "free" property the flag is set; "false" clears it again.
TEST_F(ActionsTest, FreePlayerSetsAndClearsTheFreeFlag) {
    ScriptList("freer", Act("FreePlayer", Prop("lanes", "0")));
    Steps(1);
    EXPECT_TRUE(ThePlayer().isFree);
    ScriptList("freer", Act("FreePlayer", Prop("free", "false")));
    Steps(1);
    EXPECT_FALSE(ThePlayer().isFree);
}

TEST_F(ActionsTest, DisableInputOffAndOnAgainRestoresKeysAndPad) {
    ScriptList("mute", Act("DisableInput", Prop("disable", "true")));
    Steps(1);
    EXPECT_FALSE(engine->input.inputEnabled);
    // This list stays alive through the whole test. The tap and the press made while input is off
    // must leave its action waiting, and the press after input is back on must complete it.
    Orvane::Object* keys = ScriptList("keys", Act("DetectKey", Prop("key", "13")));
    Steps(1, Keys("0 tap return"));
    run->pad.state.buttons = Orvane::PadButton::A;
    Steps(1);
    // The button is let go for a step, so that the press after input returns counts as a new one.
    run->pad.state.buttons = 0;
    Steps(1);
    EXPECT_EQ(Left(keys), 1u) << "no key and no pad while input is off";
    ScriptList("unmute", Act("DisableInput", Prop("disable", "false")));
    Steps(1);
    EXPECT_TRUE(engine->input.inputEnabled);
    run->pad.state.buttons = Orvane::PadButton::A;
    Steps(1);
    run->pad.state.buttons = 0;
    EXPECT_EQ(Left(keys), 0u);
}

}  // namespace
}  // namespace actions_test
