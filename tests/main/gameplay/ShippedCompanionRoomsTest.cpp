// The shipped rooms of the companions, played headless beyond what their key scripts show: the
// companion left behind at the gate and the killer that follows, the flower opening and
// letting go, the race's carry, and the friends gathering in the finale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../MainTestSupport.h"
#include "RoomFlowSupport.h"
#include "core/Spacial.h"
#include "gameplay/Attracted.h"
#include "gameplay/Attractor.h"
#include "gameplay/BHKiller.h"
#include "gameplay/CompanionBH.h"
#include "gameplay/CompanionRace.h"
#include "gameplay/FlowerOpening.h"
#include "gameplay/Glimmet.h"
#include "gameplay/Goal.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "world/RoomManager.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

// Plays one shipped room on an engine of its own, without the Lab helpers. Start comes first;
// RunTo then advances the same run in stages, with checks on the engine's objects in between.
class ShippedRoom : public ::testing::Test {
public:
    void Start(const std::string& room) {
        // A fixed seed makes everything drawn from rand repeat from run to run, which the exact
        // frame numbers in the tests depend on.
        std::srand(1);
        ASSERT_TRUE(run.Start(room)) << room;
        // Logging is switched on after the room has started, so the logger is told by hand which
        // room it is in. Events counts from this logger's batch.
        engine.logging = true;
        Orvane::gLogger = &engine.logger;
        engine.logger.EnterRoom(room);
    }
    // Runs frames of the script (frames counted from the room's start).
    void RunTo(int frame, const std::string& keys = "") {
        // The script is parsed anew on each call, but its frames are absolute. A second call may
        // therefore pass the same keys to go on with them, and entries before the current frame
        // are simply past. A target already reached runs nothing.
        Orvane::KeyScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(keys, error)) << error;
        while (run.frame < frame)
            run.RunSteps(1, script);
    }
    Orvane::Object* Find(const std::string& name) { return engine.objectManager.FindByName(name); }
    template <class T>
    T* Get(const std::string& name, const char* type) {
        Orvane::Object* o = Find(name);
        return o ? o->GetComponentAs<T>(type) : nullptr;
    }
    // Follows the holder id kept in the player's Attracted to the name of that object. The result
    // is empty when the component is absent or no object has that id.
    std::string Holder() {
        const auto* held = Get<Attracted>("player", "Attracted");
        const Orvane::Object* h = held ? engine.objectManager.FindById(held->holder) : nullptr;
        return h ? h->name : "";
    }
    std::string Room() const { return engine.roomManager.CurrentRoomName(); }
    int Events(const std::string& id) const {
        const std::string batch = engine.logger.EventBatch();
        // The closing quote keeps an id from matching a longer one that begins with it: "Death"
        // does not count "Death:BlackHole". The spacing has to be the same as in the batch text.
        const std::string needle = "\"event_id\": \"" + id + "\"";
        int n = 0;
        for (size_t at = batch.find(needle); at != std::string::npos;
             at = batch.find(needle, at + 1))
            ++n;
        return n;
    }

    // The order of these members matters: the settings are in place before the engine is built,
    // and the run refers to the engine. They are destroyed in reverse, so the engine outlives the
    // run.
    Orvane::testing::ScratchSettings scratch{Orvane::testing::DefaultSettings()};
    Orvane::Engine engine{"Data/defaultConfig.xml"};
    Orvane::HeadlessRun run{engine};
};

// Straight through the gate from the second Glimmet, without calling the companion.
const char* const kAlone = "150 tap return, 230 down d, 250 tap return, 251 up d";
// Up-right through the blue call first, then on through the gate.
const char* const kTogether =
    "150 tap return, 230 down d, 230 down w, 250 tap return, 251 up d, 251 up w, "
    "330 tap return, 420 tap return";

TEST_F(ShippedRoom, TheCompanionComesThroughTheGateWhenCalledAndOpensTheGoal) {
    Start("Companion_Gate");
    RunTo(400, kTogether);
    EXPECT_FALSE(Get<Glimmet>("companionRescue", "Glimmet") == nullptr);
    EXPECT_FALSE(Get<Attractor>("companionRescue", "Attractor")->enabled) << "no rescue needed";
    EXPECT_TRUE(Get<CompanionBH>("companionBH", "CompanionBH")->respawnOnReset);
    EXPECT_FALSE(Get<BHKiller>("bhKiller_Companion_Gate", "BHKiller")->running);
    EXPECT_TRUE(Get<Goal>("goal-Companion_Gate", "Goal")->armed) << "the companion's curtain";
}

TEST_F(ShippedRoom, ACompanionLeftBehindWakesTheKillerThatSwallowsThePlayerAndTheLights) {
    Start("Companion_Gate");
    RunTo(360, kAlone);
    EXPECT_FALSE(Get<CompanionBH>("companionBH", "CompanionBH")->respawnOnReset);
    ASSERT_NE(Find("bhKiller_Companion_Gate"), nullptr);
    EXPECT_TRUE(Get<BHKiller>("bhKiller_Companion_Gate", "BHKiller")->running);
    EXPECT_FALSE(Get<Goal>("goal-Companion_Gate", "Goal")->armed);
    // The same keys again: the last of them was at frame 251, so these frames pass without input
    // while the killer grows.
    RunTo(720, kAlone);
    EXPECT_EQ(Events("Death:BlackHole"), 1);
    EXPECT_EQ(Find("bhKiller_Companion_Gate"), nullptr) << "gone once it covered the room";
    // Counts the lanterns that are no longer visible, from lantern1 to lantern8.
    int out = 0;
    for (int i = 1; i <= 8; ++i)
        out += !Get<BHVictim>("lantern" + std::to_string(i), "BHVictim")->visible;
    EXPECT_EQ(out, 8) << "every lantern went out";
    // Back above the checkpoint before the gate, where the Glimmet the killer woke throws the
    // player through the light that opens the goal: the room ends without the companion.
    EXPECT_EQ(Holder(), "companion4");
    EXPECT_TRUE(Get<Goal>("goal-Companion_Gate", "Goal")->armed);
    EXPECT_FALSE(Get<CompanionBH>("companionBH", "CompanionBH")->respawnOnReset);
    // Script frames count from the start of the run, so the tap is placed relative to the present
    // frame. The loop stops as soon as the room changes and gives up after 200 frames.
    const int at = run.frame;
    Orvane::KeyScript script;
    script.Add(at + 10, 13, Orvane::KeyScript::KeyAction::Tap);
    while (run.frame < at + 200 && Room() == "Companion_Gate")
        run.RunSteps(1, script);
    EXPECT_EQ(Room(), "Zibbet_Race");
}

TEST_F(ShippedRoom, TheRacingCompanionCarriesThePlayerIntoTheGoalItOpened) {
    Start("Zibbet_Race");
    RunTo(480, "150 tap return, 240 tap return, 420 tap return");
    EXPECT_EQ(Holder(), "zibbet");
    EXPECT_TRUE(Get<Goal>("goal-Zibbet-Race", "Goal")->armed);
    EXPECT_EQ(Find("zibbetPath"), nullptr) << "the carry removes the path";
    // No keys from here on: the carry alone has to bring the player into the goal and on to the
    // next room.
    RunTo(600, "");
    EXPECT_EQ(Room(), "Flower_Ride");
}

TEST_F(ShippedRoom, AThrowBeforeTheRacingCompanionStopsMissesIt) {
    Start("Zibbet_Race");
    // Only the last tap differs from the successful run, at frame 300 instead of 420. The player
    // flies out of the room, and the path stays because no carry began.
    RunTo(500, "150 tap return, 240 tap return, 300 tap return");
    EXPECT_EQ(Events("Death:OutOfBounds"), 1);
    EXPECT_NE(Find("zibbetPath"), nullptr);
}

TEST_F(ShippedRoom, TheFlowerOpensWhenTheRacerPassesAndThenLetsThePlayerGo) {
    Start("Flower_Ride");
    RunTo(10);
    auto* flower = Get<FlowerOpening>("flowerTop", "FlowerOpening");
    ASSERT_NE(flower, nullptr);
    EXPECT_NE(flower->BoneImage(), nullptr) << "the flower follows the bone \"bone5\"";
    EXPECT_EQ(Holder(), "flower1");
    // onPath turns true before opened does: at frame 130 the opening is under way, and by frame
    // 300 it is complete.
    RunTo(130);
    EXPECT_FALSE(flower->opened);
    EXPECT_TRUE(flower->onPath) << "the racer flying by opened it";
    RunTo(300);
    EXPECT_TRUE(flower->opened);
    EXPECT_TRUE(flower->enabled);
    RunTo(350);
    EXPECT_FALSE(flower->enabled) << "its ring closed";
    EXPECT_EQ(Holder(), "flower1");
}

TEST_F(ShippedRoom, TheFriendsOfTheFinaleGatherAtTheHerosPath) {
    Start("Finale");
    std::vector<Heard> heard;
    Orvane::Object* player = Find("player");
    // The probe hears broadcasts only for the types it is subscribed to, so the arrivals need the
    // Subscribe call below.
    auto* probe = player->AddComponent(new Probe(heard));
    engine.messageManager.Subscribe(probe, MessageType::CompanionArrived);
    RunTo(200);
    // The log also holds other messages addressed to the player, so the arrivals are picked out by
    // type.
    int arrivals = 0;
    for (const Heard& h : heard)
        arrivals += h.type == MessageType::CompanionArrived;
    EXPECT_EQ(arrivals, 3) << "each friend arrives once";
    const Spacial* friend1 = Get<Spacial>("friend1", "Spacial");
    // The place where the friends gather is the position of the object heroReturn, which friend1
    // must match on both axes.
    const Spacial* start = Get<Spacial>("heroReturn", "Spacial");
    ASSERT_NE(friend1, nullptr);
    EXPECT_FLOAT_EQ(friend1->working.x, start->working.x);
    EXPECT_FLOAT_EQ(friend1->working.y, start->working.y);
}

}  // namespace
}  // namespace gameplay_test
