// ImageAttachList and RotateImageAttach: named relative images, showing, hiding, cascading
// fades, and images turned by a fixed amount per step.
#include "VisualFixture.h"

#include <vector>

#include "core/ComponentFactory.h"
#include "core/Dostep.h"
#include "core/FrameClock.h"
#include "core/ObjectManager.h"
#include "visuals/ImageAttachList.h"

using Orvane::Message;
using Orvane::MessageType;
using vt::Activator;
using vt::Of;

namespace {

// Stands up one object with a Spacial and an ImageAttachList, plus a clock and a sequencer that
// are reached through Orvane's globals. Nothing moves by itself: the tests call Start, Draw,
// HandleMessage and Step by hand, so the number of steps run fixes how far a fade has come. The
// object owns both components; spacial and list are only borrowed pointers and are dead once
// TearDown has destroyed the components.
class ImageAttachTest : public vt::VisualTest {
protected:
    Orvane::FrameClock clock;
    Orvane::DostepSequencer sequencer;
    Spacial* spacial = nullptr;
    ImageAttachList* list = nullptr;

    void SetUp() override {
        VisualTest::SetUp();
        // The globals must point at this fixture's clock and sequencer before a test calls Start
        // or starts a fade. Both members are new for each test, so no fade or time scale carries
        // over.
        Orvane::gFrameClock = &clock;
        Orvane::gSequencer = &sequencer;
        spacial = AddSpacial(100, 200, 40, 30);
        // Half of the 40 by 30 size, which puts the pivot in the middle. The placement test
        // expects images without an offset of their own to take over 20 and 15.
        spacial->committed.offsetX = 20;
        spacial->committed.offsetY = 15;
        // Keeps both states of the Spacial equal, so results do not depend on which of the two is
        // read.
        spacial->working = spacial->committed;
        list = Add<ImageAttachList>();
    }
    void TearDown() override {
        // Components go first, while gSequencer still points at a live sequencer, because a list
        // that is destroyed with fades running has to take them out of it.
        object.DestroyComponents();
        Orvane::gSequencer = nullptr;
        Orvane::gFrameClock = nullptr;
        VisualTest::TearDown();
    }

    // One fixed step of the parts that fades use.
    void Step(int n = 1) {
        // Fades advance in the sequencer and the list is updated after it, in the same order on
        // each step. One step stands for 1/60 s, so Step(30) is half a second.
        for (int i = 0; i < n; ++i) {
            sequencer.Update();
            list->Update();
        }
    }
    // Reads the opacity that would be drawn now, not the base alpha a fade works towards. The name
    // must exist: Find gives null for an unknown one, and that is not checked here.
    float Opacity(const std::string& name) { return list->Find(name)->sprite.command.opacity; }
    std::vector<std::string> DrawnTextures() {
        // Without the clear, commands from an earlier Draw would be counted again. The names come
        // back in queue order, so a test can check the drawing order as well as what is drawn.
        graphics.queue.clear();
        list->Draw();
        std::vector<std::string> names;
        for (const DrawCommand* c : graphics.queue)
            names.push_back(std::to_string(c->texture));
        return names;
    }
};

// Three images, in reading order c, a, b; b is at half opacity.
constexpr const char* kThree = R"(<C>
    <P key="cascadeDelay">0.1</P>
    <P key="fadeTime">0.5</P>
    <P key="c"><P key="texture"><P key="image">c.png</P></P></P>
    <P key="a"><P key="texture"><P key="image">a.png</P></P></P>
    <P key="b"><P key="texture"><P key="image">b.png</P></P><P key="alpha">0.5</P></P>
</C>)";

}  // namespace

// Two orders are kept apart: order holds the names as they were read (b, a), while drawing goes by
// name (a, b). The two settings, cascadeDelay and fadeTime, must not turn into images.
TEST_F(ImageAttachTest, ReadsNamedImagesAndDrawsThemInNameOrder) {
    ReadInto(*list, R"(<C>
        <P key="cascadeDelay">0.3</P>
        <P key="fadeTime">2</P>
        <P key="b"><P key="texture"><P key="image">b.png</P></P></P>
        <P key="a"><P key="texture"><P key="image">a.png</P></P></P>
        <P key="empty"></P>
    </C>)");
    list->Start();
    EXPECT_FLOAT_EQ(0.3f, list->cascadeDelay);
    EXPECT_FLOAT_EQ(2, list->fadeTime);
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), list->order);
    ASSERT_NE(nullptr, list->Find("a"));
    // An entry with nothing inside it makes no image, so looking it up gives the same null as a
    // name that was never read.
    EXPECT_EQ(nullptr, list->Find("empty"));
    EXPECT_EQ(nullptr, list->Find("missing"));
    EXPECT_TRUE(list->Find("a")->sprite.relative);
    EXPECT_EQ(list, list->Find("a")->list);
    // Ids: b.png 1, a.png 2; GL names 101, 102. Drawn a before b.
    EXPECT_EQ((std::vector<std::string>{"102", "101"}), DrawnTextures());
}

// Position adds up, rotation adds up and scale multiplies: x is 100 + 5, y is 200 - 5, rotation is
// 90 + 10 and scale x is 2 * 3. The width in the command stays the unscaled 8, with the scale
// passed beside it.
TEST_F(ImageAttachTest, ImagesArePlacedRelativeToTheSpacial) {
    spacial->committed.rotation = 90;
    spacial->committed.scaleX = 2;
    ReadInto(*list, R"(<C>
        <P key="sized">
            <P key="localPosition"><P key="x">5</P><P key="y">-5</P><P key="z">1</P></P>
            <P key="localSize"><P key="x">8</P><P key="y">6</P></P>
            <P key="localOffset"><P key="x">0</P><P key="y">3</P></P>
            <P key="localScale"><P key="x">3</P></P>
            <P key="localRotate">10</P>
        </P>
        <P key="plain"><P key="alpha">1</P></P>
    </C>)");
    list->Start();
    const Sprite& sized = list->Find("sized")->sprite;
    EXPECT_FLOAT_EQ(8, sized.localW);         // its own size stays
    EXPECT_FLOAT_EQ(20, sized.localOffsetX);  // offset x 0 takes the Spacial's pivot
    // The pivot is taken as a pair: an x of 0 replaces y too, so the 3 given in the XML gives way
    // to the Spacial's 15.
    EXPECT_FLOAT_EQ(15, sized.localOffsetY);
    const Sprite& plain = list->Find("plain")->sprite;
    EXPECT_FLOAT_EQ(40, plain.localW);  // no size takes the Spacial's
    EXPECT_FLOAT_EQ(30, plain.localH);

    graphics.queue.clear();
    list->Draw();
    ASSERT_EQ(2u, graphics.queue.size());
    const DrawCommand& c = *graphics.queue[1];  // "sized" after "plain"
    EXPECT_FLOAT_EQ(105, c.x);                  // local position not turned by the Spacial
    EXPECT_FLOAT_EQ(195, c.y);
    EXPECT_FLOAT_EQ(1, c.z);
    EXPECT_FLOAT_EQ(100, c.rotation);
    EXPECT_FLOAT_EQ(6, c.scaleX);
    EXPECT_FLOAT_EQ(8, c.width);
}

// Start times follow reading order, not name order. With a fadeTime of 0.5 the fades end at 0.5 s
// (c), 0.6 s (a) and 0.7 s (b), and the table samples halfway between these moments so that one
// step of rounding cannot change a result.
TEST_F(ImageAttachTest, CascadeFadeInStartsEachImageOneDelayAfterThePrevious) {
    ReadInto(*list, kThree);
    list->Start();
    list->FadeAll(true);
    for (const char* name : {"a", "b", "c"})
        EXPECT_FLOAT_EQ(0, Opacity(name)) << name;

    // Fades begin at 0 (c), 0.1 (a) and 0.2 s (b); a step is 1/60 s.
    struct Expect {
        int steps;
        float c, a, b;  // share of each image's base alpha; -1: strictly between 0 and 1
    };
    const Expect table[] = {
        {3, -1, 0, 0},     // 0.05 s: only c has begun
        {9, -1, -1, 0},    // 0.15 s
        {15, -1, -1, -1},  // 0.25 s
        {33, 1, -1, -1},   // 0.55 s: c is done
        {39, 1, 1, -1},    // 0.65 s: a is done
        {45, 1, 1, 1},     // 0.75 s: all done
    };
    int done = 0;
    for (const Expect& e : table) {
        // The table gives steps counted from the start, so only the difference is run: 3, then 6,
        // 6, 18, 6 and 6.
        Step(e.steps - done);
        done = e.steps;
        const float bases[] = {1, 1, 0.5f};
        const float shares[] = {e.c, e.a, e.b};
        const char* names[] = {"c", "a", "b"};
        for (int i = 0; i < 3; ++i) {
            const float value = Opacity(names[i]);
            // A share of -1 marks a fade under way, where only the range is checked. The upper
            // limit is the image's own base, so b must stay below 0.5 and not merely below 1.
            if (shares[i] < 0) {
                EXPECT_GT(value, 0) << names[i] << " at step " << e.steps;
                EXPECT_LT(value, bases[i]) << names[i] << " at step " << e.steps;
            } else {
                EXPECT_FLOAT_EQ(shares[i] * bases[i], value) << names[i] << " at step " << e.steps;
            }
        }
    }
    // Finished fades must leave the sequencer by themselves.
    EXPECT_EQ(0u, sequencer.Count());
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_FALSE(list->Find(name)->fading);
        EXPECT_TRUE(list->Find(name)->shown);
        EXPECT_TRUE(list->Find(name)->sprite.visible);
    }
}

TEST_F(ImageAttachTest, FadeIsLinearAndLastsItsSecondsWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        clock.timeScale = scale;
        // Empties the images left from the previous pass; otherwise the second read would go into
        // images whose fades have already run.
        list->Shutdown();
        ReadInto(*list, kThree);
        list->Start();
        list->FadeAll(true);
        Step(16);  // c has run about 15 steps (0.25 s) of its 0.5 s
        // 0.25 s of 0.5 s is half. One step changes the share by 1/30, about 0.033, so the
        // tolerance of 0.04 allows a fade to be one step early or late but not two.
        EXPECT_NEAR(0.5f, Opacity("c"), 0.04f);
        EXPECT_NEAR(0.3f, Opacity("a"), 0.04f);  // a began 0.1 s later
        // Makes 46 steps, about 0.77 s, which is past the end of b's fade at 0.7 s. Fades slowed
        // by a time scale of 0.5 would still be running here.
        Step(30);
        EXPECT_EQ(0u, sequencer.Count());
    }
}

TEST_F(ImageAttachTest, FadeOutEndsHiddenAndNotShown) {
    ReadInto(*list, kThree);
    list->Start();
    list->FadeAll(false);
    Step(3);
    EXPECT_GT(Opacity("c"), 0.5f);     // fading down from its base alpha
    EXPECT_FLOAT_EQ(1, Opacity("a"));  // waiting its turn at full opacity
    // 53 steps in all, about 0.88 s, so the last fade, which ends at 0.7 s, is over too.
    Step(50);
    for (const char* name : {"a", "b", "c"}) {
        const ImageAttach& image = *list->Find(name);
        EXPECT_FALSE(image.shown) << name;
        EXPECT_FALSE(image.sprite.visible) << name;
        EXPECT_FLOAT_EQ(0, image.sprite.command.opacity) << name;
    }
    EXPECT_TRUE(DrawnTextures().empty());
    list->FadeAll(true);  // shows them again
    EXPECT_TRUE(list->Find("a")->shown);
    EXPECT_TRUE(list->Find("a")->sprite.visible);
}

// The hidden image is read first on purpose: if it took a place in the cascade, the shown one
// would have to wait a delay.
TEST_F(ImageAttachTest, AnImageHiddenFromTheStartIsLeftOutOfFadesAndTheCascade) {
    ReadInto(*list, R"(<C>
        <P key="hidden"><P key="visible">false</P><P key="alpha">0.7</P></P>
        <P key="shown"><P key="alpha">1</P></P>
    </C>)");
    list->Start();
    list->FadeAll(true);
    Step(3);
    EXPECT_GT(Opacity("shown"), 0);  // its fade starts at once: the hidden one is not counted
    EXPECT_FALSE(list->Find("hidden")->sprite.visible);
    EXPECT_FALSE(list->Find("hidden")->fading);
    EXPECT_FLOAT_EQ(0.7f, Opacity("hidden"));
    EXPECT_EQ(1u, sequencer.Count());
}

// The shown flag is set on both images, but sprite.visible comes back only where it was true at
// Start. SetAlpha likewise reaches hidden images, and changes the current opacity while leaving
// baseAlpha, the level a fade in ends at, untouched.
TEST_F(ImageAttachTest, SetShownAndSetAlpha) {
    ReadInto(*list, R"(<C>
        <P key="hidden"><P key="visible">false</P></P>
        <P key="shown"><P key="alpha">0.5</P></P>
    </C>)");
    list->Start();
    list->SetShown(false);
    EXPECT_FALSE(list->Find("shown")->shown);
    EXPECT_FALSE(list->Find("shown")->sprite.visible);
    EXPECT_FALSE(list->Find("hidden")->sprite.visible);
    list->SetShown(true);
    EXPECT_TRUE(list->Find("shown")->sprite.visible);
    EXPECT_TRUE(list->Find("hidden")->shown);
    EXPECT_FALSE(list->Find("hidden")->sprite.visible);  // only the initially visible show

    list->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(0.25f, Opacity("shown"));
    EXPECT_FLOAT_EQ(0.25f, Opacity("hidden"));
    EXPECT_FLOAT_EQ(0.5f, list->Find("shown")->sprite.baseAlpha);
}

TEST_F(ImageAttachTest, WithAnActivatorImagesWaitForActivate) {
    ReadInto(*list, kThree);
    // Has to be there before Start, which is where the list subscribes to its two messages and
    // hides its images.
    Add<Activator>();
    list->Start();
    EXPECT_EQ(2u, messages.SubscriptionCount());
    EXPECT_TRUE(DrawnTextures().empty());
    EXPECT_FALSE(list->Find("a")->shown);
    list->HandleMessage(Of(MessageType::Activate));
    // Visible as soon as the message is handled, before any step; the opacity then rises during
    // the 45 steps, and a's fade is over after 0.6 s.
    EXPECT_TRUE(list->Find("a")->sprite.visible);
    Step(45);
    EXPECT_FLOAT_EQ(1, Opacity("a"));
    list->HandleMessage(Of(MessageType::Deactivate));
    Step(50);
    EXPECT_FALSE(list->Find("a")->sprite.visible);
}

TEST_F(ImageAttachTest, WithTheEditorOpenAnActivatorHidesNothing) {
    ReadInto(*list, kThree);
    Add<Activator>();
    // Set before Start, since that is when the list decides whether to wait for the Activator.
    engine.editorOpen = true;
    list->Start();
    EXPECT_EQ(0u, messages.SubscriptionCount());
    EXPECT_EQ(3u, DrawnTextures().size());
}

TEST_F(ImageAttachTest, ShutdownAndDestructionCancelRunningFades) {
    ReadInto(*list, kThree);
    list->Start();
    list->FadeAll(true);
    // One sequence per image, including those still waiting for their turn in the cascade.
    EXPECT_EQ(3u, sequencer.Count());
    list->Shutdown();
    EXPECT_TRUE(list->images.empty());
    EXPECT_TRUE(list->order.empty());
    // The count is read after an update, so cancelled fades may stay in the sequencer until its
    // next pass, as long as they are gone then.
    sequencer.Update();
    EXPECT_EQ(0u, sequencer.Count());

    // A list held in code gets no Shutdown; its fades must still go with it.
    auto held = std::make_unique<ImageAttachList>();
    // The list is not added to the object, so the owner is set by hand; Start needs it to find the
    // Spacial. The object does not own this list, the unique_ptr does.
    held->owner = &object;
    // Must be set before Start, because an image that is hidden at that point is left out of fades
    // and the count below would be 0.
    held->Add("bone")->sprite.visible = true;
    held->Start();
    held->FadeAll(false);
    EXPECT_EQ(1u, sequencer.Count());
    held.reset();
    Step(40);  // would write into freed images
    EXPECT_EQ(0u, sequencer.Count());
}

// Adding a known name returns the existing image, so pointers handed out earlier stay in use and
// neither images nor order gets a second entry.
TEST_F(ImageAttachTest, AddKeepsAnImageOfTheSameName) {
    ImageAttach* bone = list->Add("bone");
    bone->sprite.localX = 4;
    EXPECT_EQ(bone, list->Add("bone"));
    EXPECT_EQ(1u, list->images.size());
    EXPECT_EQ(1u, list->order.size());
    EXPECT_TRUE(bone->sprite.relative);
}

TEST_F(ImageAttachTest, WithoutASpacialItSaysSoAndDrawsNothing) {
    Orvane::Object bare;
    bare.name = "lonely";
    auto* lone = static_cast<ImageAttachList*>(bare.AddComponent(new ImageAttachList));
    ReadInto(*lone, kThree);
    // Captures only what Start prints. The message must name both the object and the missing
    // component, so that the faulty object can be found in a room.
    testing::internal::CaptureStderr();
    lone->Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("\"lonely\"")) << err;
    EXPECT_NE(std::string::npos, err.find("Spacial")) << err;
    graphics.queue.clear();
    // After the failed Start these calls must do nothing, rather than use a Spacial that is not
    // there. Activate in particular must not start a fade.
    lone->Draw();
    lone->HandleMessage(Of(MessageType::Activate));
    lone->Update();
    EXPECT_TRUE(graphics.queue.empty());
    EXPECT_EQ(0u, sequencer.Count());
    bare.DestroyComponents();
}

// The archetype is read first and the room on top of it. Only the properties the room names are
// replaced, glow keeps its first place in order, and the new name extra goes to the end.
TEST_F(ImageAttachTest, AnImageNamedAgainAfterItsArchetypeIsReadIntoTheSameImage) {
    Orvane::ObjectManager objects;
    objects.xmlFolder = std::string(ORVANE_TEST_DIR) + "/visuals/fixtures/";
    Orvane::XmlFile room;
    ASSERT_TRUE(room.Parse(R"(<Object resource="glow_archetype.xml" name="glim">
        <Component type="ImageAttachList">
            <Property key="glow"><Property key="localScale"><Property key="x">2</Property>
            </Property></Property>
            <Property key="extra"><Property key="alpha">1</Property></Property>
        </Component></Object>)",
                           "room"));
    Orvane::Object glim;
    objects.LoadObject(glim, room.root());
    auto* loaded = glim.GetComponentAs<ImageAttachList>("ImageAttachList");
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ((std::vector<std::string>{"glow", "ring", "extra"}), loaded->order);
    EXPECT_EQ(3u, loaded->images.size());
    const Sprite& glow = loaded->Find("glow")->sprite;
    EXPECT_FLOAT_EQ(0.5f, glow.baseAlpha);  // from the archetype
    EXPECT_FLOAT_EQ(2, glow.localScaleX);   // from the room
    EXPECT_TRUE(glow.hasTexture);
    glim.DestroyComponents();
}

TEST_F(ImageAttachTest, FactoryMakesBothKinds) {
    for (const char* type : {"ImageAttachList", "RotateImageAttach"}) {
        std::unique_ptr<Orvane::Component> c(Orvane::CreateComponent(type));
        ASSERT_NE(nullptr, c) << type;
        EXPECT_EQ(type, c->Name());
    }
}

using RotateTest = ImageAttachTest;

// 60 updates at 2 degrees make 120, even at a time scale of 0. The angle is not wrapped: arrow
// goes from 10 to 130, 250 and 370. An entry such as gone, which names no image, is passed over.
TEST_F(RotateTest, TurnsByFixedDegreesPerStepWhateverTheTimeScale) {
    ReadInto(*list, R"(<C><P key="arrow"><P key="localRotate">10</P></P>
                          <P key="still"><P key="alpha">1</P></P></C>)");
    auto* rotate = Add<RotateImageAttach>();
    ReadInto(*rotate, R"(<C><P key="arrow">2</P><P key="gone">5</P></C>)");
    list->Start();
    rotate->Start();
    for (float scale : {1.0f, 0.25f, 0.0f}) {
        clock.timeScale = scale;
        const float before = list->Find("arrow")->sprite.localRotation;
        for (int i = 0; i < 60; ++i)
            rotate->Update();
        EXPECT_FLOAT_EQ(before + 120, list->Find("arrow")->sprite.localRotation) << scale;
    }
    EXPECT_FLOAT_EQ(0, list->Find("still")->sprite.localRotation);
}

// Start reports the missing list with the object's name, and a later Update must cope with having
// no images to turn.
TEST_F(RotateTest, WithoutAnImageListItSaysSoAndTurnsNothing) {
    Orvane::Object bare;
    bare.name = "spinner";
    auto* rotate = static_cast<RotateImageAttach*>(bare.AddComponent(new RotateImageAttach));
    ReadInto(*rotate, R"(<C><P key="arrow">2</P></C>)");
    testing::internal::CaptureStderr();
    rotate->Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("\"spinner\"")) << err;
    EXPECT_NE(std::string::npos, err.find("ImageAttachList")) << err;
    rotate->Update();
}
