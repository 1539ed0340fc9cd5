/*
 * Takes the title screen from its first press to the room change. Once another component sets
 * inputEnabled, Update waits for a press and posts OpenMainMenu. A later StartAtRoom message
 * starts a fade of the "black" object, whose sequence ends by raising done. From then on Update
 * calls RequestRoom until that clears done or the room changes.
 */
#include "menus/StartGame.h"

#include <cstdio>

#include "audio/MusicPlayer.h"
#include "audio/SfxManager.h"
#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/ObjectLookup.h"
#include "core/ObjectManager.h"
#include "menus/MenuInput.h"
#include "menus/MenuSequence.h"
#include "menus/MenusComponents.h"
#include "visuals/Visual.h"
#include "world/RoomManager.h"

using namespace Orvane;

void StartGame::Reset() {
    inputEnabled = menuAsked = fading = done = false;
    fadeValue = 0;
    blackId = 0;
    sequence = 0;
    startRoom.clear();
}

void StartGame::Start() {
    blackId = Orvane::FindLiveId("black");
    // A missing cover is only reported: the sequence works on fadeValue, so the room change still
    // follows.
    if (!BlackVisual() && owner)
        std::fprintf(stderr,
                     "StartGame: object \"%s\" finds no object \"black\" with a Visual; the "
                     "screen does not fade before a room change\n",
                     owner->name.c_str());
    if (gMessageManager) gMessageManager->Subscribe(this, MessageType::StartAtRoom);
}

void StartGame::Shutdown() {
    // The steps point at fadeValue and done, so they have to go before this component does.
    RemoveSequence(sequence);
}

Visual* StartGame::BlackVisual() const {
    Object* black = gObjectManager ? gObjectManager->FindById(blackId) : nullptr;
    return black ? black->GetComponentAs<Visual>("Visual") : nullptr;
}

void StartGame::Play(const std::string& sound) {
    if (auto* sfx = owner ? owner->GetComponentAs<SfxManager>("SfxManager") : nullptr)
        sfx->Play(sound);
}

void StartGame::Update() {
    // menuAsked stays set after the first press, so enabling input again does not open the main
    // menu a second time.
    if (inputEnabled && !menuAsked) {
        if (MenuKeyPressed(MenuKey::Enter) || MenuPadPressed(PadButton::A) ||
            MenuPadPressed(PadButton::Start)) {
            Play("title_menu");
            if (gMessageManager) gMessageManager->Post(this, MessageType::OpenMainMenu, "");
            inputEnabled = false;
            menuAsked = true;
        }
        // Escape ends the main loop's running state only while the title is taking input.
        if (MenuKeyPressed(MenuKey::Escape) && gEngine) gEngine->running = false;
    }
    if (fading) {
        // The sequence changes fadeValue alone; this copies it to the cover, which is looked up by
        // id on each update.
        if (Visual* black = BlackVisual()) black->sprite.command.opacity = fadeValue;
    }
    if (done) RequestRoom();
}

void StartGame::RequestRoom() {
    if (!gRoomManager) return;
    RoomManager& rooms = *gRoomManager;
    // An empty name or "NONE" skips the search and goes to the next room below.
    if (!startRoom.empty() && startRoom != "NONE") {
        bool known = false;
        for (const RoomRecord& room : rooms.rooms)
            known = known || room.name == startRoom;
        if (known) {
            // Asked again every update until the room has changed.
            rooms.RequestJumpByName(startRoom);
            return;
        }
        // An unknown name would leave the screen black for ever.
        std::fprintf(stderr, "StartGame: there is no room \"%s\"; starting the next room\n",
                     startRoom.c_str());
    }
    // From room 0 of 5 this requests room 1; in the last room nothing is requested. Either way
    // done is cleared, so this path runs once.
    const int next = rooms.currentRoom + 1;
    if (next < static_cast<int>(rooms.rooms.size())) rooms.jumpRequest = next;
    done = false;
}

void StartGame::HandleMessage(const Message& message) {
    if (message.type != MessageType::StartAtRoom) return;
    Play("game_start");
    if (gMusicPlayer) gMusicPlayer->FadeTo("MainMenu", 0, 0.5f);
    Visual* black = BlackVisual();
    // Starting from the cover's present opacity avoids a jump if it is already partly dark.
    fadeValue = black ? black->sprite.command.opacity : 0;
    // The cover may wait hidden until it is needed.
    if (black) black->sprite.visible = true;
    fading = true;
    // The cover darkens fully and is held for a moment before done lets Update ask for the room. A
    // repeated message replaces the running sequence and starts over from the current opacity.
    ReplaceSequence(sequence, owner,
                    {new Transition<float>(&fadeValue, 1, 2, kCubicOut), new Delay(1),
                     new SetProperty<bool>(&done, true)});
    startRoom = message.text;
}

namespace Orvane {

Component* MakeStartGame() {
    return new StartGame;
}

}  // namespace Orvane
