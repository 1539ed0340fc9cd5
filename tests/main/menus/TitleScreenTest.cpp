// The splash screens and the title screen: the chain, skipping, the menu request and the fade
// to the next room.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "audio/Audio.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundBank.h"
#include "audio/SoundSource.h"
#include "menus/SplashScreen.h"
#include "menus/StartGame.h"

namespace menutest {
namespace {

using Orvane::Message;
using Orvane::MessageType;
using Orvane::Object;
namespace PadButton = Orvane::PadButton;

// Sounds by file name; remembers which ones were asked for to be played.
class RecordingSounds : public Orvane::SoundSource {
public:
    // A sound's id is its position here plus one, so the first name loaded gets 1 and 0 never
    // stands for a sound.
    std::vector<std::string> names;
    std::vector<std::string> played;
    unsigned Load(const std::string& name, bool, bool) override {
        // Loading a name again returns the id it already has, so the list holds no duplicates.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<unsigned>(i + 1);
        names.push_back(name);
        return static_cast<unsigned>(names.size());
    }
    bool Exists(const std::string&) override { return true; }
    Orvane::SoundHandle Get(unsigned id) override {
        // A request is logged under the file name behind the id; an id out of range leaves no
        // entry. The handle returned is empty, so tests judge sound by this list alone.
        if (id >= 1 && id <= names.size()) played.push_back(names[id - 1]);
        return {};
    }
};

// Records the Show and OpenMainMenu messages reaching its object or subscribed to.
class Listener : public Orvane::Component {
public:
    std::vector<std::string> heard;
    std::string Name() const override { return "Listener"; }
    // Subscribing lets it hear a menu request that is not addressed to its object. Show is not
    // subscribed to, so it is heard when sent to the object itself.
    void Start() override { Orvane::gMessageManager->Subscribe(this, MessageType::OpenMainMenu); }
    void HandleMessage(const Message& m) override {
        // An entry is the type's number, a colon and the text, so OpenMainMenu without text gives
        // "24:" and Show gives "18:". Renumbering MessageType changes the strings the tests
        // expect.
        heard.push_back(std::to_string(static_cast<int>(m.type)) + ":" + m.text);
    }
};

class TitleScreenTest : public MenuWorld {
protected:
    Orvane::Audio audio;
    Orvane::SoundBank bank;
    Orvane::MusicPlayer music;
    RecordingSounds sounds;
    // These three point at objects of the current world. After DestroyAll() they are stale until
    // BuildTitle() sets them again.
    Object* title = nullptr;
    Object* black = nullptr;
    Listener* listener = nullptr;

    void SetUp() override {
        MenuWorld::SetUp();
        audio.Init(Orvane::SoundSystem::Output::Null, false);
        // The bank and the music player share one source, so a single list shows what either of
        // them asked for.
        bank.SetSource(&sounds);
        music.SetSource(&sounds);
        music.SetOn(true);
        Orvane::gSoundBank = &bank;
        Orvane::gMusicPlayer = &music;
        for (const char* room : {"Room1", "Room2"}) {
            Orvane::RoomRecord r;
            r.name = room;
            rooms.rooms.push_back(r);
        }
    }
    void TearDown() override {
        // The base is torn down while both globals are still set. They are then cleared before the
        // bank and the player, which are fixture members, are destroyed.
        MenuWorld::TearDown();
        Orvane::gSoundBank = nullptr;
        Orvane::gMusicPlayer = nullptr;
        audio.Shutdown();
    }

    // Three screens a -> b -> c, c the end screen, and the title with its black cover.
    void BuildChain(const std::string& bExtra = "", const std::string& cExtra = "") {
        // Screen a is the master and starts the chain by itself. a and b begin transparent and
        // fade in, while c begins opaque because the end screen just fades out.
        Screen("a", "<String key=\"nextObj\">b</String><Bool key=\"master\">true</Bool>", 0);
        Screen("b", "<String key=\"nextObj\">c</String>" + bExtra, 0);
        Screen("c", "<Bool key=\"end\">true</Bool>" + cExtra, 1);
        BuildTitle();
    }
    // The keys are pasted as XML into the SplashScreen component, so callers pass whole elements,
    // not plain values.
    Object* Screen(const std::string& name, const std::string& keys, float alpha) {
        return Load("<Object name=\"" + name +
                    "\"><Component type=\"Spacial\"/><Component type=\"Visual\">"
                    "<Property key=\"alpha\">" +
                    std::to_string(alpha) +
                    "</Property></Component><Component type=\"SplashScreen\">" + keys +
                    "</Component></Object>");
    }
    void BuildTitle() {
        title = Load(
            "<Object name=\"startGame\"><Component type=\"Spacial\"/>"
            "<Component type=\"SfxManager\"><Sound name=\"title_menu\"/>"
            "<Sound name=\"game_start\"/></Component>"
            "<Component type=\"StartGame\"/></Object>");
        black = Load(
            "<Object name=\"black\"><Component type=\"Spacial\"/><Component type=\"Visual\">"
            "<Property key=\"alpha\">0</Property></Component></Object>");
        Object* ear = Load("<Object name=\"ear\"/>");
        listener = static_cast<Listener*>(ear->AddComponent(new Listener));
        // Starting comes after everything is loaded: StartGame looks for "black" when it starts,
        // and would report it missing if that object came later.
        StartAll();
    }
    SplashScreen* SplashOf(const std::string& name) {
        return objects.FindByName(name)->GetComponentAs<SplashScreen>("SplashScreen");
    }
    StartGame* Title() { return title->GetComponentAs<StartGame>("StartGame"); }
    float Opacity(const std::string& name) {
        return VisualOf(objects.FindByName(name))->sprite.command.opacity;
    }
    // Frames until the predicate holds; the number of frames it took, or -1 after `limit`.
    template <class F>
    int FramesUntil(F done, int limit = 1000) {
        // A frame is run before the first check, so the result is at least 1 even if the condition
        // already held.
        for (int n = 1; n <= limit; ++n) {
            Frames();
            if (done()) return n;
        }
        return -1;
    }
};

TEST_F(TitleScreenTest, TheChainFadesInHoldsFadesOutAndHandsOn) {
    BuildChain();
    // One frame to start and 30 of the fade's 60 give an opacity of 30 / 60 = 0.5.
    Frames(31);  // the master starts itself and fades in over 1 s
    EXPECT_NEAR(Opacity("a"), 0.5f, 0.001f);
    Frames(31);
    EXPECT_FLOAT_EQ(Opacity("a"), 1);
    EXPECT_FLOAT_EQ(Opacity("b"), 0);
    // 2 s held, 1 s out, then Show to b.
    const int toB = FramesUntil([&] { return Opacity("b") > 0; });
    EXPECT_NEAR(toB, 3 * 60, 8);  // each timed step may take one step more
    EXPECT_FLOAT_EQ(Opacity("a"), 0);
    const int toC = FramesUntil([&] { return Title()->inputEnabled; });
    // The count begins once b is visible: 1 s in, 2 s held and 1 s out make about 4 * 60 = 240
    // frames.
    EXPECT_NEAR(toC, 4 * 60, 8) << "b runs its whole course before the end screen";
    // The end screen enables the title at once and fades out over 1 s.
    EXPECT_FLOAT_EQ(Opacity("c"), 1);
    Frames(62);
    EXPECT_FLOAT_EQ(Opacity("c"), 0);
    for (const char* name : {"a", "b", "c"})
        EXPECT_FALSE(VisualOf(objects.FindByName(name))->sprite.visible)
            << name << ": a screen faded out is not drawn";
}

TEST_F(TitleScreenTest, OneEnterSkipsTheWholeChainButDoesNotAlsoConfirmTheTitle) {
    BuildChain();
    Frames(20);
    Tap(SDLK_RETURN);
    EXPECT_TRUE(Title()->inputEnabled) << "enabled while the messages of that step went out";
    EXPECT_FALSE(Title()->menuAsked);
    EXPECT_FLOAT_EQ(Opacity("a"), 0);
    EXPECT_FLOAT_EQ(Opacity("b"), 0);
    EXPECT_FLOAT_EQ(Opacity("c"), 0);
    // Left alone, a would hand on to b after about 240 frames. With the 20 already run this
    // reaches past 320, so a surviving timer would show b by now.
    Frames(300);
    EXPECT_FLOAT_EQ(Opacity("b"), 0) << "nothing of the chain comes back";
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(sounds.played.empty());

    PadTap(PadButton::A);
    EXPECT_TRUE(Title()->menuAsked);
    EXPECT_FALSE(Title()->inputEnabled);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"24:"}));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"title_menu_1.mp3"}));
    // Asking for the menu cleared inputEnabled, so this second confirmation sends nothing.
    PadTap(PadButton::Start);
    EXPECT_EQ(listener->heard.size(), 1u) << "asked once";
}

TEST_F(TitleScreenTest, EachSkipInputSkips) {
    const std::vector<std::function<void()>> inputs = {
        [this] { Tap(SDLK_SPACE); },
        [this] { Tap(SDLK_ESCAPE); },
        [this] { PadTap(PadButton::Start); },
        [this] {
            events.MouseButton(1, true, 5, 5);
            Frames();
        },
    };
    for (size_t i = 0; i < inputs.size(); ++i) {
        BuildChain();
        Frames(5);
        // Set to a full fade beforehand, so that the 0 checked below must come from the skip.
        graphics.fadeLevel = 1;
        inputs[i]();
        EXPECT_TRUE(Title()->inputEnabled) << "input " << i;
        EXPECT_FLOAT_EQ(graphics.fadeLevel, 0) << "input " << i;
        EXPECT_TRUE(engine.running) << "Escape on the splash screens does not quit";
        // The next round loads objects with the same names and finds them by name, so the old ones
        // have to go first, along with the messages.
        objects.DestroyAll();
        messages.Clear();
    }
}

TEST_F(TitleScreenTest, AScreenThatIsNotSkippablePassesTheSkipOn) {
    BuildChain("<Bool key=\"skippable\">false</Bool>");
    Frames(5);
    Tap(SDLK_RETURN);
    // b does not count itself as skipped, yet the skip still travels through it to the end screen,
    // which enables the title.
    EXPECT_FALSE(SplashOf("b")->skipped);
    EXPECT_TRUE(Title()->inputEnabled);
}

TEST_F(TitleScreenTest, ACreditsEndScreenFadesOutHoldsAndPassesOn) {
    Object* last = Screen("last",
                          "<String key=\"nextObj\">after</String>"
                          "<Bool key=\"creditsEnd\">true</Bool>"
                          "<Float key=\"waitTime\">0.5</Float>",
                          1);
    Object* after = Load("<Object name=\"after\"/>");
    auto* ear = static_cast<Listener*>(after->AddComponent(new Listener));
    StartAll();
    // This screen is not a master, so it waits for a Show message before it begins.
    messages.Post(nullptr, MessageType::Show, "", last);
    Frames(31);
    EXPECT_NEAR(Opacity("last"), 0.5f, 0.001f);
    const int n = FramesUntil([&] { return !ear->heard.empty(); });
    // Half of the 1 s fade is left, 30 frames, followed by the 0.5 s wait, another 30.
    EXPECT_NEAR(n, 30 + 30, 3);
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"18:"}));
}

TEST_F(TitleScreenTest, StartAtRoomFadesToBlackAndStartsTheNamedRoom) {
    BuildTitle();
    VisualOf(black)->sprite.visible = false;
    // The track is first faded up to 1, so the target of 0 checked later is a change made by
    // StartAtRoom.
    music.AddTrack("title.ogg", "MainMenu", 1, 1, 0, true);
    music.FadeTo("MainMenu", 1, 1);
    messages.Post(nullptr, MessageType::StartAtRoom, "Room2");
    Frames();
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"game_start_1.mp3"}));
    EXPECT_FLOAT_EQ(music.Tracks()[0].targetVolume, 0);
    EXPECT_FLOAT_EQ(music.Tracks()[0].fadeRate, 0.5f);
    EXPECT_TRUE(VisualOf(black)->sprite.visible) << "the cover is shown for the fade";
    // With the frame above this makes 62, about one to start and 60 of the 120 in a 2 s fade. Half
    // way, 1 - 0.5 * 0.5 * 0.5 = 0.875.
    Frames(61);
    EXPECT_NEAR(Opacity("black"), 0.875f, 0.01f) << "cubic out: 1 - 0.5^3 half way";
    Frames(60);
    EXPECT_FLOAT_EQ(Opacity("black"), 1);
    EXPECT_EQ(rooms.jumpRequest, -1) << "held for 1 s";
    Frames(62);
    EXPECT_EQ(rooms.jumpRequest, 2);
    // Clearing the request plays the part of a room change that has not happened; one frame later
    // the title has set it again.
    rooms.jumpRequest = -1;
    Frames();
    EXPECT_EQ(rooms.jumpRequest, 2) << "asked again until the room changes";
}

TEST_F(TitleScreenTest, NoneOrAnUnknownRoomStartsTheRoomAfterThisOne) {
    for (const char* room : {"NONE", "", "nowhere"}) {
        BuildTitle();
        // Reset for each name, or the 1 left by the round before would satisfy the check.
        rooms.jumpRequest = -1;
        messages.Post(nullptr, MessageType::StartAtRoom, room);
        ::testing::internal::CaptureStderr();
        // Long enough for the 2 s fade and the 1 s hold, 180 frames, with some to spare.
        Frames(200);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(rooms.jumpRequest, 1) << "\"" << room << "\"";
        EXPECT_FALSE(Title()->done);
        if (std::string(room) == "nowhere")
            EXPECT_NE(err.find("there is no room \"nowhere\""), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
        objects.DestroyAll();
        messages.Clear();
    }
}

TEST_F(TitleScreenTest, EscapeOnTheWaitingTitleEndsTheProgram) {
    BuildTitle();
    Tap(SDLK_ESCAPE);
    EXPECT_TRUE(engine.running) << "not before the title is enabled";
    // No splash chain is built here, so the test sets the flag that an end screen would otherwise
    // set.
    Title()->inputEnabled = true;
    Tap(SDLK_ESCAPE);
    EXPECT_FALSE(engine.running);
}

TEST_F(TitleScreenTest, WithoutBlackTheTitleSaysSoAndStillChangesRoom) {
    Object* lone = Load(
        "<Object name=\"startGame\"><Component type=\"Spacial\"/>"
        "<Component type=\"StartGame\"/></Object>");
    ::testing::internal::CaptureStderr();
    // The missing cover is reported during the start, so the capture has to be running before this
    // call.
    StartAll();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no object \"black\""),
              std::string::npos);
    messages.Post(nullptr, MessageType::StartAtRoom, "Room1");
    // The same wait as with a cover: the room request does not depend on "black" being there to
    // fade.
    Frames(200);
    EXPECT_EQ(rooms.jumpRequest, 1);
    (void)lone;
}

}  // namespace
}  // namespace menutest
