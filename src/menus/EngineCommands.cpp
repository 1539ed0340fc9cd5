/*
 * Carries out commands by toggling the mute of a sound group or by requesting a room jump; the
 * jumps to the next, previous or chosen room first set the pending pause level to 0, replacing the
 * 1 an open menu asked for.
 */
#include "menus/EngineCommands.h"

#include "audio/Audio.h"
#include "core/EngineState.h"
#include "world/RoomManager.h"

namespace Orvane {

namespace {

void ResetPendingPauseLevel() {
    if (gEngine) gEngine->pendingPauseLevel = 0;
}

}  // namespace

void ToggleMuteMusicCommand::Execute() {
    ToggleGroupMute(Audio::kMusic);
}

void ToggleMuteSFXCommand::Execute() {
    ToggleGroupMute(Audio::kSfx);
}

void RestartRoomCommand::Execute() {
    RequestRoomJump(CurrentRoomIndex());
}

// From room 3 it requests room 4; without a room manager only the pause level changes.
void NextRoomCommand::Execute() {
    ResetPendingPauseLevel();
    if (gRoomManager) RequestRoomJump(gRoomManager->currentRoom + 1);
}

void PreviousRoomCommand::Execute() {
    ResetPendingPauseLevel();
    if (gRoomManager) RequestRoomJump(gRoomManager->currentRoom - 1);
}

void ChangeRoomCommand::Execute() {
    ResetPendingPauseLevel();
    RequestRoomJump(roomIndex);
}

}  // namespace Orvane
