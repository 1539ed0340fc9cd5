/*
 * Runs the title room's main menu through a few mode flags and timed sequences. Read builds the
 * option lists, credits, levels and how-to-play card from XML; Start then subscribes to
 * OpenMainMenu, whose message makes Open pick a list and start the sequence that ends by setting
 * interactive. From then on Update hands input to one mode at a time: credits, card, level select
 * or main menu. Sequences change positions and opacities through pointers to fields, and Draw
 * queues pointers to commands kept here, so the vectors holding them must not be resized while in
 * use.
 */
#include "menus/StartMenu.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "menus/Menu.h"
#include "menus/MenuInput.h"
#include "menus/MenuSequence.h"
#include "menus/MenuStack.h"
#include "menus/MenusComponents.h"
#include "visuals/Camera.h"
#include "visuals/Text.h"
#include "visuals/TextureIds.h"
#include "visuals/Visual.h"
#include "world/RoomManager.h"

using namespace Orvane;

namespace {

// Deleted when a game is started, so that nothing of the title room's menus outlives it.
const char* const kStartMenuObjects[] = {
    "optionsMenu",
    "codaMenu",
    "resolutionMenu",
    "resolutionMenuReturn",
    "resolutionMenu2560x1600",
    "resolutionMenu1920x1200",
    "resolutionMenu1680x1050",
    "resolutionMenu1440x900",
    "resolutionMenu1280x800",
    "resolutionMenu1920x1080",
    "resolutionMenu1600x900",
    "resolutionMenu1366x768",
    "resolutionMenu1280x720",
    "resolutionMenu960x540",
    "resolutionMenu1400x1050",
    "resolutionMenu1280x960",
    "resolutionMenu1152x864",
    "resolutionMenu1024x768",
    "resolutionMenu800x600",
};

// The length is passed because rapidxml can leave names without a terminating zero, depending on
// the parse flags; name() alone could then run on into the rest of the document.
std::string ElementName(const rapidxml::xml_node<>* node) {
    return std::string(node->name(), node->name_size());
}

Object* FindObject(const std::string& name) {
    return gObjectManager ? gObjectManager->FindByName(name) : nullptr;
}

Camera* ActiveCamera() {
    Object* object = gObjectManager ? gObjectManager->FindById(ActiveCameraId()) : nullptr;
    return object ? object->GetComponentAs<Camera>("Camera") : nullptr;
}

void OpenMenuOn(const std::string& objectName) {
    Object* object = FindObject(objectName);
    if (Menu* menu = object ? object->GetComponentAs<Menu>("Menu") : nullptr) menu->SetActive(true);
}

void BroadcastStart(Component* from, const std::string& room) {
    if (gMessageManager) gMessageManager->Post(from, MessageType::StartAtRoom, room);
}

}  // namespace

namespace Orvane {

// Takes pad B besides the three inputs that MainMenu confirms with. Because those three also open
// the credits and the card, a caller has to end its update after a hit, or the same press could
// choose the label again.
bool StartMenuBackPressed() {
    return MenuKeyPressed(MenuKey::Enter) || MenuPadPressed(PadButton::A) ||
           MenuPadPressed(PadButton::B) || MenuPadPressed(PadButton::Start);
}

}  // namespace Orvane

void StartMenu::Reset() {
    active = interactive = creditsOpen = false;
    optionIndex = 0;
    currentList = -1;
    optionOpacity = cursorOpacity = cursorWidth = 0;
    cursorId = cursorSequence = creditsSequence = overlaySequence = levelCursorSequence = 0;
    creditsX = creditsY = 0;
    unnamedCredit = -1;
    creditsOpacity = 0;
    cameraTargetSet = false;
    levelIndex = 0;
    levels.clear();
    levelSelectX = levelSelectY = 0;
    levelMode = false;
    highlightScaleY = highlightWidth = 1;
    levelCursor = Point{};
    overlayOpen = false;
    startRequested = false;

    returnLabel = TextLabel{};
    returnLabel.text = kReturnToMenu;
    returnLabel.Shape(1600, 15, 80, 1, 0.8f);
    // Half the text's width, so that the label is centred on its position: 1600 / 80 is 20 units a
    // character, hence 10 per character. A Length of 14 gives 140.
    returnLabel.command.pivotX = 10.0f * returnLabel.Length();
    returnLabel.command.pivotY = 7.5f;

    overlay = HiddenQuad(-100);
}

// Properties take effect in document order. ReadLevelFile adds levelSelectX and levelSelectY to
// the levels as it builds them, so levelSelectPosition must come before levelFile; a later one
// would move the return label but leave the levels behind.
void StartMenu::Read(rapidxml::xml_node<>* element) {
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        if (ElementName(p) == "Options") {
            ReadOptions(p);
            continue;
        }
        if (IsSkippable(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "selectObject") {
            cursorName = ReadText(p);
        } else if (key == "fontmap") {
            fontTexture = LoadTexture(ReadText(p));
        } else if (key == "transTime") {
            transTime = ReadFloat(p);
        } else if (key == "selectDelayTime") {
            selectDelayTime = ReadFloat(p);
        } else if (key == "credits") {
            ReadCredits(p);
        } else if (key == "levelSelectPosition") {
            ReadPoint(p, levelSelectX, levelSelectY);
            returnLabel.Place(levelSelectX, levelSelectY - 240);
            // The highlight is drawn from the opening on: it waits on "Return to Menu", not
            // at the room's corner.
            levelCursor.x = returnLabel.command.x;
            levelCursor.y = returnLabel.command.y;
        } else if (key == "levelFile") {
            ReadLevelFile(ReadText(p));
        } else if (key == "howToPlay") {
            ReadHowToPlay(p);
        } else if (key == "deleteWhenUseable") {
            for (auto* c = FirstElement(p); c; c = NextElement(c))
                objectsToDelete.push_back(ReadText(c));
        }
    }
    // Set after the loop, so the return label gets its font wherever fontmap stands among the
    // properties; the other labels copy fontTexture at the moment they are read.
    returnLabel.font = fontTexture;
}

void StartMenu::ReadOptions(rapidxml::xml_node<>* element) {
    OptionList list;
    list.name = PropertyKey(element);
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        if (ElementName(p) == "Option") {
            MenuOption option;
            TextLabel& label = option.label;
            label.text = PropertyKey(p);
            label.font = fontTexture;
            for (auto* c = FirstElement(p); c; c = NextElement(c)) {
                if (!IsSkippable(c) && PropertyKey(c) == "position")
                    ReadPoint(c, option.x, option.y);
            }
            label.Shape(400, 15, 20, 1, 0.5f);
            label.command.pivotX = label.Length() * 10.0f;
            label.command.pivotY = 7.5f;
            label.Place(option.x, option.y);
            list.options.push_back(std::move(option));
        } else if (!IsSkippable(p) && PropertyKey(p) == "defaultPosition") {
            list.defaultPosition = ReadInt(p);
        }
    }
    // The order of the lists in the data matters, because Open picks them by index: 0 without a
    // saved game, 1 with one, 2 when there are levels to select as well.
    optionLists.push_back(std::move(list));
}

void StartMenu::ReadCredits(rapidxml::xml_node<>* element) {
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        const std::string kind = ElementName(p);
        if (kind != "Credit" && kind != "Title") {
            // The group position is added to entries as they are read, so it has to stand before
            // them: after a position of 100, 50 an entry at 0, 20 lands at 100, 70.
            if (!IsSkippable(p) && PropertyKey(p) == "position") ReadPoint(p, creditsX, creditsY);
            continue;
        }
        CreditEntry credit;
        credit.name = PropertyKey(p);
        for (auto* c = FirstElement(p); c; c = NextElement(c)) {
            if (IsSkippable(c)) continue;
            const std::string key = PropertyKey(c);
            if (key == "title") credit.title = ReadText(c);
            if (key == "position") ReadPoint(c, credit.x, credit.y);
        }
        credit.x += creditsX;
        credit.y += creditsY;
        const float scale = kind == "Title" ? 1.5f : 1.0f;
        TextLabel& name = credit.nameLabel;
        name.text = credit.name;
        name.font = fontTexture;
        name.Shape(480 * scale, 18 * scale, 20, 1, 1);
        // Half the text's width again, but worked out from the scaled size: a Credit gets 480 / 20
        // * 0.5 = 12 units per character, a Title 720 / 20 * 0.5 = 18.
        name.command.pivotX = name.command.width / 20 * 0.5f * name.Length();
        name.command.pivotY = name.command.height / 2;
        name.Place(credit.x, credit.y);
        TextLabel& title = credit.titleLabel;
        title.text = credit.title;
        title.font = fontTexture;
        title.Shape(1280, 12, 80, 1, 0.8f);
        title.command.pivotX = 8.0f * title.Length();
        title.command.pivotY = 6;
        title.Place(credit.x, credit.y + 20);
        // An entry without a name is remembered so that DrawCredits can lay the highlight on its
        // title; of several, the last one counts. The size is already its index, because the entry
        // is pushed just below.
        if (credit.name.empty()) unnamedCredit = static_cast<int>(credits.size());
        credits.push_back(std::move(credit));
    }
}

void StartMenu::ReadHowToPlay(rapidxml::xml_node<>* element) {
    int imageSize = 1, sx = 0, sy = 0, sw = 0, sh = 0;
    auto readInts = [](rapidxml::xml_node<>* node, int& x, int& y) {
        for (auto* c = FirstElement(node); c; c = NextElement(c)) {
            if (IsSkippable(c)) continue;
            if (PropertyKey(c) == "x") x = ReadInt(c);
            if (PropertyKey(c) == "y") y = ReadInt(c);
        }
    };
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        if (IsSkippable(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "image") overlayTexture = LoadTexture(ReadText(p));
        if (key == "tiled") overlay.wrap = ReadBool(p);
        if (key == "imageSize") imageSize = ReadInt(p);
        if (key == "sectionPosition") readInts(p, sx, sy);
        if (key == "sectionSize") readInts(p, sw, sh);
    }
    // The section stays in pixels until the loop has ended, so imageSize may stand before or after
    // it in the data. A size of 0 would divide by zero below. With size 1024, x 0 and width 960,
    // rightU becomes 0.9375.
    if (imageSize <= 0) {
        std::fprintf(stderr, "StartMenu: howToPlay imageSize %d is not a size; 1 is used\n",
                     imageSize);
        imageSize = 1;
    }
    // The far edges are summed in double: position + size may lie beyond the range of int.
    const double size = imageSize;
    overlay.leftU = static_cast<float>(sx / size);
    overlay.rightU = static_cast<float>((static_cast<double>(sx) + sw) / size);
    overlay.topV = static_cast<float>(sy / size);
    overlay.bottomV = static_cast<float>((static_cast<double>(sy) + sh) / size);
}

void StartMenu::Start() {
    if (gMessageManager) gMessageManager->Subscribe(this, MessageType::OpenMainMenu);
    if (gObjectManager) cursorId = gObjectManager->FindIdByName(cursorName);
    // A level that opens no room of this world would start nothing.
    const int rooms = gRoomManager ? static_cast<int>(gRoomManager->rooms.size()) : 0;
    // Erasing moves the later entries, so this has to happen before MoveLevelCursor gives
    // sequences pointers into levels. With 3 rooms the indices 0 to 2 stay, while 3 and -1 go;
    // without a room manager the count is 0 and no level stays.
    for (auto it = levels.begin(); it != levels.end();) {
        if (it->opens >= 0 && it->opens < rooms) {
            ++it;
            continue;
        }
        std::fprintf(stderr,
                     "StartMenu: level \"%s\" opens room %d, and the world has %d rooms; left "
                     "out\n",
                     it->title.c_str(), it->opens, rooms);
        it = levels.erase(it);
    }
}

// The sequences write through pointers into this component and its levels, so they have to end
// before it does; one left running would write to fields that no longer exist.
void StartMenu::Shutdown() {
    RemoveSequence(cursorSequence);
    RemoveSequence(creditsSequence);
    RemoveSequence(overlaySequence);
    RemoveSequence(levelCursorSequence);
    for (LevelEntry& level : levels)
        RemoveSequence(level.previewSequence);
}

Spacial* StartMenu::OwnSpacial() const {
    return owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
}

// The camera is aimed by object name, and the view pans because the object itself is moved. The
// callers set working.x and working.y first and then call this.
void StartMenu::FollowOwnObject() {
    if (Camera* camera = ActiveCamera()) camera->SetTarget(owner ? owner->name : std::string());
}

const OptionList* StartMenu::CurrentList() const {
    if (currentList < 0 || currentList >= static_cast<int>(optionLists.size())) return nullptr;
    return &optionLists[currentList];
}

std::string StartMenu::SelectedLabel() const {
    const OptionList* list = CurrentList();
    if (!list || optionIndex < 0 || optionIndex >= static_cast<int>(list->options.size()))
        return std::string();
    return list->options[optionIndex].label.text;
}

void StartMenu::HandleMessage(const Message& message) {
    if (message.type == MessageType::OpenMainMenu) Open(message);
}

void StartMenu::Open(const Message& message) {
    std::cout << (message.sender ? message.sender->name : std::string()) << std::endl;
    active = true;
    if (cursorId == 0 && gObjectManager) cursorId = gObjectManager->FindIdByName(cursorName);
    Object* cursor = gObjectManager ? gObjectManager->FindById(cursorId) : nullptr;
    Spacial* s = cursor ? cursor->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!s) return;
    // The glide starts where the cursor object stands now. Update copies cursorPoint into the
    // Spacial from here on, so an old point would make the cursor jump.
    cursorPoint = {s->working.x, s->working.y, s->working.z};

    if (optionLists.empty()) {
        std::fprintf(stderr, "StartMenu: no option lists to open\n");
        return;
    }
    // An empty continueFrom means no saved game, as "NONE" does.
    const bool noSave =
        !gEngine || gEngine->continueFrom.empty() || gEngine->continueFrom == "NONE";
    // Levels count only together with a saved game: a save without levels takes list 1, a save
    // with levels list 2, and no save takes list 0 even if levels were read. With two lists in the
    // data, a wanted 2 becomes 1.
    const int wanted = noSave ? 0 : (!levels.empty() ? 2 : 1);
    // Data with fewer lists opens the last one it has.
    currentList = std::min(wanted, static_cast<int>(optionLists.size()) - 1);
    const OptionList& list = optionLists[currentList];
    const int count = static_cast<int>(list.options.size());
    // The position comes from the data and may lie outside the list: with 3 options, 7 gives 2 and
    // -1 gives 0. An empty list is kept away from std::clamp, whose upper bound of -1 would lie
    // below the lower one.
    optionIndex = count > 0 ? std::clamp(list.defaultPosition, 0, count - 1) : 0;
    optionOpacity = cursorOpacity = 0;
    cursorWidth = static_cast<float>(SelectedLabel().size());

    if (count == 0) {
        std::fprintf(stderr, "StartMenu: the option list \"%s\" is empty\n", list.name.c_str());
        ReplaceSequence(cursorSequence, owner,
                        {new Transition<float>(&cursorOpacity, 1, 0.5f, kQuadIn),
                         new SetProperty<bool>(&interactive, true)});
        return;
    }
    const MenuOption& option = list.options[optionIndex];
    // The glide and the fade of the labels run side by side in the chord; the cursor fades in
    // after them, and interactive comes last, so that Update reads no input until the menu is in
    // place. With a transTime of 1 that takes 1.5 seconds.
    ReplaceSequence(cursorSequence, owner,
                    {MakeChord({new Transition<Point>(&cursorPoint, option.x, option.y, option.z,
                                                      transTime, kQuadInOut),
                                new Transition<float>(&optionOpacity, 1, transTime, kCubicIn)}),
                     new Transition<float>(&cursorOpacity, 1, 0.5f, kQuadIn),
                     new SetProperty<bool>(&interactive, true)});
}

void StartMenu::DeleteStartMenuObjects() {
    if (!gObjectManager) return;
    for (const char* name : kStartMenuObjects) {
        if (Object* object = gObjectManager->FindByName(name)) gObjectManager->DeleteObject(object);
    }
}

// False when the update ends here.
bool StartMenu::UseableOnce() {
    if (objectsToDelete.empty()) return true;
    for (const std::string& name : objectsToDelete) {
        if (Object* object = FindObject(name)) gObjectManager->DeleteObject(object);
    }
    // Cleared before the title is looked up, so the deletions run once and a missing startGame
    // costs a single update: the next call finds the list empty and returns true.
    objectsToDelete.clear();
    Object* title = FindObject("startGame");
    if (!title) {
        std::cout << "CANNOT FIND startGame" << std::endl;
        return false;
    }
    if (Text* text = title->GetComponentAs<Text>("Text"))
        text->SetString("");
    else
        std::cout << "DOES startGame NOT USE TEXT ANYMORE?" << std::endl;
    return true;
}

void StartMenu::Update() {
    // Runs on the update after the choice, ahead of the test of active, so StartAtRoom is posted
    // while the title room's menus still exist.
    if (startRequested) {
        DeleteStartMenuObjects();
        startRequested = false;
    }
    if (!active) return;
    if (cursorId == 0 && gObjectManager) cursorId = gObjectManager->FindIdByName(cursorName);
    Object* cursor = gObjectManager ? gObjectManager->FindById(cursorId) : nullptr;
    Spacial* cursorSpacial = cursor ? cursor->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!cursorSpacial) return;
    // Written before interactive is tested, because the glide of the opening runs while that flag
    // is still false; further down, the cursor would stand still until input is read.
    cursorSpacial->working.x = cursorPoint.x;
    cursorSpacial->working.y = cursorPoint.y;
    cursorSpacial->working.z = cursorPoint.z;
    if (!interactive) return;
    if (!UseableOnce()) return;

    // The open modes come before the main menu and return whether or not a key was hit. Otherwise
    // the press that closes the credits would reach MainMenu too and choose the selected label,
    // "Credits", again.
    if (creditsOpen) {
        if (StartMenuBackPressed()) {
            creditsOpen = false;
            ReplaceSequence(creditsSequence, owner,
                            {new Transition<float>(&creditsOpacity, 0.0f, 1, kQuadIn)});
            // Makes MainMenu aim the camera at the owner again, after it has put the object back
            // on cursorPoint.
            cameraTargetSet = false;
        }
        return;
    }
    if (overlayOpen) {
        if (StartMenuBackPressed()) {
            overlayOpen = false;
            ReplaceSequence(
                overlaySequence, owner,
                {new Transition<float>(&overlay.opacity, 0.0f, 2 * selectDelayTime, kQuadIn)});
        }
        return;
    }
    if (levelMode) {
        LevelSelect();
        return;
    }
    Spacial* own = OwnSpacial();
    if (own) MainMenu(*own);
}

void StartMenu::MainMenu(Spacial& own) {
    own.working.x = cursorPoint.x;
    own.working.y = cursorPoint.y;
    if (!cameraTargetSet) {
        FollowOwnObject();
        cameraTargetSet = true;
    }
    if (MenuKeyPressed(MenuKey::Enter) || MenuPadPressed(PadButton::A) ||
        MenuPadPressed(PadButton::Start)) {
        if (!CurrentList() || CurrentList()->options.empty()) return;
        Choose(SelectedLabel(), own);
    } else if (MenuNextPressed()) {
        MoveCursor(1);
    } else if (MenuPreviousPressed()) {
        MoveCursor(-1);
    }
}

void StartMenu::Choose(const std::string& label, Spacial& own) {
    if (label == "New Game") {
        BroadcastStart(this, "hedge_intro");
        // Update stops at its test of interactive from now on, so a second press cannot post
        // StartAtRoom again during the fade.
        interactive = false;
        startRequested = true;
    } else if (label == "Continue") {
        BroadcastStart(this, gEngine ? gEngine->continueFrom : std::string());
        interactive = false;
        startRequested = true;
    } else if (label == "Level Select") {
        EnterLevelSelect(own);
    } else if (label == "Options") {
        OpenMenuOn("optionsMenu");
    } else if (label == "Exit") {
        OpenMenuOn("codaMenu");
    } else if (label == "How to Play") {
        overlayOpen = true;
        ReplaceSequence(overlaySequence, owner,
                        {new Transition<float>(&overlay.opacity, 1, 2 * selectDelayTime, kQuadIn)});
    } else if (label == "Credits") {
        // The object stays at the credits because Update returns early while creditsOpen is set;
        // MainMenu would put it back on cursorPoint.
        own.working.x = creditsX;
        own.working.y = creditsY;
        FollowOwnObject();
        creditsOpen = true;
        ReplaceSequence(creditsSequence, owner,
                        {new Transition<float>(&creditsOpacity, 1, 1, kQuadOut)});
    } else {
        std::cout << "I DON'T KNOW HOW TO HANDLE " << label << std::endl;
    }
}

void StartMenu::MoveCursor(int step) {
    const OptionList* list = CurrentList();
    const int count = list ? static_cast<int>(list->options.size()) : 0;
    if (count == 0) return;
    const int before = optionIndex;
    // Wraps at both ends. Adding count makes up for the negative remainder of C++: with 5 options,
    // a step of -1 from 0 gives (-1 + 5) % 5 = 4, and a step of 1 from 4 gives 0.
    optionIndex = ((optionIndex + step) % count + count) % count;
    if (optionIndex == before) return;
    const MenuOption& option = list->options[optionIndex];
    ReplaceSequence(
        cursorSequence, owner,
        {MakeChord({new Transition<Point>(&cursorPoint, option.x, option.y, option.z,
                                          selectDelayTime, kQuadOut),
                    new Transition<float>(&cursorWidth, static_cast<float>(option.label.Length()),
                                          selectDelayTime, kQuadOut)})});
}

void StartMenu::Draw() {
    if (!CurrentList()) return;
    OptionList& list = optionLists[currentList];
    // The shade of a menu or the card lets a little of the view through: the labels and the
    // cursor beneath it step back, so that only the overlay's texts are read.
    const float shown = 1 - Covered();
    Object* cursor = gObjectManager ? gObjectManager->FindById(cursorId) : nullptr;
    if (cursor) {
        if (Visual* visual = cursor->GetComponentAs<Visual>("Visual")) {
            // The order matters: both highlights are built from the cursor's sprite while it has
            // the plain cursorOpacity, and the sprite then gets the value reduced by the overlay.
            // Built afterwards, the highlights would dim along with the main menu.
            visual->sprite.command.opacity = cursorOpacity;
            visual->sprite.BuildCommand(creditsHighlight);
            visual->sprite.BuildCommand(levelHighlight);
            visual->sprite.command.opacity = cursorOpacity * shown;
        }
        if (Spacial* s = cursor->GetComponentAs<Spacial>("Spacial"))
            s->working.scaleX = cursorWidth;
    }
    for (MenuOption& option : list.options) {
        // With the card faded in to 0.25, shown is 0.75 and the labels keep three quarters of
        // their opacity; at full cover they are not queued at all.
        option.label.command.opacity = optionOpacity * shown;
        if (shown > 0) option.label.Queue();
    }
    DrawCredits();
    DrawOverlay();
    if (interactive) DrawLevelSelect();
}

float StartMenu::Covered() const {
    if (!MenuStack::Empty()) return 1;
    return std::clamp(overlay.opacity, 0.0f, 1.0f);
}

void StartMenu::DrawCredits() {
    // Goes by the opacity and not by creditsOpen, so the credits stay on screen during the second
    // in which they fade out after closing.
    if (!(creditsOpacity > 0)) return;
    for (CreditEntry& credit : credits) {
        credit.nameLabel.command.opacity = creditsOpacity;
        credit.nameLabel.Queue();
        credit.titleLabel.command.opacity = 0.8f * creditsOpacity;
        credit.titleLabel.Queue();
    }
    if (unnamedCredit < 0 || !gGraphics) return;
    const TextLabel& title = credits[unnamedCredit].titleLabel;
    creditsHighlight.x = title.command.x;
    creditsHighlight.y = title.command.y;
    creditsHighlight.scaleX = static_cast<float>(title.Length());
    creditsHighlight.opacity = creditsOpacity;
    // The queue takes the address, so the command has to be a member; a local one would be gone
    // once this method returns.
    gGraphics->queue.push_back(&creditsHighlight);
}

void StartMenu::DrawOverlay() {
    const Spacial* camera = ActiveCameraSpacial();
    if (overlay.opacity == 0 || !camera || !gGraphics) return;
    const SpacialTransform& c = camera->working;
    overlay.x = c.x;
    overlay.y = c.y;
    // Stretches the card over the whole view at whatever zoom the camera has: a width of 960 at
    // scale 2 gives 1920.
    overlay.scaleX = c.scaleX * c.w;
    overlay.scaleY = c.scaleY * c.h;
    overlay.texture = GLTextureOf(overlayTexture);
    gGraphics->queue.push_back(&overlay);
}

namespace Orvane {

Component* MakeStartMenu() {
    return new StartMenu;
}

}  // namespace Orvane
