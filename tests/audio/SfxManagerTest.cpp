/*
 * Feeds SfxManager XML, most of it written in the tests, and checks its own table of sounds, the
 * groups it registers in the sound bank and what is heard when it plays and stops. The manager is
 * handed no bank; it reaches the fixture's through gSoundBank, which SetUp() sets and TearDown()
 * clears. Managers of one test share that bank, and the first registration of a name decides its
 * files. The song key of the fake room picks the group of a keyed sound.
 */
#include <filesystem>
#include <fstream>
#include <memory>

#include "../core/FakeRooms.h"
#include "AudioFixture.h"
#include "audio/SfxManager.h"
#include "audio/SoundBank.h"
#include "core/ComponentFactory.h"
#include "core/XmlFile.h"

namespace Orvane {
namespace {

class SfxManagerTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        bank.SetSource(&source);
        // Gives the same choice on every run, so the variant played doesn't depend on chance.
        bank.SetRandom([] { return 0; });
        gSoundBank = &bank;
        rooms.name = "room";
    }
    void TearDown() override {
        gSoundBank = nullptr;
        AudioFixture::TearDown();
    }
    std::unique_ptr<SfxManager> ReadSfx(const std::string& xml) {
        auto sfx = std::make_unique<SfxManager>();
        XmlFile file;
        EXPECT_TRUE(file.Parse(xml, "test")) << file.error();
        // The parsed document ends with this function, so what the tests later read from sounds
        // must be the manager's own copy.
        sfx->Read(file.root());
        return sfx;
    }
    // Files that are there (the bank stops at a missing one) but hold no sound.
    void Touch(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            std::ofstream(dir / name) << "";
    }
    std::vector<std::string> VariantFiles(const std::string& group) {
        SoundGroup g;
        std::vector<std::string> files;
        // A group that isn't registered gives an empty list.
        if (bank.Group(group, g)) {
            for (const SoundVariant& v : g.variants)
                files.push_back(v.file);
        }
        return files;
    }

    SoundBank bank;
    OrvaneTest::FakeRooms rooms;
};

TEST_F(SfxManagerTest, IsMadeByTheFactory) {
    // The factory returns a bare pointer, and the caller takes ownership of it.
    std::unique_ptr<Component> made(CreateComponent("SfxManager"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "SfxManager");
}

TEST_F(SfxManagerTest, ANameAloneIsOneMp3) {
    auto sfx = ReadSfx(R"(<C type="SfxManager"><Sound name="goal"/></C>)");
    ASSERT_EQ(sfx->sounds.count("goal"), 1u);
    const SoundDef& goal = sfx->sounds.at("goal");
    EXPECT_EQ(goal.count, 1);
    EXPECT_EQ(goal.extension, "mp3");
    EXPECT_TRUE(goal.newInst);
    EXPECT_FALSE(goal.loop);
    // Numbers start at 1, and the file is listed although nothing made it in this test.
    EXPECT_EQ(VariantFiles("goal"), (std::vector<std::string>{"goal_1.mp3"}));
}

// A count that plays nothing is a fault in the data: the sound keeps its one file and the
// line names the file, the sound and the text.
TEST_F(SfxManagerTest, ACountBelowOneKeepsTheSoundAndSaysSo) {
    const struct {
        const char* name;
        const char* count;
        size_t variants;
        const char* says;  // empty: nothing
    } cases[] = {
        {"minus", "-1", 1, "\"-1\" is not a whole number of at least 1; 1 is kept"},
        {"nan", "NaN", 1, "\"NaN\" is not a whole number of at least 1; 1 is kept"},
        {"zero", "0", 1, "\"0\" is not a whole number of at least 1; 1 is kept"},
        {"half", "2.5", 2, "\"2.5\" is not a whole number; read as 2"},
        {"two", "2", 2, ""},
    };
    for (const auto& c : cases) {
        // Both files are there in every case, so a single variant can't be put down to a missing
        // second file. The names differ by case because a group that is registered once isn't
        // changed by a later definition.
        Touch({std::string(c.name) + "_1.mp3", std::string(c.name) + "_2.mp3"});
        auto sfx = std::make_unique<SfxManager>();
        XmlFile file;
        // The name given to Parse() is the one the message must begin with.
        ASSERT_TRUE(file.Parse(std::string("<C type=\"SfxManager\"><Sound name=\"") + c.name +
                                   "\"><P key=\"count\">" + c.count + "</P></Sound></C>",
                               "Archetypes/Player.xml"));
        testing::internal::CaptureStderr();
        sfx->Read(file.root());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(VariantFiles(c.name).size(), c.variants) << c.count;
        // (The empty files themselves cannot be decoded, and say so too.)
        const std::string line = std::string("Archetypes/Player.xml: property \"count\" of \"") +
                                 c.name + "\": " + c.says + "\n";
        // A count without a fault must not be mentioned on stderr at all.
        if (*c.says)
            EXPECT_NE(err.find(line), std::string::npos) << err;
        else
            EXPECT_EQ(err.find("count"), std::string::npos) << err;
    }
}

TEST_F(SfxManagerTest, ReadsEveryProperty) {
    Touch({"wind_1.ogg", "wind_2.ogg"});
    auto sfx = ReadSfx(R"(<C type="SfxManager">
        <Sound name="wind">
            <P key="count">3</P><P key="loop">true</P><P key="loopStart">1500</P>
            <P key="loopEnd">4000</P><P key="newInst">false</P><P key="fadeRate">2.5</P>
            <P key="extension">ogg</P><P key="count"></P>
        </Sound>
        <Sound name="wind"><P key="count">9</P></Sound>
        <Nameless/>
    </C>)");
    // Nameless adds nothing, and the second wind doesn't make another entry.
    ASSERT_EQ(sfx->sounds.size(), 1u);
    const SoundDef& wind = sfx->sounds.at("wind");
    EXPECT_EQ(wind.count, 3);  // the empty repeat is skipped, the second definition ignored
    EXPECT_TRUE(wind.loop);
    EXPECT_EQ(wind.loopStart, 1500);
    EXPECT_EQ(wind.loopEnd, 4000);
    EXPECT_FALSE(wind.newInst);
    EXPECT_FLOAT_EQ(wind.fadeRate, 2.5f);
    EXPECT_EQ(wind.extension, "ogg");
    // wind_3.ogg was not made, yet it is listed: the first missing file still gets its entry.
    EXPECT_EQ(VariantFiles("wind"),
              (std::vector<std::string>{"wind_1.ogg", "wind_2.ogg", "wind_3.ogg"}));
    SoundGroup group;
    ASSERT_TRUE(bank.Group("wind", group));
    // The loop flag and both loop points reach the bank with the numbers of the XML.
    EXPECT_TRUE(group.loop);
    EXPECT_EQ(group.loopStart, 1500);
    EXPECT_EQ(group.loopEnd, 4000);
}

TEST_F(SfxManagerTest, KeyedSoundsRegisterOneGroupPerKey) {
    Touch({"glimmet_launch_ebm_1.mp3", "glimmet_launch_fm_1.mp3"});
    auto sfx = ReadSfx(R"(<C type="SfxManager"><Sound name="glimmet_launch">
        <P key="count">2</P>
        <P key="keys">
            <K>ebm</K>
            <K>fm</K>
        </P>
    </Sound></C>)");
    EXPECT_EQ(sfx->sounds.at("glimmet_launch").keys, (std::vector<std::string>{"ebm", "fm"}));
    EXPECT_EQ(VariantFiles("glimmet_launch_ebm"),
              (std::vector<std::string>{"glimmet_launch_ebm_1.mp3", "glimmet_launch_ebm_2.mp3"}));
    EXPECT_EQ(VariantFiles("glimmet_launch_fm"),
              (std::vector<std::string>{"glimmet_launch_fm_1.mp3", "glimmet_launch_fm_2.mp3"}));
    SoundGroup bare;
    // With keys there is no group under the bare name, so a lookup has to add the key:
    // glimmet_launch and ebm give glimmet_launch_ebm.
    EXPECT_FALSE(bank.Group("glimmet_launch", bare));
}

TEST_F(SfxManagerTest, KeyedSoundsPlayAndStopInTheRoomsKey) {
    // Different levels, so the output tells which key's file was picked.
    WriteConstant("hit_ebm_1.wav", 0.25f);
    WriteConstant("hit_fm_1.wav", 0.5f);
    auto sfx = ReadSfx(R"(<C type="SfxManager"><Sound name="hit"><P key="extension">wav</P>
        <P key="fadeRate">6</P><P key="keys"><K>ebm</K><K>fm</K></P></Sound></C>)");
    rooms.current.songKey = "fm";
    sfx->Play("hit");
    EndFrame();
    EXPECT_FLOAT_EQ(MixOne(), 0.5f);
    sfx->Stop("hit");
    // One tick at rate 6 takes 6 / 60 = 0.1 off the volume, and 0.5 * 0.9 = 0.45: Stop() fades the
    // sound and doesn't cut it.
    bank.Tick();
    EXPECT_NEAR(MixOne(), 0.45f, 1e-5);

    rooms.current.songKey = "d";  // not among the keys: nothing
    sfx->Play("hit");
    // The one still playing is the first hit, on its way out.
    EXPECT_EQ(audio.system.PlayingCount(), 1);
}

TEST_F(SfxManagerTest, NewInstFalseLeavesAPlayingSoundAlone) {
    WriteConstant("hum_1.wav", 0.25f);
    WriteConstant("ping_1.wav", 0.125f);
    auto sfx = ReadSfx(R"(<C type="SfxManager">
        <Sound name="hum"><P key="extension">wav</P><P key="newInst">false</P></Sound>
        <Sound name="ping"><P key="extension">wav</P></Sound></C>)");
    sfx->Play("hum");
    // Repeated before EndFrame(): a sound that is started but not yet heard already counts as
    // playing.
    sfx->Play("hum");
    EndFrame();
    EXPECT_EQ(audio.system.PlayingCount(), 1);
    sfx->Play("ping");
    sfx->Play("ping");
    EndFrame();
    // One hum and two pings, as newInst is true when it isn't given.
    EXPECT_EQ(audio.system.PlayingCount(), 3);
    sfx->Play("unknown");
    sfx->Stop("unknown");
    EXPECT_EQ(audio.system.PlayingCount(), 3);
}

TEST_F(SfxManagerTest, TwoObjectsShareOneGroup) {
    auto first = ReadSfx(R"(<C type="SfxManager"><Sound name="goal"/></C>)");
    auto second =
        ReadSfx(R"(<C type="SfxManager"><Sound name="goal"><P key="count">4</P></Sound></C>)");
    // The second manager keeps its count of 4 to itself; the group stays as the first one made it,
    // with goal_1.mp3.
    EXPECT_EQ(VariantFiles("goal").size(), 1u);
    EXPECT_EQ(second->sounds.at("goal").count, 4);
}

// Every sound the shipped archetype lists has its files in the audio folder, and they decode.
TEST_F(SfxManagerTest, ShippedSoundsExist) {
    // The data folder of the source tree, not the temporary one, so this test depends on the files
    // kept there.
    const std::string data = std::string(ORVANE_SOURCE_DIR) + "/Data/";
    XmlFile file;
    ASSERT_TRUE(file.Load(data + "XML/Archetypes/Sounds.xml")) << file.error();
    rapidxml::xml_node<>* component = file.root()->first_node();
    ASSERT_NE(component, nullptr);
    SfxManager sfx;
    sfx.Read(component);
    // Without this, a list read as empty would pass, since the loop below would check nothing.
    EXPECT_GE(sfx.sounds.size(), 5u);
    for (const auto& [name, sound] : sfx.sounds) {
        for (const std::string& group : SfxManager::GroupNames(sound)) {
            for (int i = 1; i <= sound.count; ++i) {
                const std::string path =
                    data + "Audio/" + VariantFileName(group, i, sound.extension);
                EXPECT_TRUE(audio.CreateSound(path, false, false)) << path;
            }
        }
    }
    EXPECT_TRUE(audio.CreateSound(data + "Audio/music_loop.ogg", true, true));
}

}  // namespace
}  // namespace Orvane
