#pragma once
// The main menu of the title room. Dormant until the title screen broadcasts OpenMainMenu; then
// it glides a cursor object onto the first choice and fades in a column of option labels.
// Choosing a label acts by its text: start a new game or continue (StartAtRoom with the room
// name), the level select, the options or exit menu, the how-to-play card, or the credits.
// It draws all its texts itself with one font, and moves its own object so that the camera,
// told to follow it, pans between the menu, the credits and the level select.

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/VectorMath.h"
#include "graphics/DrawCommand.h"
#include "menus/TextLabel.h"

class Spacial;

struct MenuOption {
    float x = 0, y = 0, z = 0;
    TextLabel label;
};

struct OptionList {
    int defaultPosition = 0;
    std::string name;
    std::vector<MenuOption> options;
};

struct CreditEntry {
    std::string name;
    std::string title;
    float x = 0, y = 0, z = 0;
    TextLabel nameLabel;
    TextLabel titleLabel;
};

struct LevelEntry {
    int key = 0;
    int opens = 0;  // index of the room it starts
    float previewOpacity = 0;
    std::string title;
    float x = 0, y = 0, z = 0;
    TextLabel titleLabel;
    std::string image;
    unsigned previewTexture = 0;
    DrawCommand preview;
    int previewSequence = 0;
};

class StartMenu : public Orvane::Component {
public:
    static constexpr const char* kReturnToMenu = "Return to Menu";

    bool active = false;       // OpenMainMenu arrived
    bool interactive = false;  // the opening has finished; input is read
    bool creditsOpen = false;
    int optionIndex = 0;
    float transTime = 1.0f;
    float selectDelayTime = 0.25f;
    int currentList = -1;  // index into optionLists; -1 before OpenMainMenu
    float optionOpacity = 0;
    float cursorOpacity = 0;
    float cursorWidth = 0;   // characters of the selected label
    std::string cursorName;  // key "selectObject"
    int cursorId = 0;
    Orvane::Point cursorPoint;
    int cursorSequence = 0;
    unsigned fontTexture = 0;
    std::vector<OptionList> optionLists;
    std::vector<CreditEntry> credits;
    float creditsX = 0, creditsY = 0;
    int unnamedCredit = -1;
    float creditsOpacity = 0;
    int creditsSequence = 0;
    bool cameraTargetSet = false;

    // Level select.
    int levelIndex = 0;  // 0 "Return to Menu", k the k-th level
    std::vector<LevelEntry> levels;
    float levelSelectX = 0, levelSelectY = 0;
    DrawCommand levelHighlight;
    bool levelMode = false;
    TextLabel returnLabel;
    float highlightScaleY = 1;
    float highlightWidth = 1;
    Orvane::Point levelCursor;
    int levelCursorSequence = 0;

    unsigned overlayTexture = 0;
    DrawCommand overlay;  // the how-to-play card
    int overlaySequence = 0;
    bool overlayOpen = false;
    DrawCommand creditsHighlight;
    std::vector<std::string> objectsToDelete;  // key "deleteWhenUseable"
    bool startRequested = false;

    std::string Name() const override { return "StartMenu"; }
    void Reset() override;
    // Keys "selectObject", "fontmap", "transTime", "selectDelayTime", "credits",
    // "levelSelectPosition", "levelFile", "howToPlay", "deleteWhenUseable" and elements named
    // "Options". The font comes before the texts that use it.
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void Draw() override;
    // OpenMainMenu opens the menu.
    void HandleMessage(const Orvane::Message& message) override;
    // Subscribes to OpenMainMenu, finds the cursor and drops levels that open no room.
    void Start() override;

    const OptionList* CurrentList() const;
    // The label of the selected option; empty when there is none.
    std::string SelectedLabel() const;
    // How much of the main menu an overlay hides, from 0 to 1: all of it while a menu (options,
    // exit, resolutions) is open, as much as the how-to-play card has faded in otherwise.
    float Covered() const;

private:
    void ReadOptions(rapidxml::xml_node<>* element);
    void ReadCredits(rapidxml::xml_node<>* element);
    void ReadHowToPlay(rapidxml::xml_node<>* element);
    void ReadLevelFile(const std::string& file);
    void Open(const Orvane::Message& message);
    void DeleteStartMenuObjects();
    bool UseableOnce();
    void MainMenu(Spacial& own);
    void Choose(const std::string& label, Spacial& own);
    void MoveCursor(int step);
    void EnterLevelSelect(Spacial& own);
    void LevelSelect();
    void MoveLevelCursor(int step);
    void DrawCredits();
    void DrawOverlay();
    void DrawLevelSelect();
    Spacial* OwnSpacial() const;
    void FollowOwnObject();
};

namespace Orvane {
// Inputs that close the credits and the how-to-play card, and start a level: Enter, pad A,
// pad B or pad Start.
bool StartMenuBackPressed();
}  // namespace Orvane
