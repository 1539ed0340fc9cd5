/*
 * Turns script entries into requests on three shared services. ReadProperty fills in the settings
 * by key and leaves the default for a key that is absent; Update then makes the request once and
 * sets done, whether or not the service was there. The room actions only leave marks on the room
 * manager, such as a raised counter or a requested index, so no room changes inside Update.
 */
#include "actions/RoomActions.h"

#include <algorithm>
#include <cstdio>

#include "actions/ActionList.h"
#include "audio/MusicPlayer.h"
#include "audio/SfxManager.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "world/RoomManager.h"

// LoadNextRoom

void LoadNextRoom::Update() {
    done = true;
    Orvane::RoomManager* rooms = Orvane::gRoomManager;
    if (!rooms) return;
    const int count = static_cast<int>(rooms->rooms.size());
    // The last room has no successor. With 3 rooms, currentRoom 1 gives 2 < 3 and counts one
    // advance; currentRoom 2 gives 3 < 3, which fails, so a jump to index 0 is requested instead.
    // An empty room list requests neither.
    if (rooms->currentRoom + 1 < count) {
        ++rooms->pendingAdvances;
        Orvane::Broadcast(list, Orvane::MessageType::RoomAdvance);
    } else if (count > 0) {
        rooms->jumpRequest = 0;
    }
}

// JumpToRoom

void JumpToRoom::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "roomName") roomName = Orvane::ReadText(property);
}

void JumpToRoom::Update() {
    if (Orvane::gRoomManager) Orvane::gRoomManager->RequestJumpByName(roomName);
    done = true;
}

// PreloadRooms

void PreloadRooms::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "rooms") rooms = Orvane::ReadInt(property);
}

void PreloadRooms::Update() {
    done = true;
    Orvane::RoomManager* manager = Orvane::gRoomManager;
    if (!manager || rooms <= 0) return;
    // At most the rooms not queued yet: a huge count costs no more than the list is long.
    const int left = static_cast<int>(manager->rooms.size()) - std::max(manager->preloadCursor, 0);
    // With 10 rooms, a cursor of 8 and rooms = 5, left is 2 and two files are queued. When left is
    // 0 or below, the loop body does not run.
    for (int i = std::min(rooms, left); i > 0; --i)
        manager->QueueNextRoom();
}

// PlayMusic

void PlayMusic::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "song") song = Orvane::ReadText(property);
    if (key == "fadeTo") fadeTo = Orvane::ReadFloat(property);
    if (key == "fadeRate") fadeRate = Orvane::ReadFloat(property);
}

void PlayMusic::Update() {
    if (Orvane::gMusicPlayer) Orvane::gMusicPlayer->FadeTo(song, fadeTo, fadeRate);
    done = true;
}

// PlaySound

void PlaySound::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "soundName") soundName = Orvane::ReadText(property);
}

void PlaySound::Update() {
    done = true;
    auto* sfx = Orvane::ComponentOf<Orvane::SfxManager>(ListObject(), "SfxManager");
    if (sfx) {
        sfx->Play(soundName);
    } else if (list) {
        Orvane::ReportProblem(*list, "no SfxManager to play the sound \"" + soundName + "\"");
    }
}
