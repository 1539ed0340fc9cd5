// Text: reading, drawing through its object's Visual, and the grid cut-off.
#include "VisualFixture.h"

#include <climits>

#include "graphics/CommandGeometry.h"
#include "visuals/Text.h"

namespace {

// Checks that a Text works through its object's Visual, which holds the font texture, opacity and
// visibility, while the string and the grid belong to the Text. SetUp adds the Spacial, the Visual
// and then the Text, an order that matters because components look for their partners as they are
// added. The tests fill the Text from XML or with SetString, draw the whole object and read the
// queued command.
class TextTest : public vt::VisualTest {
protected:
    Visual* visual = nullptr;
    Text* text = nullptr;
    void SetUp() override {
        VisualTest::SetUp();
        AddSpacial(10, 20, 200, 20);
        visual = Add<Visual>();
        text = Add<Text>();
    }
    // The queue is emptied first, so the command returned comes from this draw; null means the
    // object queued nothing.
    const DrawCommand* Drawn() {
        graphics.queue.clear();
        object.Draw();
        return graphics.queue.empty() ? nullptr : graphics.queue.back();
    }
};

}  // namespace

TEST_F(TextTest, ReadsFontGridAndString) {
    ReadInto(*text, R"(<C>
        <P key="fontmap"><P key="image">Font.png</P></P>
        <P key="columns">10</P>
        <P key="rows">2.7</P>
        <P key="string">Hello there!</P>
    </C>)");
    EXPECT_EQ("Hello there!", text->GetString());
    EXPECT_EQ(10, text->Command().textColumns);
    EXPECT_EQ(2, text->Command().textRows);
    EXPECT_TRUE(visual->sprite.hasTexture);
    EXPECT_EQ(1u, textures.ids.at("Font.png"));
}

TEST_F(TextTest, RowsOutOfRangeAreHeldToInt) {
    ReadInto(*text, R"(<C><P key="rows">1e20</P></C>)");
    // 1e20 has no int value and a plain cast of it would be undefined, so reading holds it to the
    // nearer end of the range.
    EXPECT_EQ(INT_MAX, text->Command().textRows);
    ReadInto(*text, R"(<C><P key="rows">-1e20</P></C>)");
    EXPECT_EQ(INT_MIN, text->Command().textRows);
}

TEST_F(TextTest, DrawsInPlaceOfTheVisual) {
    ReadInto(*text, R"(<C><P key="fontmap"><P key="image">Font.png</P></P>
        <P key="columns">10</P><P key="rows">1</P><P key="string">twelve chars</P></C>)");
    EXPECT_TRUE(visual->drawnElsewhere);
    const DrawCommand* c = Drawn();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1u, graphics.queue.size());  // the Visual's own sprite is not queued
    EXPECT_EQ(&text->GetString(), c->text);
    EXPECT_EQ(101u, c->texture);
    EXPECT_FLOAT_EQ(10, c->x);
    EXPECT_FLOAT_EQ(200, c->width);
    // Ten columns by one row give ten cells; "twelve cha" has nine visible characters, at six
    // vertices each 54.
    EXPECT_EQ(9u * 6, Orvane::VertexCountOf(*c));  // the first ten characters but the space

    // An empty string still queues a command, only one without vertices, so Drawn() is not null
    // here.
    text->SetString("");
    EXPECT_EQ(0u, Orvane::VertexCountOf(*Drawn()));
}

TEST_F(TextTest, VisibilityAndOpacityComeFromTheVisual) {
    text->SetString("hi");
    visual->sprite.command.opacity = 0.5f;
    EXPECT_FLOAT_EQ(0.5f, Drawn()->opacity);
    visual->sprite.visible = false;
    EXPECT_EQ(nullptr, Drawn());
}

TEST_F(TextTest, WithoutAVisualNothingIsDrawn) {
    Orvane::Object bare;
    bare.AddComponent(new Spacial);
    // Capture starts before the Text is added, since the complaint is printed during AddComponent.
    testing::internal::CaptureStderr();
    auto* lonely = static_cast<Text*>(bare.AddComponent(new Text));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("needs a Spacial"));
    ReadInto(*lonely, R"(<C><P key="fontmap"><P key="image">Font.png</P></P></C>)");
    lonely->SetString("x");
    graphics.queue.clear();
    lonely->Draw();
    EXPECT_TRUE(graphics.queue.empty());
}
