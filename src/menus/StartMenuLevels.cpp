// The level select of the start menu: the levels reached so far, a highlight that slides onto
// the chosen entry and full-view previews that cross-fade as the selection moves.

#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/TextFile.h"
#include "graphics/Graphics.h"
#include "menus/LevelFile.h"
#include "menus/MenuInput.h"
#include "menus/MenuSequence.h"
#include "menus/StartMenu.h"
#include "visuals/Camera.h"
#include "visuals/TextureIds.h"
#include "world/RoomManager.h"

using namespace Orvane;

// The Orvane:: in the loop is needed: inside the class the plain name would find this method
// instead of the free function that parses the file. Positions in the records are relative to the
// level select, whose place must already be known.
void StartMenu::ReadLevelFile(const std::string& file) {
    const std::string folder = gObjectManager ? gObjectManager->xmlFolder : std::string();
    const int unlocked = gEngine ? gEngine->unlocked : 0;
    for (const LevelRecord& record : Orvane::ReadLevelFile(ResolvePath(folder, file), unlocked)) {
        LevelEntry level;
        level.key = record.key;
        level.opens = record.opens;
        level.title = record.title;
        level.x = record.x + levelSelectX;
        level.y = record.y + levelSelectY;
        level.image = record.image;
        TextLabel& label = level.titleLabel;
        label.text = record.title;
        label.font = fontTexture;
        label.Shape(600, 22.5f, 20, 1, 1);
        label.command.pivotX = 15.0f * label.Length();
        label.command.pivotY = 11.25f;
        label.Place(level.x, level.y);
        DrawCommand& p = level.preview;
        p = HiddenQuad(1);
        // The top-left 960 x 540 of a 1024 x 1024 image (or 480 x 270 of 512 x 512).
        p.leftU = 0;
        // 960 / 1024 is 0.9375 and 540 / 1024 is 0.52734375; the half-size image gives the same
        // fractions, so one pair serves both.
        p.rightU = 0.9375f;
        p.topV = 0;
        p.bottomV = 0.52734375f;
        if (!record.image.empty()) level.previewTexture = LoadTexture(record.image);
        levels.push_back(std::move(level));
    }
}

void StartMenu::EnterLevelSelect(Spacial& own) {
    own.working.x = levelSelectX;
    own.working.y = levelSelectY;
    FollowOwnObject();
    // The object keeps this place because Update goes to LevelSelect while levelMode is set, and
    // MainMenu, which would move it back to the cursor, does not run.
    levelMode = true;
    levelIndex = 0;
    highlightScaleY = 1;
    highlightWidth = static_cast<float>(returnLabel.Length());
    levelCursor.x = returnLabel.command.x;
    levelCursor.y = returnLabel.command.y;
}

void StartMenu::LevelSelect() {
    if (StartMenuBackPressed()) {
        if (levelIndex == 0) {
            levelMode = false;
            cameraTargetSet = false;
            return;
        }
        // Entry 0 is "Return to Menu", so level k sits at index k - 1. MoveLevelCursor keeps
        // levelIndex between 0 and the number of levels, which keeps this access in range.
        const LevelEntry& level = levels[levelIndex - 1];
        const std::string room = gRoomManager ? gRoomManager->RoomName(level.opens) : "";
        if (gMessageManager) gMessageManager->Post(this, MessageType::StartAtRoom, room);
        startRequested = true;
        return;
    }
    if (MenuNextPressed())
        MoveLevelCursor(1);
    else if (MenuPreviousPressed())
        MoveLevelCursor(-1);
}

void StartMenu::MoveLevelCursor(int step) {
    const int count = static_cast<int>(levels.size()) + 1;
    const int before = levelIndex;
    // The count includes "Return to Menu": with 3 levels it is 4, and a step of -1 from 0 gives
    // (-1 + 4) % 4 = 3, the last level. Without levels the index stays 0 and nothing moves.
    levelIndex = ((levelIndex + step) % count + count) % count;
    if (levelIndex == before) return;
    if (levelIndex > 0) {
        const LevelEntry& level = levels[levelIndex - 1];
        // Level titles are set 1.5 times as large as the return label, 30 units a character
        // against 20 and 22.5 high against 15, so the highlight grows by the same factor: a title
        // of 10 characters gives a width of 15.
        ReplaceSequence(
            levelCursorSequence, owner,
            {MakeChord({new Transition<Point>(&levelCursor, level.x, level.y, level.z,
                                              selectDelayTime, kQuadOut),
                        new Transition<float>(&highlightScaleY, 1.5f, selectDelayTime, kQuadOut),
                        new Transition<float>(&highlightWidth,
                                              1.5f * static_cast<float>(level.title.size()),
                                              selectDelayTime, kQuadOut)})});
    } else {
        ReplaceSequence(
            levelCursorSequence, owner,
            {MakeChord(
                {new Transition<Point>(&levelCursor, returnLabel.command.x, returnLabel.command.y,
                                       levelCursor.z, selectDelayTime, kQuadOut),
                 new Transition<float>(&highlightScaleY, 1, selectDelayTime, kQuadOut),
                 new Transition<float>(&highlightWidth, static_cast<float>(returnLabel.Length()),
                                       selectDelayTime, kQuadOut)})});
    }
    // Each level has its own preview sequence, so the old picture can fade out while the new one
    // fades in. With a selectDelayTime of 0.25 that takes 0.25 seconds out and 0.75 in.
    if (before > 0) {
        LevelEntry& old = levels[before - 1];
        ReplaceSequence(
            old.previewSequence, owner,
            {new Transition<float>(&old.previewOpacity, 0.0f, selectDelayTime, kQuadOut)});
    }
    if (levelIndex > 0) {
        LevelEntry& now = levels[levelIndex - 1];
        ReplaceSequence(
            now.previewSequence, owner,
            {new Transition<float>(&now.previewOpacity, 1, 3 * selectDelayTime, kLinear)});
    }
}

void StartMenu::DrawLevelSelect() {
    if (!gGraphics) return;
    levelHighlight.x = levelCursor.x;
    levelHighlight.y = levelCursor.y;
    levelHighlight.scaleX = highlightWidth;
    levelHighlight.scaleY = highlightScaleY;
    gGraphics->queue.push_back(&levelHighlight);
    returnLabel.Queue();
    const Spacial* own = OwnSpacial();
    const Spacial* camera = ActiveCameraSpacial();
    for (LevelEntry& level : levels) {
        level.titleLabel.Queue();
        DrawCommand& p = level.preview;
        // Previews follow the object only in level mode. After leaving, it returns to the main
        // menu's cursor, and a preview still fading keeps its last place instead of jumping there
        // with it.
        if (levelMode && own) {
            p.x = own->working.x;
            p.y = own->working.y;
        }
        if (camera) {
            p.scaleX = camera->working.scaleX * camera->working.w;
            p.scaleY = camera->working.scaleY * camera->working.h;
        }
        p.opacity = level.previewOpacity;
        p.texture = GLTextureOf(level.previewTexture);
        // A preview faded out covers the whole view for nothing.
        if (p.opacity > 0) gGraphics->queue.push_back(&p);
    }
}
