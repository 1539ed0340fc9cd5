#pragma once
// The level-select file: root "LevelSelect", one "Level" per level with its title, the key
// that unlocks it, the index of the room it opens, a preview image and a position. Children
// are told apart by their element names.
//
//   <LevelSelect>
//       <Level>
//           <Title>Meadow</Title> <Key>1</Key> <Opens>1</Opens> <Image>Preview_Meadow.png</Image>
//           <Position><X>0</X><Y>-120</Y></Position>
//       </Level>
//   </LevelSelect>

#include <string>
#include <vector>

namespace Orvane {

struct LevelRecord {
    int key = 0;
    int opens = 0;
    std::string title;
    std::string image;
    float x = 0, y = 0;
};

// The levels whose key is at most `unlocked`, in file order. A file that cannot be read, is
// not well-formed or has another root gives no levels and a line on stderr naming it; so does
// a level without a Key or an Opens. Never throws.
std::vector<LevelRecord> ReadLevelFile(const std::string& path, int unlocked);

}  // namespace Orvane
