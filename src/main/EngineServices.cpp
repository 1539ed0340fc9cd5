#include "main/EngineServices.h"

#include "editor/Editor.h"
#include "engine/Dostep.h"
#include "engine/MessageManager.h"
#include "engine/ObjectManager.h"
#include "engine/Window.h"
#include "logging/Logger.h"
#include "physics/Physics.h"

namespace Orvane {

void EngineServices::Do(FrameWork work) {
    switch (work) {
        case FrameWork::RoomFrame:
            // TODO(wire): RoomManager::PerFrame once rooms lands
            break;
        case FrameWork::QueueNextRoom:
            // TODO(wire): RoomManager::QueueNextRoom once rooms lands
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
            // TODO(wire): MusicPlayer::Update once audio lands
            break;
        case FrameWork::SoundBank:
            // TODO(wire): SoundBank::Tick once audio lands
            break;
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
            // TODO(wire): Graphics::Render once render lands
            break;
        case FrameWork::AudioUpdate:
            // TODO(wire): Audio::Update once audio lands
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
            EngineServices::Do(work);
            break;
    }
}

}  // namespace Orvane
