// The world file's chain and layout, and the reading of room and art files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "WorldTestSupport.h"
#include "core/StopSignal.h"
#include "core/XmlProperties.h"
#include "world/RoomFile.h"
#include "world/WorldFile.h"

using namespace worldtest;
using Orvane::RoomFileHooks;
using Orvane::RoomFileReader;
using Orvane::RoomProperties;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Flattens a chain to its names in chain order, so one comparison checks which rooms are present,
// their order and their number.
std::vector<std::string> Names(const Orvane::WorldChain& chain) {
    std::vector<std::string> names;
    for (const auto& room : chain.rooms)
        names.push_back(room.name);
    return names;
}

// Reads the shared fixture world and checks the chain before any layout. ElementsAre also fixes
// the length, so a room visited a second time would fail here as a fifth entry.
TEST(WorldFile, ChainFollowsNextFromTheFirstRoomAndEndsAtARepeatedName) {
    const Orvane::WorldChain chain = Orvane::ReadWorldFile(kFixtures + "World.xml");
    EXPECT_THAT(Names(chain), ElementsAre("alpha", "beta", "gamma", "delta"));
    // The start is a position in the chain: 1 is beta, while the chain itself begins at alpha.
    EXPECT_EQ(chain.startIndex, 1);
    EXPECT_EQ(chain.rooms[0].dataFile, "Rooms/Alpha.xml");
    EXPECT_EQ(chain.rooms[0].next, "beta");
    EXPECT_EQ(chain.rooms[0].properties.nextRoomX, 5);  // until the layout pass replaces it
}

// Builds a small world file from (name, next) pairs, giving each room the data file "<name>.xml".
// The elements are called W, S and R here, while other tests write World and Settings, so these
// cases pass only if the reader does not depend on those element names. Values go into the text
// unescaped, so names must not contain XML special characters.
std::string WorldText(const std::string& first, const std::string& starting,
                      const std::vector<std::pair<std::string, std::string>>& rooms) {
    std::string text = "<W><S><P key=\"firstRoom\">" + first + "</P><P key=\"startingRoom\">" +
                       starting + "</P></S><R>";
    for (const auto& [name, next] : rooms)
        text += "<Room name=\"" + name + "\"><P key=\"data\">" + name + ".xml</P><P key=\"next\">" +
                next + "</P></Room>";
    return text + "</R></W>";
}

// One world text with the room names and start index expected from it; start is -1 when no start
// is found in the chain.
struct ChainCase {
    const char* what;
    std::string text;
    std::vector<std::string> chain;
    int start;
};

// GoogleTest finds this overload through the namespace of ChainCase and uses it to print the
// parameter. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.what;
}

class ChainTest : public testing::TestWithParam<ChainCase> {};

// Runs once per ChainCase. Each run writes its text to a scratch folder of its own, so no case can
// read a world left by another.
TEST_P(ChainTest, BuildsTheChainAndFindsTheStart) {
    ScratchFolder folder;
    WriteFile(folder.path() + "World.xml", GetParam().text);
    const Orvane::WorldChain chain = Orvane::ReadWorldFile(folder.path() + "World.xml");
    EXPECT_EQ(Names(chain), GetParam().chain);
    EXPECT_EQ(chain.startIndex, GetParam().start);
}

// A next that names no room ends the chain without adding an entry: b pointing to "nowhere" leaves
// a, b. The start is counted in the chain and not in the file: with first room b, the unreached
// room a is dropped and b has index 0 although it is second in the file. An unknown start gives -1
// but keeps the chain, and an empty start means index 0 only if there is a first room.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainTest,
    testing::Values(
        ChainCase{
            "emptyStartMeansFirst", WorldText("a", "", {{"a", "b"}, {"b", ""}}), {"a", "b"}, 0},
        ChainCase{"missingNextEndsBefore",
                  WorldText("a", "a", {{"a", "b"}, {"b", "nowhere"}}),
                  {"a", "b"},
                  0},
        ChainCase{"unreachedRoomsDropped", WorldText("b", "b", {{"a", "b"}, {"b", ""}}), {"b"}, 0},
        ChainCase{"startNotInChain", WorldText("a", "zz", {{"a", ""}}), {"a"}, -1},
        ChainCase{"startByLastOfTheName",
                  WorldText("a", "a", {{"a", "x"}, {"x", "a2"}, {"a2", ""}}),
                  {"a", "x", "a2"},
                  0},
        ChainCase{"noFirstRoom", WorldText("", "", {{"a", ""}}), {}, -1}));

// Each failure must do three things: print a line with the full path and the reason, return the
// reason in chain.error, and leave an empty chain with start -1.
TEST(WorldFile, MissingOrMalformedWorldGivesNoRoomsAndALine) {
    ScratchFolder folder;
    WriteFile(folder.path() + "Bad.xml", "<World><Settings></World>");
    // Well-formed XML, but the root has one child element where two are needed, so it passes the
    // parser and must be refused by the structure check.
    WriteFile(folder.path() + "OneElement.xml", "<World><Settings/></World>");
    // A folder exists and so is not reported as missing; it needs a reason of its own. The empty
    // name in the last case makes the path the scratch folder itself, which must end the same way.
    std::filesystem::create_directories(folder.path() + "Folder");
    struct Case {
        std::string name, reason;
    } cases[] = {{"Missing.xml", "cannot be opened (No such file or directory)"},
                 {"Bad.xml", "not well-formed"},
                 {"OneElement.xml", "needs a settings element and a rooms element"},
                 {"Folder", "cannot be read (is a folder)"},
                 {"", "cannot be read (is a folder)"}};
    for (const Case& c : cases) {
        // Captured afresh for each case, so a line printed for one file cannot satisfy the check
        // of the next.
        testing::internal::CaptureStderr();
        const Orvane::WorldChain chain = Orvane::ReadWorldFile(folder.path() + c.name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_THAT(err, HasSubstr(folder.path() + c.name + ": " + c.reason)) << c.name;
        EXPECT_THAT(chain.error, HasSubstr(c.reason)) << c.name;
        EXPECT_TRUE(chain.rooms.empty());
        EXPECT_EQ(chain.startIndex, -1);
    }
}

// Each origin is the previous room's origin plus the previous room's offset: (0, 0) + (1000, 0) =
// (1000, 0), then + (1000, 200) = (2000, 200), then + (500, 50) = (2500, 250). Alpha's offset of 5
// from the world file has been replaced by 1000.
TEST(WorldFile, LayoutPlacesOriginsFromOffsetsAndArtFilesWin) {
    Orvane::WorldChain chain = Orvane::ReadWorldFile(kFixtures + "World.xml");
    // Captured and dropped only to keep what the layout prints out of the test output.
    testing::internal::CaptureStdout();
    Orvane::LayOutRooms(chain.rooms, kFixtures);
    testing::internal::GetCapturedStdout();
    std::vector<std::pair<float, float>> origins, offsets;
    for (const auto& room : chain.rooms) {
        origins.emplace_back(room.properties.originX, room.properties.originY);
        offsets.emplace_back(room.properties.nextRoomX, room.properties.nextRoomY);
    }
    EXPECT_THAT(origins, ElementsAre(std::make_pair(0.f, 0.f), std::make_pair(1000.f, 0.f),
                                     std::make_pair(2000.f, 200.f), std::make_pair(2500.f, 250.f)));
    EXPECT_THAT(offsets, ElementsAre(std::make_pair(1000.f, 0.f), std::make_pair(1000.f, 200.f),
                                     std::make_pair(500.f, 50.f), std::make_pair(0.f, 0.f)));
}

// A room file that cannot be read is reported and counts as an offset of zero, and the layout
// carries on with the rooms after it.
TEST(WorldFile, LayoutGivesAMissingRoomFileNoOffset) {
    std::vector<Orvane::RoomRecord> rooms(3);
    rooms[0].dataFile = "Rooms/Alpha.xml";
    rooms[1].dataFile = "Rooms/NotThere.xml";
    rooms[2].dataFile = "Rooms/Alpha.xml";
    testing::internal::CaptureStderr();
    Orvane::LayOutRooms(rooms, kFixtures);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("NotThere.xml"));
    // Alpha's offset moves the missing room to 1000; that room adds 0, so the third room lands on
    // the same spot.
    EXPECT_EQ(rooms[2].properties.originX, 1000);
    EXPECT_EQ(rooms[1].properties.nextRoomX, 0);
}

// The layout needs only the start of a room file and of its art file: whatever follows their
// first elements is neither read through nor reported.
TEST(WorldFile, LayoutReadsOnlyTheStartOfTheRoomAndArtFiles) {
    ScratchFolder folder;
    // The first object is well-formed, but what follows is not and the root is never closed, so
    // parsing any of these files whole would fail.
    const std::string broken = "<Objects><Object resource=\"a.xml\"/><<< & not XML";
    WriteFile(folder.path() + "Plain.xml",
              "<Room><Properties><P key=\"nextRoom\"><P key=\"x\">300</P><P key=\"y\">40</P></P>"
              "</Properties>" +
                  broken);
    // This room has no offset of its own, so the 7 and 8 expected below can come only from the art
    // file.
    WriteFile(folder.path() + "WithArt.xml",
              "<Room><Properties><P key=\"editorArtsFile\">Art.xml</P></Properties>" + broken);
    // Art files give the offset as two flat keys, nextOffX and nextOffY, where a room file nests x
    // and y inside nextRoom.
    WriteFile(
        folder.path() + "Art.xml",
        "<Values><V key=\"nextOffX\">7</V><V key=\"nextOffY\">8</V></Values><Files>" + broken);
    std::vector<Orvane::RoomRecord> rooms(2);
    rooms[0].dataFile = "Plain.xml";
    rooms[1].dataFile = "WithArt.xml";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Orvane::LayOutRooms(rooms, folder.path()), 2u);
    // An empty stderr shows that the broken tails were not parsed, since a malformed file would
    // have been reported.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::make_pair(rooms[0].properties.nextRoomX, rooms[0].properties.nextRoomY),
              std::make_pair(300.f, 40.f));
    EXPECT_EQ(std::make_pair(rooms[1].properties.nextRoomX, rooms[1].properties.nextRoomY),
              std::make_pair(7.f, 8.f));
    // The second room is placed by the first room's 300; its own offset of 7 would only matter to
    // a room after it.
    EXPECT_EQ(rooms[1].properties.originX, 300);
}

// A world of many rooms that all name one large room file: the layout reads the file once, and
// a stop asked for before or during it ends it before the next room.
TEST(WorldFile, LayoutGivesUpBetweenRoomsOnceAStopIsAsked) {
    ScratchFolder folder;
    std::string big =
        "<Room><Properties><P key=\"nextRoom\"><P key=\"x\">100</P><P key=\"y\">10</P></P>"
        "</Properties><Objects>\n";
    // Each line is about 58 bytes, so the file comes to nearly 3 MB. Reading it whole again for
    // each of the 500 rooms would mean going through more than 1 GB.
    for (int i = 0; i < 50000; ++i)
        big +=
            "<Object resource=\"Archetypes/Rock.xml\" name=\"rock" + std::to_string(i) + "\"/>\n";
    WriteFile(folder.path() + "Rooms/Big.xml", big + "</Objects></Room>\n");
    constexpr size_t kRooms = 500;
    // stopAt receives how many times the layout has asked so far, counting the current question as
    // 1; laidOut is the number of rooms finished before the stop.
    struct Case {
        const char* what;
        std::function<bool(int asked)> stopAt;
        size_t laidOut;
    };
    // With asked > 3 the first three questions let a room through and the fourth stops the layout,
    // which leaves three rooms laid out.
    const Case cases[] = {
        {"never", [](int) { return false; }, kRooms},
        {"before the first room", [](int) { return true; }, 0},
        {"after three rooms", [](int asked) { return asked > 3; }, 3},
    };
    for (const Case& c : cases) {
        std::vector<Orvane::RoomRecord> rooms(kRooms);
        for (auto& room : rooms)
            room.dataFile = "Rooms/Big.xml";
        int asked = 0;
        const size_t laidOut =
            Orvane::LayOutRooms(rooms, folder.path(), [&] { return c.stopAt(++asked); });
        EXPECT_EQ(laidOut, c.laidOut) << c.what;
        // The layout asks once before each room and not after the last. Stopping after 3 rooms
        // takes 4 questions, stopping at once takes 1, and a full run takes 500, which is why the
        // sum is capped at kRooms.
        EXPECT_EQ(asked, static_cast<int>(std::min(c.laidOut + 1, kRooms))) << c.what;
        for (size_t i = 0; i < kRooms; ++i) {
            const RoomProperties& p = rooms[i].properties;
            // Every room has the offset (100, 10), so room i stands at (100 * i, 10 * i). Rooms
            // past the stop must still have their default origin of zero.
            const float steps = i < laidOut ? static_cast<float>(i) : 0.f;
            // ASSERT ends the test at the first misplaced room; one wrong step would otherwise be
            // repeated for hundreds of rooms after it.
            ASSERT_EQ(std::make_pair(p.originX, p.originY), std::make_pair(100 * steps, 10 * steps))
                << c.what << ", room " << i;
        }
    }
    // The loop's own stop request is the one asked by default.
    std::vector<Orvane::RoomRecord> rooms(kRooms);
    for (auto& room : rooms)
        room.dataFile = "Rooms/Big.xml";
    Orvane::RequestLoopStop();
    const size_t laidOut = Orvane::LayOutRooms(rooms, folder.path());
    // Cleared before the result is checked, so the stop request does not stay in force for later
    // layouts in the same process.
    Orvane::ClearLoopStop();
    EXPECT_EQ(laidOut, 0u);
}

// The shipped world laid out from the starts of its room files places every room where the
// room loader, reading each file whole, places it.
TEST(WorldFile, TheShippedWorldsLayoutAgreesWithTheRoomLoader) {
    const std::string xml = std::string(ORVANE_SOURCE_DIR) + "/Data/XML/";
    Orvane::WorldChain chain = Orvane::ReadWorldFile(xml + "World.xml");
    // Guards the loop below, which would compare nothing and pass if the world failed to load.
    ASSERT_GT(chain.rooms.size(), 10u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Orvane::LayOutRooms(chain.rooms, xml), chain.rooms.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Only the properties are wanted, so the reader gets hooks with nothing set.
    RoomFileReader reader(xml, RoomFileHooks());
    // The room loader places a room from the properties of the one before it, so they are carried
    // from one turn to the next; the first room gets none.
    RoomProperties previous;
    for (size_t i = 0; i < chain.rooms.size(); ++i) {
        const Orvane::RoomRecord& room = chain.rooms[i];
        RoomProperties read;
        testing::internal::CaptureStdout();
        // ASSERT, because each later origin builds on this read, and comparing on after a failure
        // would only repeat the error.
        ASSERT_TRUE(reader.Read(room.dataFile, read, i == 0 ? nullptr : &previous)) << room.name;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::make_pair(room.properties.nextRoomX, room.properties.nextRoomY),
                  std::make_pair(read.nextRoomX, read.nextRoomY))
            << room.name;
        EXPECT_EQ(std::make_pair(room.properties.originX, room.properties.originY),
                  std::make_pair(read.originX, read.originY))
            << room.name;
        // The loader's own result is carried on, not the layout's, so the two sums stay
        // independent and a mistake in one cannot hide in the other.
        previous = read;
    }
}

// --- Room files. ---

struct ReadLog {
    std::vector<std::string> events;  // "properties", "track:<file>", "object:<name>"
    std::vector<Orvane::MusicTrackEntry> tracks;
    std::vector<RoomProperties> seen;  // the properties in force at each object
    // Replaced whenever properties are read and copied into seen at each object, which ties an
    // object to the properties known at that moment.
    RoomProperties current;
};

// Hooks that write what the reader reports into log, in order of arrival. They hold a reference,
// so log must outlive every reader given these hooks. The opened and aborted hooks are left unset
// for the tests that need them.
RoomFileHooks Recording(ReadLog& log) {
    RoomFileHooks hooks;
    hooks.propertiesRead = [&log](const RoomProperties& p) {
        log.events.push_back("properties");
        log.current = p;
    };
    hooks.addTrack = [&log](const Orvane::MusicTrackEntry& t) {
        log.events.push_back("track:" + t.file);
        log.tracks.push_back(t);
    };
    hooks.object = [&log](rapidxml::xml_node<>* element) {
        // first_attribute gives null when there is no such attribute; an object without a name is
        // logged as plain "object:".
        auto* name = element->first_attribute("name");
        log.events.push_back(std::string("object:") + (name ? name->value() : ""));
        log.seen.push_back(log.current);
    };
    return hooks;
}

// Reads two rooms in sequence. Without a previous room the origin is 0; with alpha passed in,
// beta's origin is alpha's origin plus alpha's offset, 0 + 1000.
TEST(RoomFile, PropertiesWithTheirDefaults) {
    ReadLog log;
    RoomFileReader reader(kFixtures, Recording(log));
    RoomProperties alpha, beta;
    alpha.boundRight = 5;  // reset before reading
    ASSERT_TRUE(reader.Read("Rooms/Alpha.xml", alpha, nullptr));
    EXPECT_EQ(alpha.originX, 0);
    EXPECT_EQ(alpha.boundRight, 1920);
    EXPECT_EQ(alpha.boundBottom, 1080);
    EXPECT_EQ(alpha.playerRespawnX, 100);
    EXPECT_EQ(alpha.playerRespawnY, 200);
    EXPECT_TRUE(alpha.hasPlayerRespawn);
    EXPECT_EQ(alpha.companionRespawnX, 50);
    EXPECT_EQ(alpha.companionRespawnY, 60);
    EXPECT_EQ(alpha.cameraScale, 1);
    EXPECT_EQ(alpha.cameraScaleEnd, 1);
    EXPECT_EQ(alpha.songKey, "abc");
    EXPECT_FALSE(alpha.verticalScale);

    ASSERT_TRUE(reader.Read("Rooms/Beta.xml", beta, &alpha));
    EXPECT_EQ(beta.originX, 1000);
    EXPECT_EQ(beta.originY, 0);
    EXPECT_EQ(beta.cameraScale, 2);
    EXPECT_EQ(beta.cameraScaleEnd, 2);  // -1 becomes the camera scale
    EXPECT_FALSE(beta.verticalScale);   // "True" is not "true"
    EXPECT_EQ(beta.songKey, "ebm");
    // Alpha's 1920 does not carry over: the previous room serves to place this one, not to supply
    // its other properties.
    EXPECT_EQ(beta.boundRight, 0);
    // A separate flag is needed because 0 is also a valid respawn coordinate; gamma, further down,
    // has a respawn point with x equal to 0.
    EXPECT_FALSE(beta.hasPlayerRespawn);
}

TEST(RoomFile, MusicTracksWithTheirDefaults) {
    ReadLog log;
    RoomFileReader reader(kFixtures, Recording(log));
    RoomProperties p;
    ASSERT_TRUE(reader.Read("Rooms/Alpha.xml", p, nullptr));
    ASSERT_EQ(log.tracks.size(), 2u);
    const auto& main = log.tracks[0];
    EXPECT_EQ(main.file, "music_loop.ogg");
    EXPECT_EQ(main.alias, "main");
    EXPECT_EQ(main.melody, 1);
    EXPECT_EQ(main.track, 2);
    EXPECT_EQ(main.loopStart, 1500);
    EXPECT_FALSE(main.loop);
    // The second track shows the defaults: an empty alias, -1 for melody and track, a loop start
    // of 0 and looping on.
    const auto& other = log.tracks[1];
    EXPECT_EQ(other.alias, "");
    EXPECT_EQ(other.melody, -1);
    EXPECT_EQ(other.track, -1);
    EXPECT_EQ(other.loopStart, 0);
    EXPECT_TRUE(other.loop);
    EXPECT_THAT(log.events, ElementsAre("properties", "track:music_loop.ogg", "track:other.ogg",
                                        "object:alphaOne", "object:alphaTwo", "object:player"));
}

TEST(RoomFile, ArtFileValuesApplyInPlaceAndItsObjectFilesFollowTheObjects) {
    ReadLog log;
    RoomFileReader reader(kFixtures, Recording(log));
    RoomProperties beta;
    // Beta is filled in by hand, not read from its file, so only these fields can place gamma:
    // 1000 + 1000 = 2000 across and 0 + 200 = 200 down.
    beta.originX = 1000;
    beta.nextRoomX = 1000;
    beta.nextRoomY = 200;
    RoomProperties gamma;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.Read("Rooms/Gamma.xml", gamma, &beta));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Opened art and object files are announced on stdout while missing ones go to stderr, so the
    // two streams are captured separately.
    EXPECT_THAT(out, HasSubstr("Opening " + kFixtures + "Arts/GammaArt.xml\n"));
    EXPECT_THAT(out, HasSubstr(kFixtures + "Arts/GammaObjects.xml\n"));
    EXPECT_THAT(err, HasSubstr("Missing.xml"));

    EXPECT_EQ(gamma.originX, 2000);
    EXPECT_EQ(gamma.originY, 200);
    EXPECT_EQ(gamma.nextRoomX, 500);
    EXPECT_EQ(gamma.nextRoomY, 50);
    EXPECT_EQ(gamma.boundRight, 1500);
    EXPECT_EQ(gamma.boundBottom, 777);   // the room file's later value wins
    EXPECT_EQ(gamma.playerRespawnX, 0);  // empty in the art file: left alone
    EXPECT_EQ(gamma.playerRespawnY, 12);
    EXPECT_TRUE(gamma.hasPlayerRespawn);
    EXPECT_EQ(gamma.cameraScaleEnd, 3);
    EXPECT_TRUE(gamma.verticalScale);
    // A missing object file costs only its own objects.
    EXPECT_THAT(log.events, ElementsAre("properties", "object:gammaOne", "object:lingering",
                                        "object:artOne", "object:artTwo", "object:artThree"));
}

TEST(RoomFile, ObjectsBeforePropertiesSeeThePreviousRoomsProperties) {
    ReadLog log;
    // Stands in for the state a running game would hold on entering this room, since the log
    // starts with default properties.
    log.current.originX = 2000;  // what the previous room left in force
    RoomFileReader reader(kFixtures, Recording(log));
    RoomProperties gamma;
    gamma.originX = 2000;
    gamma.originY = 200;
    gamma.nextRoomX = 500;
    gamma.nextRoomY = 50;
    RoomProperties delta;
    ASSERT_TRUE(reader.Read("Rooms/Delta.xml", delta, &gamma));
    EXPECT_THAT(log.events, ElementsAre("object:deltaEarly", "properties", "object:deltaLate"));
    // The early object is reported before the room's own properties, so it still sees 2000. The
    // late one sees the new origin, 2000 + 500 = 2500 and 200 + 50 = 250.
    EXPECT_EQ(log.seen[0].originX, 2000);
    EXPECT_EQ(log.seen[1].originX, 2500);
    EXPECT_EQ(log.seen[1].originY, 250);
    EXPECT_EQ(delta.boundRight, 640);
    EXPECT_EQ(delta.cameraScale, 1);
    // An explicit end scale is kept even when it is below the camera scale; beta's -1 is the value
    // that gets replaced.
    EXPECT_EQ(delta.cameraScaleEnd, 0.5f);
}

TEST(RoomFile, MissingOrMalformedRoomFileIsReportedAndChangesNothing) {
    ScratchFolder folder;
    WriteFile(folder.path() + "Broken.xml", "<Room><Properties></Room>");
    for (const std::string name : {"Broken.xml", "Absent.xml"}) {
        ReadLog log;
        bool opened = false;
        RoomFileHooks hooks = Recording(log);
        // Records whether the reader announced the file as opened, which must not happen for one
        // that is absent or fails to parse.
        hooks.opened = [&] { opened = true; };
        RoomFileReader reader(folder.path(), hooks);
        RoomProperties p;
        // A successful read resets this field first, so finding 42 afterwards shows that the
        // failure came before the reset.
        p.boundRight = 42;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(reader.Read(name, p, nullptr));
        EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(folder.path() + name));
        EXPECT_FALSE(opened);
        EXPECT_TRUE(log.events.empty());
        EXPECT_EQ(p.boundRight, 42);
    }
}

// Reads text as "Room.xml" of folder into p, recording into log; what it printed on stderr.
std::string ReadScratchRoom(const ScratchFolder& folder, const std::string& text, ReadLog& log,
                            RoomProperties& p) {
    WriteFile(folder.path() + "Room.xml", text);
    RoomFileReader reader(folder.path(), Recording(log));
    // Captured so that the reader's own messages stay out of the test output; only stderr is
    // handed back.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool read = reader.Read("Room.xml", p, nullptr);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(read) << err;
    return err;
}

// A track's "loop" is true only for "true"; words meant as true read false and are named.
TEST(RoomFile, ATrackLoopThatIsNotTrueOrFalseIsNamed) {
    ScratchFolder folder;
    ReadLog log;
    RoomProperties p;
    const std::string err =
        ReadScratchRoom(folder,
                        "<Room><Properties/><Music>"
                        "<Track><P key=\"file\">a.ogg</P><P key=\"loop\">yes</P></Track>"
                        "<Track><P key=\"file\">b.ogg</P><P key=\"loop\">true</P></Track>"
                        "</Music><Objects/></Room>",
                        log, p);
    ASSERT_EQ(log.tracks.size(), 2u);
    EXPECT_FALSE(log.tracks[0].loop);
    EXPECT_TRUE(log.tracks[1].loop);
    // Compares the whole of stderr, so it also proves that the second track's "true" caused no
    // message.
    EXPECT_EQ(err, folder.path() +
                       "Room.xml: property \"loop\": \"yes\" is neither \"true\" nor "
                       "\"false\"; read as false\n");
}

TEST(RoomFile, MissingArtFileIsReportedAndTheRoomStillLoads) {
    ScratchFolder folder;
    ReadLog log;
    RoomProperties p;
    // The missing art file is named before boundRight, so the 10 checked below shows that reading
    // goes on past the failed file to the properties after it.
    const std::string err =
        ReadScratchRoom(folder,
                        "<Room><Properties><P key=\"editorArtsFile\">NoArt.xml</P>"
                        "<P key=\"boundRight\">10</P></Properties>"
                        "<Objects><O name=\"kept\"/></Objects></Room>",
                        log, p);
    EXPECT_THAT(err, HasSubstr(folder.path() + "NoArt.xml"));
    EXPECT_EQ(p.boundRight, 10);
    EXPECT_THAT(log.events, ElementsAre("properties", "object:kept"));
}

TEST(RoomFile, AbortStopsAtTheNextElement) {
    ReadLog log;
    RoomFileHooks hooks = Recording(log);
    // Alpha yields six events when read to the end. This turns true after the fourth, alphaOne, so
    // alphaTwo and player must not be reported.
    hooks.aborted = [&] { return log.events.size() >= 4; };
    RoomFileReader reader(kFixtures, hooks);
    RoomProperties p;
    // An aborted read still returns true, so the return value does not tell a caller whether the
    // room was read to its end.
    ASSERT_TRUE(reader.Read("Rooms/Alpha.xml", p, nullptr));
    EXPECT_THAT(log.events, ElementsAre("properties", "track:music_loop.ogg", "track:other.ogg",
                                        "object:alphaOne"));
}

}  // namespace
