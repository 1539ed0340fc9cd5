// The room manager with its loader thread: entering, advancing, jumping and retiring rooms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "WorldTestSupport.h"
#include "audio/MusicPlayer.h"
#include "core/Dostep.h"
#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/StopSignal.h"
#include "core/XmlProperties.h"
#include "world/RoomManager.h"

using namespace worldtest;
using Orvane::gRoomManager;
using Orvane::Object;
using Orvane::RoomManager;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Records on which thread each stage ran; asks for the images and sounds its XML names.
class Probe : public Orvane::Component {
public:
    std::string Name() const override { return "Probe"; }
    void Reset() override { resetThread = std::this_thread::get_id(); }
    void Read(rapidxml::xml_node<>* element) override {
        readThread = std::this_thread::get_id();
        seenOriginX = gRoomManager->loadingRoomProperties.originX;
        for (auto* p = Orvane::FirstElement(element); p; p = Orvane::NextElement(p)) {
            const std::string key = Orvane::PropertyKey(p);
            if (key == "image") textures.push_back(gRoomManager->LoadTexture(Orvane::ReadText(p)));
            if (key == "sound")
                sounds.push_back(gRoomManager->LoadSound(Orvane::ReadText(p), false, false));
            if (key == "throw") throw Orvane::Error("probe refused", "Probe::Read", "probe.xml");
        }
    }
    void Start() override {
        startThread = std::this_thread::get_id();
        ++starts;
    }
    void Shutdown() override {
        std::lock_guard<std::mutex> lock(shutdownMutex);
        shutdowns.emplace_back(owner->name, std::this_thread::get_id());
    }

    static std::mutex shutdownMutex;
    static std::vector<std::pair<std::string, std::thread::id>> shutdowns;

    std::thread::id resetThread, readThread, startThread;
    float seenOriginX = -1;
    std::vector<unsigned> textures, sounds;
    int starts = 0;
};

std::mutex Probe::shutdownMutex;
std::vector<std::pair<std::string, std::thread::id>> Probe::shutdowns;

// Applies an element as the object manager does, then reads the Probe elements it skips.
void ReadWithProbes(Object& object, rapidxml::xml_node<>* element) {
    Orvane::gObjectManager->LoadObject(object, element);
    for (auto* c = Orvane::FirstElement(element); c; c = Orvane::NextElement(c)) {
        auto* type = c->first_attribute("type");
        if (!type || std::string(type->value()) != "Probe") continue;
        Orvane::Component* probe = object.GetComponent("Probe");
        if (!probe) probe = object.AddComponent(std::make_unique<Probe>());
        probe->Read(c);
    }
}

class RoomsTest : public testing::Test {
protected:
    void SetUp() override {
        Probe::shutdowns.clear();
        for (const char* name : {"shared.png", "alpha.png", "beta.png"})
            WriteFile(images.path() + name, EncodePng(SmallRGBA()));
        WriteFile(images.path() + "ding.wav", "RIFF");
        objects.xmlFolder = kFixtures;
        Orvane::gObjectManager = &objects;
        Orvane::gMessageManager = &messages;
        Orvane::gSequencer = &sequencer;
        rooms.Resources().SetBackend(&backend);
        rooms.SetObjectReader(ReadWithProbes);
        rooms.Init();
    }
    void TearDown() override {
        rooms.Shutdown();
        Orvane::gObjectManager = nullptr;
        Orvane::gMessageManager = nullptr;
        Orvane::gSequencer = nullptr;
    }

    void Load(int start) {
        testing::internal::CaptureStdout();
        rooms.LoadWorld("World.xml", start);
        testing::internal::GetCapturedStdout();
    }
    // Lets the loader finish everything queued, serving its uploads.
    void LetLoaderFinish() {
        rooms.Loader().WaitUntilDone([&] { backend.UploadPending(rooms.Resources()); });
    }
    Probe* ProbeOf(const std::string& name) {
        Object* object = objects.FindByName(name);
        return object ? object->GetComponentAs<Probe>("Probe") : nullptr;
    }
    std::vector<std::string> LiveNames() {
        std::vector<std::string> names;
        for (const auto& object : objects.live)
            names.push_back(object->name);
        return names;
    }
    void WaitForAnImageInTheHandOff() {
        for (;;) {
            const uint64_t seen = rooms.Loader().wake.Count();
            SDL_Surface* waiting = nullptr;
            bool is3D = false;
            if (rooms.PeekUpload(waiting, is3D)) return;
            rooms.Loader().wake.WaitPast(seen);
        }
    }
    void Step() {  // what the end of a fixed step does with flagged objects
        objects.Purge();
    }

    ScratchFolder images;
    RecordingBackend backend{images.path(), images.path()};
    Orvane::ObjectManager objects;
    Orvane::MessageManager messages;
    Orvane::DostepSequencer sequencer;
    RoomManager rooms;
};

TEST_F(RoomsTest, StartsInTheStartingRoomWithObjectsReadOnTheLoaderAndStartedHere) {
    Load(-1);
    EXPECT_EQ(gRoomManager, &rooms);
    ASSERT_EQ(rooms.rooms.size(), 4u);
    EXPECT_EQ(rooms.currentRoom, 1);
    EXPECT_EQ(rooms.CurrentRoomName(), "beta");
    EXPECT_THAT(LiveNames(), ElementsAre("player", "betaOne", "lingering"));

    const auto main = std::this_thread::get_id();
    for (const std::string name : {"player", "betaOne", "lingering"}) {
        Probe* probe = ProbeOf(name);
        ASSERT_NE(probe, nullptr) << name;
        EXPECT_NE(probe->resetThread, main) << name;
        EXPECT_NE(probe->readThread, main) << name;
        EXPECT_EQ(probe->startThread, main) << name;
        EXPECT_EQ(probe->starts, 1) << name;
    }
    // The room's images were uploaded before its objects started, on this thread.
    Probe* betaOne = ProbeOf("betaOne");
    ASSERT_EQ(betaOne->textures.size(), 1u);
    EXPECT_NE(rooms.GetGLTexture(betaOne->textures[0]), 0u);
    ASSERT_GE(backend.CreatedCount(), 1u);
    EXPECT_EQ(backend.createThreads[0], main);

    // Laid out from the offsets, and the entered room's own file on top.
    const Orvane::RoomProperties& beta = rooms.CurrentRoomProperties();
    EXPECT_EQ(beta.originX, 1000);
    EXPECT_EQ(beta.cameraScaleEnd, 2);
    EXPECT_EQ(rooms.rooms[3].properties.originX, 2500);
    EXPECT_EQ(betaOne->seenOriginX, 1000);
}

TEST_F(RoomsTest, NextRoomIsPreloadedAndStagedUntilEntered) {
    Load(0);
    testing::internal::CaptureStdout();
    LetLoaderFinish();
    testing::internal::GetCapturedStdout();
    // beta's permanent player was a duplicate and went at once; the rest wait unstarted.
    EXPECT_EQ(rooms.StagedCount(), 2u);
    EXPECT_EQ(objects.FindByName("betaOne"), nullptr);

    rooms.pendingAdvances = 1;
    rooms.PerFrame();
    EXPECT_EQ(rooms.currentRoom, 1);
    Probe* betaOne = ProbeOf("betaOne");
    ASSERT_NE(betaOne, nullptr);
    EXPECT_EQ(betaOne->starts, 1);
    // The duplicate's id went to the next object; it was destroyed here, not on the loader.
    EXPECT_EQ(objects.FindIdByName("betaOne"), 4);
    EXPECT_THAT(Probe::shutdowns, testing::Contains(std::make_pair(std::string("player"),
                                                                   std::this_thread::get_id())));
    EXPECT_THAT(Probe::shutdowns,
                testing::Each(testing::Field(&std::pair<std::string, std::thread::id>::second,
                                             std::this_thread::get_id())));
    EXPECT_EQ(ProbeOf("player")->starts, 1);  // the first player, started once
}

TEST_F(RoomsTest, SameImageInTwoObjectsIsOneIdAndOneDecode) {
    Load(0);
    Probe* one = ProbeOf("alphaOne");
    Probe* two = ProbeOf("alphaTwo");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->textures[0], two->textures[0]);
    EXPECT_NE(one->textures[1], one->textures[0]);
    EXPECT_EQ(rooms.GetGLTexture(one->textures[0]), rooms.GetGLTexture(two->textures[0]));
    EXPECT_NE(two->sounds[0], 0u);
    EXPECT_EQ(rooms.GetSound(two->sounds[0]).generation, 1u);
}

TEST_F(RoomsTest, AdvancesRetireRoomsTwoBehindAndReleaseTheirResourcesLater) {
    Load(0);
    const unsigned alphaTexture = ProbeOf("alphaOne")->textures[1];
    const unsigned alphaGL = rooms.GetGLTexture(alphaTexture);
    const unsigned sharedTexture = ProbeOf("alphaOne")->textures[0];

    rooms.pendingAdvances = 1;
    rooms.PerFrame();  // beta: alpha's objects stay for one room
    Step();
    EXPECT_THAT(LiveNames(), ElementsAre("alphaOne", "alphaTwo", "player", "betaOne", "lingering"));

    testing::internal::CaptureStdout();
    rooms.pendingAdvances = 1;
    rooms.PerFrame();  // gamma: alpha's go, the permanent player stays
    Step();
    EXPECT_THAT(LiveNames(), ElementsAre("player", "betaOne", "lingering", "gammaOne", "artOne",
                                         "artTwo", "artThree"));

    rooms.pendingAdvances = 1;
    rooms.PerFrame();  // delta: beta's go, but "lingering" persists one room longer
    Step();
    testing::internal::GetCapturedStdout();
    EXPECT_THAT(LiveNames(), ElementsAre("player", "lingering", "gammaOne", "artOne", "artTwo",
                                         "artThree", "deltaEarly", "deltaLate"));
    EXPECT_EQ(rooms.CurrentRoomProperties().originX, 2500);
    EXPECT_EQ(ProbeOf("deltaEarly")->seenOriginX, 2000);  // before the Properties element
    EXPECT_EQ(ProbeOf("deltaLate")->seenOriginX, 2500);

    // Images: alpha's own goes once the loader has signalled, on a frame of its own; the one
    // gamma asked for again stays.
    LetLoaderFinish();
    EXPECT_NE(rooms.GetGLTexture(alphaTexture), 0u);
    rooms.PerFrame();
    EXPECT_EQ(rooms.GetGLTexture(alphaTexture), 0u);
    EXPECT_THAT(backend.deleted, testing::Contains(alphaGL));
    EXPECT_NE(rooms.GetGLTexture(sharedTexture), 0u);

    // Past the last room: the advance is used up and nothing happens.
    rooms.pendingAdvances = 1;
    rooms.PerFrame();
    EXPECT_EQ(rooms.currentRoom, 3);
    EXPECT_EQ(rooms.pendingAdvances, 0);
    EXPECT_EQ(rooms.NextRoomProperties(), nullptr);
}

TEST_F(RoomsTest, AnAdvanceAndAJumpInOneFrameDoOnlyTheAdvance) {
    Load(0);
    const int playerId = objects.FindIdByName("player");
    rooms.pendingAdvances = 1;
    rooms.jumpRequest = 0;
    rooms.PerFrame();
    EXPECT_EQ(rooms.currentRoom, 1);
    EXPECT_EQ(rooms.jumpRequest, -1);
    EXPECT_EQ(objects.FindIdByName("player"), playerId);
    EXPECT_EQ(ProbeOf("player")->starts, 1);
}

TEST_F(RoomsTest, TwoPendingAdvancesPassTwoRoomsInOneFrame) {
    Load(0);
    testing::internal::CaptureStdout();
    rooms.pendingAdvances = 2;
    rooms.PerFrame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(rooms.currentRoom, 2);
    EXPECT_EQ(rooms.pendingAdvances, 0);
    ASSERT_NE(ProbeOf("gammaOne"), nullptr);
    EXPECT_EQ(ProbeOf("gammaOne")->starts, 1);
    ASSERT_NE(ProbeOf("betaOne"), nullptr);
    EXPECT_EQ(ProbeOf("betaOne")->starts, 1);
}

TEST_F(RoomsTest, JumpToTheCurrentRoomRebuildsEveryObjectWithIdsFromOne) {
    Load(0);
    rooms.pendingAdvances = 1;
    rooms.PerFrame();
    ASSERT_EQ(rooms.currentRoom, 1);
    rooms.jumpRequest = 1;
    rooms.PerFrame();
    EXPECT_EQ(rooms.currentRoom, 1);
    EXPECT_EQ(rooms.jumpRequest, -1);
    EXPECT_THAT(LiveNames(), ElementsAre("player", "betaOne", "lingering"));
    EXPECT_EQ(objects.FindIdByName("player"), 1);
    EXPECT_EQ(ProbeOf("player")->starts, 1);  // a new player
    LetLoaderFinish();
    EXPECT_EQ(rooms.currentGeneration, rooms.loadGeneration - 1);  // gamma was preloaded
}

TEST_F(RoomsTest, JumpWhileTheLoaderWaitsForAnUploadWithdrawsThatImage) {
    backend.serveLimit = 2;  // alpha's two images; beta's then waits in the hand-off
    Load(0);
    WaitForAnImageInTheHandOff();
    const size_t created = backend.CreatedCount();
    rooms.JumpTo(0);
    EXPECT_EQ(rooms.currentRoom, 0);
    EXPECT_THAT(LiveNames(), ElementsAre("alphaOne", "alphaTwo", "player"));
    EXPECT_EQ(backend.CreatedCount(), created);
    EXPECT_EQ(rooms.GetGLTexture(3), 0u);  // beta.png's first record is gone
}

TEST_F(RoomsTest, ShutdownWhileTheLoaderWaitsForAnUploadEndsTheThread) {
    backend.serveLimit = 2;  // beta's image waits in the hand-off
    Load(0);
    WaitForAnImageInTheHandOff();
    rooms.Shutdown();
    EXPECT_FALSE(rooms.Loader().Running());
    EXPECT_EQ(backend.CreatedCount(), 2u);  // the waiting image was never uploaded
    EXPECT_EQ(rooms.Resources().TextureCount(), 0u);
    SDL_Surface* waiting = nullptr;
    bool is3D = false;
    EXPECT_FALSE(rooms.PeekUpload(waiting, is3D));
}

TEST_F(RoomsTest, UnloadRequestRetiresThePreviousRoomAtOnce) {
    Load(0);
    rooms.pendingAdvances = 1;
    rooms.PerFrame();
    Step();
    ASSERT_NE(objects.FindByName("alphaOne"), nullptr);  // kept one room behind
    rooms.unloadRequest = true;                          // the camera's glide into beta has ended
    rooms.PerFrame();
    Step();
    EXPECT_FALSE(rooms.unloadRequest);
    EXPECT_THAT(LiveNames(), ElementsAre("player", "betaOne", "lingering"));
}

TEST_F(RoomsTest, ReloadAfterAModeChangeKeepsIdsAndGivesNewNames) {
    Load(0);
    LetLoaderFinish();
    const unsigned id = ProbeOf("alphaOne")->textures[0];
    const unsigned before = rooms.GetGLTexture(id);
    rooms.ReloadTextures();
    EXPECT_NE(rooms.GetGLTexture(id), 0u);
    EXPECT_NE(rooms.GetGLTexture(id), before);
    EXPECT_EQ(ProbeOf("alphaOne")->textures[0], id);
}

TEST_F(RoomsTest, ReloadWhileTheLoaderWaitsForAnUploadLetsThatUploadFinishFirst) {
    backend.serveLimit = 2;
    Load(0);
    WaitForAnImageInTheHandOff();
    backend.serveLimit = -1;
    rooms.ReloadTextures();
    for (unsigned id = 1; id <= rooms.Resources().TextureCount(); ++id)
        EXPECT_NE(rooms.GetGLTexture(id), 0u) << id;
    SDL_Surface* waiting = nullptr;
    bool is3D = false;
    EXPECT_FALSE(rooms.PeekUpload(waiting, is3D));
}

// The images the loader hands over while the reload waits for it are uploaded in the new
// context: they are kept, not orphaned and decoded again.
TEST_F(RoomsTest, ReloadKeepsWhatWasUploadedWhileItWaitedForTheLoader) {
    backend.serveLimit = 2;
    Load(0);
    WaitForAnImageInTheHandOff();
    const unsigned createdBefore = static_cast<unsigned>(backend.CreatedCount());
    backend.serveLimit = -1;
    rooms.ReloadTextures();
    LetLoaderFinish();
    const unsigned records = static_cast<unsigned>(rooms.Resources().TextureCount());
    std::set<unsigned> held;
    for (unsigned id = 1; id <= records; ++id)
        held.insert(rooms.GetGLTexture(id));
    EXPECT_EQ(held.count(0), 0u);
    EXPECT_EQ(held.size(), records);
    // Every texture made in the new context (the recording backend names them 100 up) is one a
    // record holds.
    const unsigned created = static_cast<unsigned>(backend.CreatedCount());
    for (unsigned name = 100 + createdBefore; name < 100 + created; ++name)
        EXPECT_EQ(held.count(name), 1u) << "texture " << name << " is held by no record";
    EXPECT_TRUE(backend.deleted.empty());
    // Each image once, and once more for those uploaded before the mode change.
    EXPECT_EQ(rooms.Resources().DecodeCount(), records + createdBefore);
}

TEST_F(RoomsTest, RoomMusicIsStampedWithItsRoomAndUnloadedWithIt) {
    Orvane::MusicPlayer music;
    music.SetOn(true);
    Orvane::gMusicPlayer = &music;
    Load(0);
    std::vector<std::pair<std::string, int>> tracks;
    for (const auto& t : music.Tracks())
        tracks.emplace_back(t.file, t.generation);
    EXPECT_THAT(tracks, ElementsAre(std::make_pair(std::string("music_loop.ogg"), 1),
                                    std::make_pair(std::string("other.ogg"), 1)));
    testing::internal::CaptureStdout();
    rooms.pendingAdvances = 2;  // gamma: alpha's generation is retired with its tracks
    rooms.PerFrame();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(music.Tracks().empty());
    Orvane::gMusicPlayer = nullptr;
}

TEST_F(RoomsTest, WithTheEditorsZeroPreloadAJumpStillEntersItsRoom) {
    Load(0);
    rooms.preloadAhead = 0;
    rooms.keepBehind = 0;
    rooms.jumpRequest = 1;
    rooms.PerFrame();
    EXPECT_EQ(rooms.CurrentRoomName(), "beta");
    EXPECT_THAT(LiveNames(), ElementsAre("player", "betaOne", "lingering"));
    testing::internal::CaptureStdout();
    rooms.pendingAdvances = 1;  // beta goes at once with nothing kept behind
    rooms.PerFrame();
    testing::internal::GetCapturedStdout();
    Step();
    EXPECT_EQ(rooms.CurrentRoomName(), "gamma");
    EXPECT_EQ(objects.FindByName("betaOne"), nullptr);
    EXPECT_NE(objects.FindByName("lingering"), nullptr);  // persists one room longer
}

TEST_F(RoomsTest, RequestJumpByNameTakesTheFirstOfTheName) {
    rooms.rooms.resize(3);
    rooms.rooms[0].name = "a";
    rooms.rooms[1].name = "b";
    rooms.rooms[2].name = "b";
    rooms.RequestJumpByName("b");
    EXPECT_EQ(rooms.jumpRequest, 1);
    rooms.jumpRequest = -1;
    rooms.RequestJumpByName("nowhere");
    EXPECT_EQ(rooms.jumpRequest, -1);
}

// A world of its own in a scratch folder: rooms named r0, r1, ... with the given files.
class ScratchWorldTest : public RoomsTest {
protected:
    void MakeWorld(const std::vector<std::string>& roomBodies) {
        std::string world = "<W><S><P key=\"firstRoom\">r0</P></S><R>";
        for (size_t i = 0; i < roomBodies.size(); ++i) {
            const std::string name = "r" + std::to_string(i);
            world += "<Room name=\"" + name + "\"><P key=\"data\">" + name +
                     ".xml</P><P key=\"next\">r" + std::to_string(i + 1) + "</P></Room>";
            if (!roomBodies[i].empty()) WriteFile(folder.path() + name + ".xml", roomBodies[i]);
        }
        WriteFile(folder.path() + "World.xml", world + "</R></W>");
        objects.xmlFolder = folder.path();
    }
    static std::string Room(const std::string& objectName, const std::string& probe = "") {
        return "<Room><Properties><P key=\"nextRoom\"><P key=\"x\">100</P></P></Properties>"
               "<Objects><O name=\"" +
               objectName + "\"><C type=\"Probe\">" + probe + "</C></O></Objects></Room>";
    }
    ScratchFolder folder;
};

TEST_F(ScratchWorldTest, MissingAndMalformedRoomFilesAreReportedAndPlayGoesOn) {
    MakeWorld({Room("first"), "", "<Room><Objects>", Room("last")});
    testing::internal::CaptureStderr();
    rooms.LoadWorld("World.xml", -1);
    rooms.pendingAdvances = 2;
    rooms.PerFrame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(folder.path() + "r1.xml"));
    EXPECT_THAT(err, HasSubstr(folder.path() + "r2.xml"));
    EXPECT_EQ(rooms.currentRoom, 2);
    EXPECT_EQ(objects.FindByName("last"), nullptr);  // not a room early
    rooms.pendingAdvances = 1;
    rooms.PerFrame();
    EXPECT_EQ(rooms.currentRoom, 3);
    EXPECT_NE(objects.FindByName("last"), nullptr);
}

// An empty data entry or resource names the XML folder itself: reported as a folder, the room
// or archetype is skipped as a missing file would be, and play goes on.
TEST_F(ScratchWorldTest, PathsThatAreFoldersAreReportedAndSkipped) {
    std::filesystem::create_directories(folder.path() + "Archetypes");
    WriteFile(folder.path() + "World.xml",
              "<W><S><P key=\"firstRoom\">empty</P></S><R>"
              "<Room name=\"empty\"><P key=\"data\"></P><P key=\"next\">r1</P></Room>"
              "<Room name=\"r1\"><P key=\"data\">r1.xml</P></Room></R></W>");
    WriteFile(folder.path() + "r1.xml",
              "<Room><Objects><O name=\"held\" resource=\"Archetypes/\"><C type=\"Probe\"/></O>"
              "<O name=\"after\"/></Objects></Room>");
    objects.xmlFolder = folder.path();
    testing::internal::CaptureStderr();
    std::string error;
    EXPECT_TRUE(rooms.LoadWorld("World.xml", -1, &error)) << error;
    EXPECT_EQ(rooms.CurrentRoomName(), "empty");
    EXPECT_TRUE(objects.live.empty());
    rooms.pendingAdvances = 1;
    rooms.PerFrame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(folder.path() + ": cannot be read (is a folder)"));
    EXPECT_THAT(err, HasSubstr(folder.path() + "Archetypes/: cannot be read (is a folder)"));
    EXPECT_EQ(rooms.CurrentRoomName(), "r1");
    EXPECT_THAT(LiveNames(), ElementsAre("held", "after"));
    EXPECT_NE(ProbeOf("held"), nullptr);
}

// 100,000 nested elements overflowed the parser's stack on the loader thread.
TEST_F(ScratchWorldTest, DeeplyNestedRoomAndArchetypeFilesAreRefusedAndPlayGoesOn) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<n>";
    MakeWorld({"<Room><Objects>" + deep,
               "<Room><Objects><O name=\"kept\" resource=\"Deep.xml\"/>"
               "</Objects></Room>"});
    WriteFile(folder.path() + "Deep.xml", "<O>" + deep);
    testing::internal::CaptureStderr();
    rooms.LoadWorld("World.xml", -1);
    rooms.pendingAdvances = 1;
    rooms.PerFrame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(folder.path() + "r0.xml: elements nested more than 256"));
    EXPECT_THAT(err, HasSubstr(folder.path() + "Deep.xml: elements nested more than 256"));
    EXPECT_EQ(rooms.currentRoom, 1);
    EXPECT_THAT(LiveNames(), ElementsAre("kept"));
}

TEST_F(ScratchWorldTest, AWorldFileThatCannotBeUsedIsAnError) {
    std::filesystem::create_directories(folder.path() + "Worlds");
    WriteFile(folder.path() + "Broken.xml", "<W><S>");
    objects.xmlFolder = folder.path();
    for (const std::string name : {"Missing.xml", "Worlds", "Broken.xml"}) {
        testing::internal::CaptureStderr();
        std::string error;
        EXPECT_FALSE(rooms.LoadWorld(name, -1, &error)) << name;
        testing::internal::GetCapturedStderr();
        EXPECT_THAT(error, HasSubstr(folder.path() + name)) << name;
        EXPECT_TRUE(rooms.rooms.empty());
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rooms.LoadWorld("", -1));  // none named: nothing to enter, and no fault
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("none is set"));
}

TEST_F(ScratchWorldTest, ErrorOnTheLoaderEndsTheWaitAndIsRethrownHere) {
    MakeWorld({Room("bad", "<P key=\"throw\">x</P>")});
    EXPECT_THROW(rooms.LoadWorld("World.xml", -1), Orvane::Error);
}

TEST_F(ScratchWorldTest, ErrorInAPreloadedRoomIsRethrownByTheNextFrame) {
    MakeWorld({Room("fine"), Room("bad", "<P key=\"throw\">x</P>")});
    // Whichever main-thread call comes first after the failure rethrows it: the wait for the
    // first room, or the next frame.
    try {
        rooms.LoadWorld("World.xml", -1);
        LetLoaderFinish();
        rooms.PerFrame();
        FAIL() << "no error";
    } catch (const Orvane::Error& e) {
        EXPECT_EQ(e.Message(), "probe refused");
    }
    LetLoaderFinish();
    rooms.PerFrame();  // handed over once
}

TEST_F(ScratchWorldTest, ALoadGivenUpBeforeItsPropertiesLeavesTheRoomsOwn) {
    MakeWorld({Room("first"), Room("second")});
    rooms.LoadWorld("World.xml", -1);
    LetLoaderFinish();
    rooms.PerFrame();
    ASSERT_EQ(rooms.rooms[1].properties.originX, 100);
    rooms.Loader().abort = true;  // a jump gave it up at its first element
    rooms.LoadRoomFile("r1.xml", 1);
    rooms.Loader().abort = false;
    rooms.PerFrame();
    EXPECT_EQ(rooms.rooms[1].properties.originX, 100);
}

TEST_F(ScratchWorldTest, ALoaderErrorNotHandedOverYetIsToldByShutdownWithoutThrowing) {
    MakeWorld({Room("fine")});
    WriteFile(folder.path() + "bad.xml", Room("bad", "<P key=\"throw\">x</P>"));
    rooms.LoadWorld("World.xml", -1);
    rooms.QueueFile("bad.xml");
    LetLoaderFinish();
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(rooms.Shutdown());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("probe refused"));
    EXPECT_EQ(gRoomManager, nullptr);
    EXPECT_EQ(rooms.Resources().TextureCount(), 0u);
    EXPECT_FALSE(rooms.Loader().Running());
}

// A stop request that comes while the loader is deep inside one long object (a huge skeleton)
// ends the main thread's wait at once; the room is not started, the loader gives up after that
// object, and the shutdown that follows stops it.
TEST_F(ScratchWorldTest, AStopRequestDuringALongObjectEndsTheWaitForTheRoom) {
    MakeWorld({"<Room><Objects><O name=\"long\"/><O name=\"after\"/></Objects></Room>"});
    std::promise<void> waitEnded;
    std::shared_future<void> ended = waitEnded.get_future().share();
    std::atomic<int> read{0};
    std::atomic<bool> releasedByTheWait{false};
    rooms.SetObjectReader([&](Object& object, rapidxml::xml_node<>* element) {
        ReadWithProbes(object, element);
        ++read;
        if (object.name != "long") return;
        Orvane::RequestLoopStop();
        // Held until the main thread's wait is over; a wait that does not see the request
        // would never end, so the hold gives up after a while and the test fails.
        releasedByTheWait = ended.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    });
    rooms.LoadWorld("World.xml", -1);
    waitEnded.set_value();
    EXPECT_TRUE(objects.live.empty());
    rooms.Shutdown();
    Orvane::ClearLoopStop();
    EXPECT_TRUE(releasedByTheWait) << "the wait ended only once the object was done";
    EXPECT_EQ(read, 1) << "the loader gave the room up after the long object";
    EXPECT_FALSE(rooms.Loader().Running());
}

}  // namespace

namespace {

TEST_F(RoomsTest, ShippedWorldStartsOnTheTitleAndTheNextRoomKeyReachesTheSecondGameRoom) {
    objects.xmlFolder = std::string(ORVANE_SOURCE_DIR) + "/Data/XML/";
    rooms.SetObjectReader(nullptr);
    testing::internal::CaptureStderr();  // archetypes of areas not built yet may be missing
    Load(-1);
    EXPECT_EQ(rooms.CurrentRoomName(), "title");
    ASSERT_GE(rooms.rooms.size(), 4u);
    rooms.jumpRequest = 1;  // what New Game asks for
    rooms.PerFrame();
    EXPECT_EQ(rooms.CurrentRoomName(), "hedge_intro");
    EXPECT_EQ(rooms.CurrentRoomProperties().boundRight, 1920);
    // The rooms lie side by side; the camera glides from one into the next.
    EXPECT_EQ(rooms.rooms[2].properties.originX, 1920);
    EXPECT_NE(objects.FindByName("player"), nullptr);
    EXPECT_NE(objects.FindByName("firstCatch1"), nullptr);

    rooms.jumpRequest = rooms.currentRoom + 1;  // what the debug next-room key asks for
    rooms.PerFrame();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(rooms.CurrentRoomName(), "ThrowChain");
    EXPECT_EQ(rooms.CurrentRoomProperties().originX, 1920);
    EXPECT_NE(objects.FindByName("throwChain2"), nullptr);
    EXPECT_EQ(objects.FindByName("firstCatch1"), nullptr);
}

}  // namespace
