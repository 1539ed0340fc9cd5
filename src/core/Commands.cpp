#include "engine/Commands.h"

#include "audio/Audio.h"
#include "engine/EngineState.h"
#include "engine/Window.h"
#include "world/RoomManager.h"

namespace Orvane {

const char* const kMusicGroup = "music";
const char* const kSfxGroup = "sfx";

namespace {

void ResetPendingPauseLevel() {
    if (gEngine) gEngine->pendingPauseLevel = 0;
}

}  // namespace

bool RequestRoomJump(int target) {
    if (!gRoomManager) return false;
    if (target < 0 || target >= static_cast<int>(gRoomManager->rooms.size())) return false;
    gRoomManager->jumpRequest = target;
    return true;
}

int CurrentRoomIndex() {
    return gRoomManager ? gRoomManager->currentRoom : -1;
}

bool GroupMuted(const std::string& group) {
    return gAudio && gAudio->GroupMuted(group);
}

void SetGroupMute(const std::string& group, bool mute) {
    if (gAudio) gAudio->SetGroupMute(group, mute);
}

void ToggleGroupMute(const std::string& group) {
    SetGroupMute(group, !GroupMuted(group));
}

void ExitCommand::Execute() {
    if (gEngine) gEngine->running = false;
}

void ToggleDebugCommand::Execute() {
    if (gEngine) gEngine->debug = !gEngine->debug;
}

void ToggleFullscreenCommand::Execute() {
    if (!gWindow) return;
    gWindow->requestedFullscreen = !gWindow->fullscreen;
    gWindow->changeRequested = true;
}

void ChangeResolutionCommand::Execute() {
    if (!gWindow) return;
    gWindow->pendingWidth = width;
    gWindow->pendingHeight = height;
    gWindow->changeRequested = true;
}

void ToggleMuteMusicCommand::Execute() {
    ToggleGroupMute(kMusicGroup);
}

void ToggleMuteSFXCommand::Execute() {
    ToggleGroupMute(kSfxGroup);
}

void RestartRoomCommand::Execute() {
    RequestRoomJump(CurrentRoomIndex());
}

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
