// The scenes of the shipped rooms: every action element of the data is one the list builds, and
// names only objects, tracks and rooms that are there; the first room's intro, the road's music
// and the closing room with its own tune play as a player should see and hear them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../MainTestSupport.h"
#include "actions/ActionList.h"
#include "audio/MusicPlayer.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "core/XmlProperties.h"
#include "gameplay/Attracted.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "visuals/Camera.h"
#include "visuals/Visual.h"
#include "world/RoomManager.h"

namespace actions_test {
namespace {

namespace fs = std::filesystem;

// The path is relative, so the tests must run from the folder that contains Data.
const std::string kXml = "Data/XML/";

// A world file that fails to load, or has no Rooms element, gives an empty set; the caller must
// check for that before looking names up.
std::set<std::string> WorldRooms() {
    std::set<std::string> names;
    Orvane::XmlFile world;
    if (!world.Load(kXml + "World.xml")) return names;
    auto* rooms = world.root()->first_node("Rooms");
    for (auto* room = rooms ? rooms->first_node("Room") : nullptr; room;
         room = room->next_sibling("Room"))
        if (auto* name = room->first_attribute("name")) names.insert(name->value());
    return names;
}

// Object names, track aliases and the action lists of one room file.
struct RoomScenes {
    std::set<std::string> objects{"player", "camera"};  // permanent, from the rooms before
    std::set<std::string> songs;
    // The element pointers belong to the parsed document, so the XmlFile they came from must
    // outlive this struct.
    std::vector<std::pair<std::string, rapidxml::xml_node<>*>> lists;  // object name, element
};

// Walks the tree depth first and passes down the name of the nearest named Object around a node.
// An ActionList inside Object "a" is stored as ("a", element) and not entered, because its
// children are actions, which the test reads itself.
void Collect(rapidxml::xml_node<>* node, RoomScenes& scenes, const std::string& object) {
    for (auto* child = Orvane::FirstElement(node); child; child = Orvane::NextElement(child)) {
        // A copy for each child, so the name of one Object does not carry over to its siblings. An
        // Object without a name keeps the name from outside.
        std::string owner = object;
        // Built from pointer and length, so it does not depend on the parser having terminated the
        // name.
        const std::string element(child->name(), child->name_size());
        if (element == "Object") {
            if (auto* name = child->first_attribute("name")) owner = name->value();
            scenes.objects.insert(owner);
        }
        if (element == "Track")
            for (auto* p = Orvane::FirstElement(child); p; p = Orvane::NextElement(p))
                if (Orvane::PropertyKey(p) == "alias") scenes.songs.insert(Orvane::ReadText(p));
        auto* type = child->first_attribute("type");
        if (element == "Component" && type && std::string(type->value()) == "ActionList")
            scenes.lists.emplace_back(owner, child);
        else
            Collect(child, scenes, owner);
    }
}

// References are resolved per room file: a target must be an object of the same file, or the
// player or camera, and a song must be a track of that file. Room names are checked against the
// whole world.
TEST(ShippedScenes, EveryActionIsBuiltAndNamesWhatIsThere) {
    const std::set<std::string> rooms = WorldRooms();
    ASSERT_FALSE(rooms.empty());
    int actions = 0;
    for (const auto& entry : fs::directory_iterator(kXml + "Rooms")) {
        Orvane::XmlFile file;
        ASSERT_TRUE(file.Load(entry.path().string())) << file.error();
        RoomScenes scenes;
        Collect(file.root(), scenes, "");
        const std::string where = entry.path().filename().string();
        for (const auto& [object, list] : scenes.lists) {
            for (auto* a = Orvane::FirstElement(list); a; a = Orvane::NextElement(a)) {
                const std::string kind = Orvane::PropertyKey(a);
                SCOPED_TRACE(where + ", object " + object + ", " + kind);
                ++actions;
                EXPECT_NE(CreateAction(kind), nullptr) << "not a kind word: skipped unseen";
                EXPECT_FALSE(Orvane::IsSkippable(a)) << "no properties: skipped unseen";
                for (auto* p = Orvane::FirstElement(a); p; p = Orvane::NextElement(p)) {
                    const std::string key = Orvane::PropertyKey(p), value = Orvane::ReadText(p);
                    // The values of these three keys are names of objects; a misspelt one would
                    // otherwise show up only when the scene is played.
                    if (key == "target" || key == "tweenToTarget" || key == "firstGlimmet") {
                        EXPECT_TRUE(scenes.objects.count(value)) << "no object " << value;
                    } else if (key == "song") {
                        EXPECT_TRUE(scenes.songs.count(value)) << "no track " << value;
                    } else if (key == "roomName") {
                        EXPECT_TRUE(rooms.count(value)) << "no room " << value;
                    }
                }
                // This kind is checked apart from its properties: the room must have an object
                // called "black" whatever the element says.
                if (kind == "FadeToBlack") {
                    EXPECT_TRUE(scenes.objects.count("black"));
                }
            }
        }
    }
    // Without a lower bound the test would also pass if no action list had been found and the
    // loops had checked nothing.
    EXPECT_GE(actions, 10);
}

// One headless run of the shipped game.
class ShippedRun : public ::testing::Test {
public:
    // May be called again within a test: the old run is taken down first, then a new engine starts
    // in the given room. The fixed seed makes rand() give the same sequence in each run.
    void Enter(const std::string& room) {
        TearDown();
        std::srand(1);
        engine = std::make_unique<Orvane::Engine>("Data/defaultConfig.xml");
        run = std::make_unique<Orvane::HeadlessRun>(*engine);
        ASSERT_TRUE(run->Start(room));
    }
    // The run was built on the engine, so it goes first. Calling this twice is harmless, as
    // resetting an empty pointer does nothing; Enter relies on that.
    void TearDown() override {
        run.reset();
        engine.reset();
    }
    void Steps(int n, const Orvane::KeyScript& keys = Orvane::KeyScript()) {
        for (int i = 0; i < n; ++i)
            run->RunSteps(1, keys);
    }
    Orvane::Object* Find(const std::string& name) { return engine->objectManager.FindByName(name); }
    // Name of the object holding the player; empty for none.
    std::string Holder() {
        Orvane::Object* player = Find("player");
        const auto* held = player ? player->GetComponentAs<Attracted>("Attracted") : nullptr;
        // The holder is stored as an id, so it is looked up anew at each call instead of being
        // kept as a pointer.
        const Orvane::Object* by = held ? engine->objectManager.FindById(held->holder) : nullptr;
        return by ? by->name : std::string();
    }
    // A missing object or Spacial gives 0, which cannot be told from a real height of 0.
    float Y(const std::string& name) {
        Orvane::Object* o = Find(name);
        const auto* s = o ? o->GetComponentAs<Spacial>("Spacial") : nullptr;
        return s ? s->working.y : 0;
    }
    // The result points into tracks and is good until the next call, which replaces the copy.
    const Orvane::MusicTrack* Track(const std::string& alias) {
        tracks = engine->musicPlayer.Tracks();
        for (const auto& t : tracks)
            if (t.alias == alias) return &t;
        return nullptr;
    }
    std::string Room() const { return engine->roomManager.CurrentRoomName(); }

    // Declared before the engine, so the settings are in place when the engine is built and are
    // the last of these to go.
    Orvane::testing::ScratchSettings scratch{Orvane::testing::DefaultSettings()};
    std::unique_ptr<Orvane::Engine> engine;
    std::unique_ptr<Orvane::HeadlessRun> run;
    std::vector<Orvane::MusicTrack> tracks;
};

TEST_F(ShippedRun, TheFirstRoomTugsThePlayerIntoItsFirstCatchAndZoomsOut) {
    Enter("hedge_intro");
    Steps(30);
    const Camera* camera = Find("camera")->GetComponentAs<Camera>("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->zoomOverride);
    EXPECT_EQ(camera->zoomValue, 0.8f) << "close on the player";
    // The height at step 30 is the reference; the comparisons are exact, so even a slight drift
    // fails.
    const float hanging = Y("player");
    Steps(20);
    EXPECT_EQ(Y("player"), hanging) << "the player hangs still before the tug";
    ASSERT_NE(Track("main"), nullptr);
    EXPECT_EQ(Track("main")->targetVolume, 1) << "the music comes in";
    // A room jump fades the frame in from black over 2 s (120 steps): the hang goes on a
    // second past that, so the tug and the catch are seen in full.
    for (int step = 50; step < 170; ++step) {
        // Counting starts at 50 because 30 + 20 steps have already run. It stops at 170, ten short
        // of the 180 steps of the hang (120 of fade and 60 more).
        Steps(1);
        ASSERT_EQ(Y("player"), hanging) << "the player still hangs at step " << step;
    }
    int caught = 0;
    // If no catch happens within these 150 steps, caught stays 0 and fails the lower bound below.
    for (int step = 170; step < 320 && caught == 0; ++step) {
        Steps(1);
        if (Holder() == "firstCatch1") caught = step;
    }
    EXPECT_GT(caught, 180) << "after the wait and the tug";
    EXPECT_LT(caught, 260);
    // Gives the zoom time to settle on the room's own value, and shows that the catch still holds
    // the player afterwards.
    Steps(200);
    EXPECT_FALSE(camera->zoomOverride) << "the room's own zoom again";
    EXPECT_EQ(camera->zoomValue, engine->roomManager.CurrentRoomProperties().cameraScale);
    EXPECT_EQ(Holder(), "firstCatch1");
}

TEST_F(ShippedRun, ARoomEnteredDirectlyStartsTheRoadsMusicAndTheNextKeepsIt) {
    Enter("Timed");
    // A little over two seconds, by which time the music must have reached full volume.
    Steps(130);
    ASSERT_NE(Track("main"), nullptr);
    EXPECT_EQ(Track("main")->volume, 1);
    ++engine->roomManager.pendingAdvances;  // as the goal would
    Steps(2);
    ASSERT_EQ(Room(), "BlackHoles");
    // Looked at after each step, because a track that restarted or dipped at the room change could
    // be back at full volume by the end of the second.
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        ASSERT_NE(Track("main"), nullptr);
        EXPECT_EQ(Track("main")->volume, 1);
    }
}

TEST_F(ShippedRun, TheLastRoomFadesToBlackAndStartsTheWorldOver) {
    // This first run serves to read the order of the rooms; the one that is played starts at the
    // second Enter.
    Enter("");
    // Refers into the first engine, which the second Enter destroys. The name needed later is
    // therefore copied out before that, and rooms must not be used after it.
    const auto& rooms = engine->roomManager.rooms;
    // At least three rooms, so the one before the last is a valid index and not the first room.
    ASSERT_GE(rooms.size(), 3u);
    ASSERT_EQ(rooms.back().name, "End") << "the closing room ends the world";
    // The last game room, played by its key script into its goal.
    const std::string before = rooms[rooms.size() - 2].name;
    Enter(before);
    Orvane::KeyScript keys;
    std::string error;
    ASSERT_TRUE(
        keys.Parse(OrvaneTest::ReadFile("tests/gameplay/scripts/" + before + ".keys"), error))
        << error;
    // The limit of 3000 frames keeps a run that misses the goal from looping forever; the check
    // after the loop then fails.
    for (int frame = 0; frame < 3000 && Room() == before; ++frame)
        Steps(1, keys);
    ASSERT_EQ(Room(), "End");
    float darkest = 0;
    bool held = false;
    int frames = 0;
    // Bounded as well: if the room never changes, the loop ends at 1200 frames and the check for
    // room 0 fails.
    while (Room() == "End" && frames < 1200) {
        Steps(1, keys);
        ++frames;
        // Remembered once seen, since the player may no longer be held when the loop ends.
        held = held || Holder() == "end1";
        // Partway through the crossfade the bounds are loose, 0.3 and 0.7; at frame 290 both
        // volumes must be exactly at their ends.
        if (frames == 120) {
            // The closing tune comes in as the road's goes.
            ASSERT_NE(Track("deep"), nullptr);
            ASSERT_NE(Track("main"), nullptr);
            EXPECT_GT(Track("deep")->volume, 0.3f);
            EXPECT_LT(Track("main")->volume, 0.7f);
        }
        if (frames == 290) {
            EXPECT_EQ(Track("deep")->volume, 1);
            EXPECT_EQ(Track("main")->volume, 0);
        }
        // Looked up each frame, as the step just run may have changed the room and taken the
        // object away. The maximum keeps the peak opacity for the check after the loop.
        if (Orvane::Object* black = Find("black"))
            darkest =
                std::max(darkest, black->GetComponentAs<Visual>("Visual")->sprite.command.opacity);
    }
    EXPECT_TRUE(held) << "the goal's throw lands in the last Glimmet";
    EXPECT_EQ(darkest, 1) << "the screen was black before the room changed";
    EXPECT_GT(frames, 550) << "time to land, look and fade";
    EXPECT_EQ(engine->roomManager.currentRoom, 0) << "back at the title, in " << Room();
    // Whatever the closing scene did to the input, the player must be able to act again at the
    // title.
    EXPECT_TRUE(engine->input.inputEnabled);
}

}  // namespace
}  // namespace actions_test
