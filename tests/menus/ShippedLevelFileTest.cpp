// The shipped level file against the shipped world: tools/make_menus.py writes it from
// World.xml, and it must list every game room (a room with a player), in world order, by its
// index and title, with its preview, laid out inside the level-select view.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../core/FileText.h"
#include "core/XmlFile.h"
#include "menus/LevelFile.h"
#include "world/WorldFile.h"

namespace {

const std::string kData = std::string(ORVANE_SOURCE_DIR) + "/Data/";
const std::string kXml = kData + "XML/";

struct GameRoom {
    int index;
    std::string name;
};

// The "title" property of every room of World.xml.
std::map<std::string, std::string> WorldTitles() {
    std::map<std::string, std::string> titles;
    Orvane::XmlFile world;
    if (!world.Load(kXml + "World.xml")) return titles;
    auto* rooms = world.root()->first_node("Rooms");
    for (auto* room = rooms ? rooms->first_node("Room") : nullptr; room;
         room = room->next_sibling("Room")) {
        auto* name = room->first_attribute("name");
        for (auto* p = room->first_node("Property"); p && name; p = p->next_sibling("Property")) {
            auto* key = p->first_attribute("key");
            if (key && std::string(key->value()) == "title") titles[name->value()] = p->value();
        }
    }
    return titles;
}

TEST(ShippedLevelFile, ListsEveryGameRoomOfTheWorldByItsIndexAndTitle) {
    const Orvane::WorldChain world = Orvane::ReadWorldFile(kXml + "World.xml");
    ASSERT_EQ(world.error, "");
    std::vector<GameRoom> game;
    for (size_t i = 0; i < world.rooms.size(); ++i) {
        const std::string text = OrvaneTest::ReadFile(kXml + world.rooms[i].dataFile);
        if (text.find("resource=\"Archetypes/Player.xml\"") != std::string::npos)
            game.push_back({static_cast<int>(i), world.rooms[i].name});
    }
    ASSERT_EQ(game.size(), 15u) << "the main road";
    EXPECT_EQ(game.front().name, "hedge_intro") << "New Game's room comes first";

    const std::map<std::string, std::string> titles = WorldTitles();
    const std::vector<Orvane::LevelRecord> levels =
        Orvane::ReadLevelFile(kXml + "LevelSelect.xml", INT_MAX);
    ASSERT_EQ(levels.size(), game.size());
    for (size_t k = 0; k < levels.size(); ++k) {
        const Orvane::LevelRecord& level = levels[k];
        SCOPED_TRACE("level " + std::to_string(k + 1) + " \"" + level.title + "\"");
        EXPECT_EQ(level.opens, game[k].index);
        EXPECT_EQ(world.rooms[level.opens].name, game[k].name);
        EXPECT_EQ(level.key, game[k].index) << "listed once its room is reached";
        ASSERT_EQ(titles.count(game[k].name), 1u) << game[k].name << " has no title";
        EXPECT_EQ(level.title, titles.at(game[k].name));
        EXPECT_EQ(level.image, "Preview_" + game[k].name + ".png");
        EXPECT_TRUE(std::filesystem::exists(kData + "Graphics/" + level.image));
    }
}

TEST(ShippedLevelFile, EveryTitleFitsTheViewWithoutTouchingAnother) {
    // Titles are 30 units a letter and 22.5 high, centred on their position; the highlight
    // grows a chosen one to 1.5 times. The view is 960 by 540 round the level-select position,
    // and "Return to Menu" sits 240 above it.
    const std::vector<Orvane::LevelRecord> levels =
        Orvane::ReadLevelFile(kXml + "LevelSelect.xml", INT_MAX);
    ASSERT_FALSE(levels.empty());
    auto halfWidth = [](const Orvane::LevelRecord& l) { return 15.0f * l.title.size(); };
    constexpr float kHalfHeight = 11.25f * 1.5f;
    for (const Orvane::LevelRecord& level : levels) {
        SCOPED_TRACE(level.title);
        EXPECT_LE(std::fabs(level.x) + halfWidth(level), 480.0f);
        EXPECT_GE(level.y - kHalfHeight, -240.0f + kHalfHeight) << "below Return to Menu";
        EXPECT_LE(level.y + kHalfHeight, 270.0f);
    }
    for (size_t a = 0; a < levels.size(); ++a) {
        for (size_t b = a + 1; b < levels.size(); ++b) {
            const bool apartX =
                std::fabs(levels[a].x - levels[b].x) >= halfWidth(levels[a]) + halfWidth(levels[b]);
            const bool apartY = std::fabs(levels[a].y - levels[b].y) >= 2 * kHalfHeight;
            EXPECT_TRUE(apartX || apartY) << levels[a].title << " and " << levels[b].title;
        }
    }
}

}  // namespace
