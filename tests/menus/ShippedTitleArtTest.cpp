// The shipped title art against the texts the title room draws over it: tools/make_menus.py
// paints Glimmets and the player on the art, and none may lie under a label of any of the start
// menu's lists or under the title screen's prompts. The art fills the first view of the room
// one pixel a unit, and the game letterboxes that view to 16:9 at every resolution, so what
// holds in view units holds at every size the resolution menu offers.
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/XmlFile.h"

namespace {

const std::string kData = std::string(ORVANE_SOURCE_DIR) + "/Data/";
constexpr int kViewWidth = 960, kViewHeight = 540;
// Kept clear round every label: the fading edge of a Glimmet's glow may come no closer.
constexpr int kMargin = 4;

struct Box {
    std::string text;
    int left, top, right, bottom;
};

std::string Key(const rapidxml::xml_node<>* node) {
    const auto* key = node->first_attribute("key");
    return key ? key->value() : "";
}

const rapidxml::xml_node<>* Keyed(const rapidxml::xml_node<>* parent, const std::string& key) {
    for (auto* c = parent ? parent->first_node() : nullptr; c; c = c->next_sibling())
        if (Key(c) == key) return c;
    return nullptr;
}

float Axis(const rapidxml::xml_node<>* point, const char* axis) {
    const auto* value = Keyed(point, axis);
    return value ? std::stof(value->value()) : 0.0f;
}

void CollectOptions(const rapidxml::xml_node<>* node, std::vector<Box>& boxes) {
    for (auto* c = node->first_node(); c; c = c->next_sibling()) {
        if (std::string(c->name()) != "Option") {
            CollectOptions(c, boxes);
            continue;
        }
        // 20 units a character, centred on the position, as tall as the cursor's glow bar.
        const auto* label = c->first_attribute("label");
        const std::string text = label ? label->value() : "";
        const auto* position = Keyed(c, "position");
        const int x = static_cast<int>(Axis(position, "x"));
        const int y = static_cast<int>(Axis(position, "y"));
        const int half = 10 * static_cast<int>(text.size());
        boxes.push_back({text, x - half, y - 12, x + half, y + 12});
    }
}

const rapidxml::xml_node<>* ComponentOf(const rapidxml::xml_node<>* object, const char* type) {
    for (auto* c = object->first_node("Component"); c; c = c->next_sibling("Component")) {
        const auto* t = c->first_attribute("type");
        if (t && std::string(t->value()) == type) return c;
    }
    return nullptr;
}

// Every option of the start menu's lists and every text object of the title's view.
std::vector<Box> TitleLabels() {
    std::vector<Box> boxes;
    Orvane::XmlFile room;
    if (!room.Load(kData + "XML/Rooms/Title.xml")) return boxes;
    const auto* objects = room.root()->first_node("Objects");
    for (auto* o = objects ? objects->first_node("Object") : nullptr; o;
         o = o->next_sibling("Object")) {
        if (const auto* menu = ComponentOf(o, "StartMenu")) CollectOptions(menu, boxes);
        const auto* text = ComponentOf(o, "Text");
        const auto* spacial = ComponentOf(o, "Spacial");
        const auto* string = Keyed(text, "string");
        const auto* position = Keyed(spacial, "position");
        const auto* size = Keyed(spacial, "size");
        if (!string || !position || !size) continue;
        const int x = static_cast<int>(Axis(position, "x"));
        const int y = static_cast<int>(Axis(position, "y"));
        if (x >= kViewWidth || y >= kViewHeight) continue;  // another view of the room
        boxes.push_back({string->value(), x, y, x + static_cast<int>(Axis(size, "x")),
                         y + static_cast<int>(Axis(size, "y"))});
    }
    return boxes;
}

struct Art {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

Art LoadArt(const std::string& path) {
    Art art;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return art;
    SDL_Surface* rgb =
        SDL_CreateRGBSurface(SDL_SWSURFACE, raw->w, raw->h, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
    SDL_SetAlpha(raw, 0, 255);
    SDL_BlitSurface(raw, nullptr, rgb, nullptr);
    art.width = rgb->w;
    art.height = rgb->h;
    art.rgb.resize(static_cast<size_t>(art.width) * art.height * 3);
    for (int y = 0; y < art.height; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
        std::copy(row, row + art.width * 3,
                  art.rgb.begin() + static_cast<size_t>(y) * art.width * 3);
    }
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(raw);
    return art;
}

// The yellow-green of a Glimmet and its glow, or the violet of the player: the sky's dusk
// gradient (red above green) and the green-grey hills (green at most 30 above blue) are neither.
bool Decoration(const uint8_t* c) {
    const int r = c[0], g = c[1], b = c[2];
    const bool glimmet = g - b > 45 && g > r;
    const bool player = b - g > 50;
    return glimmet || player;
}

TEST(ShippedTitleArt, NoDecorationLiesUnderALabel) {
    const Art art = LoadArt(kData + "Graphics/TitleArt.png");
    ASSERT_GE(art.width, kViewWidth);
    ASSERT_GE(art.height, kViewHeight);
    int decorated = 0;
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < kViewWidth; ++x)
            decorated += Decoration(art.At(x, y)) ? 1 : 0;
    ASSERT_GT(decorated, 5000) << "the art's Glimmets and player are seen as decorations";

    const std::vector<Box> labels = TitleLabels();
    ASSERT_GE(labels.size(), 20u) << "three option lists and the two prompts";
    for (const Box& box : labels) {
        int covered = 0;
        for (int y = std::max(0, box.top - kMargin);
             y < std::min(kViewHeight, box.bottom + kMargin); ++y)
            for (int x = std::max(0, box.left - kMargin);
                 x < std::min(kViewWidth, box.right + kMargin); ++x)
                covered += Decoration(art.At(x, y)) ? 1 : 0;
        EXPECT_EQ(covered, 0) << "under \"" << box.text << "\" at (" << box.left << ", " << box.top
                              << ")";
    }
}

}  // namespace
