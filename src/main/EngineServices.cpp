/*
 * Carries out one piece of frame work at a time: the caller names it, and Do passes it to the
 * subsystem behind the matching global pointer. The pointers are read afresh at each call, so a
 * subsystem whose pointer is cleared during a run is skipped from then on. HeadlessServices
 * filters out the work that needs a window or GL context and leaves the rest to the same switch.
 */
#include "main/EngineServices.h"

#include "audio/Audio.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundBank.h"
#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "editor/Editor.h"
#include "graphics/Graphics.h"
#include "logging/Logger.h"
#include "physics/Physics.h"
#include "world/RoomManager.h"

namespace Orvane {

void EngineServices::Do(FrameWork work) {
    // There is no default case, so a FrameWork value added without a case here does nothing.
    switch (work) {
        case FrameWork::RoomFrame:
            if (gRoomManager) gRoomManager->PerFrame();
            break;
        case FrameWork::QueueNextRoom:
            if (gRoomManager) gRoomManager->QueueNextRoom();
            break;
        case FrameWork::EditorUpdate:
            if (gEditor) gEditor->Update();
            break;
        case FrameWork::EditorOpen:
            if (gEditor) gEditor->Open();
            break;
        case FrameWork::EditorSave:
            if (gEditor) gEditor->Save();
            break;
        case FrameWork::EditorClose:
            if (gEditor) gEditor->Close();
            break;
        case FrameWork::LoggerTick:
            if (gLogger) gLogger->Tick();
            break;
        case FrameWork::Sequencer:
            if (gSequencer) gSequencer->Update();
            break;
        case FrameWork::ObjectsUpdate:
            if (gObjectManager) gObjectManager->Update();
            break;
        case FrameWork::Physics:
            if (gPhysics) gPhysics->Update();
            break;
        case FrameWork::Messages:
            if (gMessageManager) gMessageManager->Dispatch();
            break;
        case FrameWork::Music:
            if (gMusicPlayer) gMusicPlayer->Update();
            break;
        case FrameWork::SoundBank:
            if (gSoundBank) gSoundBank->Tick();
            break;
        // Purging is work of its own, apart from updating and drawing; a headless run leaves out
        // only the drawing, so objects are still updated and purged.
        case FrameWork::Purge:
            if (gObjectManager) gObjectManager->Purge();
            break;
        case FrameWork::DrawObjects:
            if (gObjectManager) gObjectManager->Draw();
            break;
        case FrameWork::ApplyVideoMode:
            if (gWindow) gWindow->ApplyPendingMode();
            break;
        case FrameWork::Render:
            if (gGraphics) gGraphics->Render();
            break;
        case FrameWork::AudioUpdate:
            if (gAudio) gAudio->Update();
            break;
    }
}

void HeadlessServices::Do(FrameWork work) {
    switch (work) {
        case FrameWork::DrawObjects:
        case FrameWork::ApplyVideoMode:
        case FrameWork::Render:
            break;
        default:
            // Named with its class, because a plain Do(work) would call this override again
            // without end. Work added later also runs headless unless it is listed above.
            EngineServices::Do(work);
            break;
    }
}

}  // namespace Orvane
