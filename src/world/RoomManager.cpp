#include "world/RoomManager.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "audio/Audio.h"
#include "audio/MusicPlayer.h"
#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/StopSignal.h"
#include "graphics/Graphics.h"
#include "logging/Logger.h"
#include "world/RoomFile.h"
#include "world/WorldFile.h"

namespace Orvane {

RoomManager* gRoomManager = nullptr;

RoomManager::RoomManager() : store_(loadGeneration, loader_.abort, loader_.wake) {
    // The areas below the world reach the rooms, their textures and their sounds through
    // gRoomManager.
    Rooms::Install([]() -> RoomView* { return gRoomManager; });
    TextureUploads::Install([]() -> TextureUploadQueue* { return gRoomManager; });
    RoomSoundStore::Install(
        []() -> SoundSource* { return gRoomManager ? &gRoomManager->Sounds() : nullptr; });
}

RoomManager::~RoomManager() {
    // Normally Shutdown has run; a manager dropped without it must still not leave its thread.
    loader_.abort = true;
    store_.WakeAbortedUpload();
    loader_.Stop();
    if (gRoomManager == this) gRoomManager = nullptr;
}

std::string RoomManager::XmlFolder() const {
    if (gObjectManager) return gObjectManager->xmlFolder;
    return gEngine ? gEngine->xmlFolder : std::string();
}

const RoomProperties* RoomManager::NextRoomProperties() const {
    const int next = currentRoom + 1;
    if (next < 0 || next >= static_cast<int>(rooms.size())) return nullptr;
    return &rooms[next].properties;
}

void RoomManager::Init() {
    currentGeneration = 0;
    preloadAhead = 1;
    keepBehind = 1;
    loadGeneration = 0;
    objectIdCounter = 0;
    pendingAdvances = 0;
    jumpRequest = -1;
    unloadRequest = false;
    store_.SetMainThread(std::this_thread::get_id());
    loader_.SetStopCheck(LoopStopRequested);
    stopListener_ = std::make_unique<StopListener>([this] { loader_.wake.Notify(); });
    loader_.Start([this](const std::string& file, int index) { LoadRoomFile(file, index); });
    gRoomManager = this;
}

bool RoomManager::LoadWorld(const std::string& file, int start, std::string* error) {
    Clear();
    rooms.clear();
    {
        std::lock_guard<std::mutex> lock(propertiesMutex_);
        loadedProperties_.clear();
    }
    if (file.empty()) {
        std::fprintf(stderr, "World file: none is set (the setting loadXML is empty)\n");
        return true;
    }
    WorldChain chain = ReadWorldFile(ResolvePath(XmlFolder(), file));
    if (!chain.error.empty()) {
        if (error) *error = chain.error;
        return false;
    }
    rooms = std::move(chain.rooms);
    if (start == -1) {
        LayOutRooms(rooms, XmlFolder());
        start = chain.startIndex;
    }
    if (start < 0 || start >= static_cast<int>(rooms.size())) return true;  // no room entered
    JumpTo(start);
    return true;
}

void RoomManager::PerFrame() {
    DestroyDiscarded();
    loader_.RethrowError();
    ApplyLoadedProperties();
    const bool roomChanged = pendingAdvances > 0 || jumpRequest != -1;
    while (pendingAdvances > 0) {
        --pendingAdvances;
        jumpRequest = -1;
        Advance();
    }
    if (jumpRequest != -1) {
        const int target = jumpRequest;
        JumpTo(target);
        jumpRequest = -1;
    }
    if (unloadRequest) {
        unloadRequest = false;
        if (currentGeneration > 1) RetireUpTo(currentGeneration - 1);
    }
    // Not in the frame that changed room: the objects just retired are purged by this frame's
    // steps first, so nothing that is still live holds a released texture or sound.
    if (!roomChanged && loader_.TakeRoomLoadedSignal()) {
        const int g = currentGeneration - keepBehind - 1;
        if (g > 0) UnloadResources(g);
    }
    LoadHeatmapsOnce();
}

void RoomManager::LoadHeatmapsOnce() {
    if (!gLogger || !gLogger->heatmapSwitch || gLogger->heatmapsLoaded) return;
    // On a worker: a slow or silent service holds no frame, and the viewers show the dots
    // from the frame the points are handed over.
    if (!gLogger->HeatmapDownloadStarted()) {
        std::cout << "Loading heatmaps..." << std::endl;
        std::vector<std::string> names;
        for (const RoomRecord& room : rooms)
            names.push_back(room.name);
        gLogger->StartHeatmapDownload(names);
    }
    if (!gLogger->CollectHeatmaps()) return;
    std::cout << "Finished loading heatmaps." << std::endl;
}

void RoomManager::JumpTo(int index) {
    if (index < 0 || index >= static_cast<int>(rooms.size())) {
        std::fprintf(stderr, "Room manager: no room %d to jump to (%zu rooms)\n", index,
                     rooms.size());
        return;
    }
    if (gGraphics) gGraphics->fadeLevel = 1;
    if (gFrameClock) gFrameClock->targetTimeScale = 1;
    Clear();
    loader_.SetRoomsLoaded(index - 1);
    // Read while the loader is still idle: once a file is queued it raises the generation.
    currentGeneration = loadGeneration;
    int queued = 0;
    int cursor = index;
    while (queued < preloadAhead && cursor < static_cast<int>(rooms.size())) {
        QueueFile(rooms[cursor].dataFile);
        ++cursor;
        ++queued;
    }
    preloadCursor = cursor;
    currentRoom = index - 1;
    Advance();
}

void RoomManager::Advance() {
    if (currentRoom + 1 >= static_cast<int>(rooms.size())) return;
    ++currentGeneration;
    ++currentRoom;
    QueueNextRoom();
    if (gLogger) gLogger->EnterRoom(CurrentRoomName());
    // Asked to end meanwhile: the room is not started; the shutdown clears what was staged.
    if (!WaitForRoom(currentRoom)) return;
    DestroyDiscarded();
    ApplyLoadedProperties();
    StartStagedObjects();
    const int g = currentGeneration - keepBehind - 1;
    if (g > 0) RetireUpTo(g);
}

void RoomManager::QueueNextRoom() {
    if (preloadCursor < 0 || preloadCursor >= static_cast<int>(rooms.size())) return;
    QueueFile(rooms[preloadCursor].dataFile);
    ++preloadCursor;
}

void RoomManager::ServeUploads() {
    store_.Backend().UploadPending(store_);
}

bool RoomManager::WaitForRoom(int index) {
    return loader_.WaitForRoom(index, [this] { ServeUploads(); });
}

void RoomManager::StartStagedObjects() {
    std::vector<Object*> moved;
    {
        std::lock_guard<std::mutex> lock(stagedMutex_);
        size_t taken = 0;
        while (taken < staged_.size() && staged_[taken]->roomGeneration <= currentGeneration) {
            Object* object = staged_[taken].release();
            moved.push_back(object);
            if (gObjectManager)
                gObjectManager->AddLive(object);
            else
                delete object;  // nowhere to live
            ++taken;
        }
        staged_.erase(staged_.begin(), staged_.begin() + taken);
    }
    if (!gObjectManager) return;
    // Start runs without the staged lock: the loader may stage the next room meanwhile.
    for (Object* object : moved)
        object->Start();
}

void RoomManager::RetireUpTo(int generation) {
    if (gObjectManager) gObjectManager->MarkExpired(generation);
    if (gMusicPlayer) gMusicPlayer->UnloadTracks(generation);
}

void RoomManager::ApplyLoadedProperties() {
    std::lock_guard<std::mutex> lock(propertiesMutex_);
    for (auto& [index, properties] : loadedProperties_)
        if (index >= 0 && index < static_cast<int>(rooms.size()))
            rooms[index].properties = properties;
    loadedProperties_.clear();
}

void RoomManager::Clear() {
    loader_.abort = true;
    store_.WakeAbortedUpload();
    loader_.ClearQueue();
    loader_.HoldIdle([this] { ServeUploads(); });
    loader_.abort = false;
    objectIdCounter = 0;
    DestroyStaged();
    ApplyLoadedProperties();
    loader_.Resume();

    if (gObjectManager) {
        gObjectManager->MarkExpired(-1);
        gObjectManager->MarkPermanent();
        gObjectManager->Purge();
    }
    if (gMusicPlayer) gMusicPlayer->UnloadTracks(loadGeneration);
    if (gAudio) gAudio->StopAllChannels();
    if (gMessageManager) gMessageManager->Clear();
    if (gSequencer) gSequencer->Clear();
}

void RoomManager::DestroyStaged() {
    DestroyAll(staged_);
    DestroyAll(discarded_);
}

void RoomManager::Discard(std::unique_ptr<Object> object) {
    std::lock_guard<std::mutex> lock(stagedMutex_);
    discarded_.push_back(std::move(object));
}

void RoomManager::DestroyDiscarded() {
    DestroyAll(discarded_);
}

void RoomManager::DestroyAll(std::vector<std::unique_ptr<Object>>& list) {
    std::vector<std::unique_ptr<Object>> doomed;
    {
        std::lock_guard<std::mutex> lock(stagedMutex_);
        doomed.swap(list);
    }
    for (auto& object : doomed)
        object->DestroyComponents();
}

void RoomManager::Shutdown() {
    Clear();
    loader_.Stop();
    stopListener_.reset();
    if (gObjectManager) gObjectManager->MarkExpired(-1);
    if (gMusicPlayer) gMusicPlayer->UnloadTracks(loadGeneration);
    UnloadResources(loadGeneration);
    if (gRoomManager == this) gRoomManager = nullptr;
    // Shutdown runs on the error path and from destructors, so it must not throw; an error the
    // loader met that no earlier call handed over is still told.
    try {
        loader_.RethrowError();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Room loader: error left at shutdown: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Room loader: unknown error left at shutdown\n");
    }
}

void RoomManager::RequestJumpByName(const std::string& name) {
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i].name == name) {
            jumpRequest = static_cast<int>(i);
            return;
        }
    }
}

void RoomManager::ReloadTextures() {
    store_.ForgetTextureNames();
    // Pending uploads are served first, so the loader can reach its idle point; what it hands
    // over now is uploaded in the new context and kept.
    loader_.HoldIdle([this] { ServeUploads(); });
    store_.RecreateUnnamedTextures();
    loader_.Resume();
}

size_t RoomManager::StagedCount() {
    std::lock_guard<std::mutex> lock(stagedMutex_);
    return staged_.size();
}

// --- Loader thread. ---

void RoomManager::LoadRoomFile(const std::string& file, int index) {
    RoomProperties properties;
    const RoomProperties* previous = nullptr;
    RoomProperties before;
    if (index > 0) {
        std::lock_guard<std::mutex> lock(propertiesMutex_);
        auto staged = loadedProperties_.find(index - 1);
        if (staged != loadedProperties_.end())
            before = staged->second;
        else if (index - 1 < static_cast<int>(rooms.size()))
            before = rooms[index - 1].properties;
        previous = &before;
    }
    RoomFileHooks hooks;
    // A stop signal is acted on between objects, not once a very large room is done.
    hooks.aborted = [this] { return loader_.abort.load() || LoopStopRequested(); };
    hooks.opened = [this] { ++loadGeneration; };
    hooks.propertiesRead = [this](const RoomProperties& p) { loadingRoomProperties = p; };
    hooks.addTrack = [](const MusicTrackEntry& track) {
        if (gMusicPlayer)
            gMusicPlayer->AddTrack(track.file, track.alias, track.melody, track.track,
                                   track.loopStart, track.loop);
    };
    hooks.object = [this](rapidxml::xml_node<>* element) { StageObject(element); };

    RoomFileReader reader(XmlFolder(), hooks);
    if (!reader.Read(file, properties, previous)) {
        // The room still uses up its generation, so the rooms after it keep theirs and do not
        // go live one room early.
        ++loadGeneration;
        return;
    }
    // A load given up part way may not have reached its properties; the room keeps its own.
    if (loader_.abort) return;
    std::lock_guard<std::mutex> lock(propertiesMutex_);
    loadedProperties_[index] = properties;
}

void RoomManager::StageObject(rapidxml::xml_node<>* element) {
    auto object = std::make_unique<Object>();
    object->id = ++objectIdCounter;
    object->markedForDeletion = false;
    object->permanent = false;
    object->roomGeneration = loadGeneration;
    object->pauseLevel = 0;
    object->persist = -1;
    try {
        if (objectReader_)
            objectReader_(*object, element);
        else if (gObjectManager)
            gObjectManager->LoadObject(*object, element);
    } catch (...) {
        Discard(std::move(object));
        throw;
    }

    if ((object->permanent || object->persist != -1) && IsDuplicate(*object)) {
        // Already there from an earlier room: its id goes to the next object.
        Discard(std::move(object));
        --objectIdCounter;
        return;
    }
    if (object->persist == -1) object->persist = 0;
    std::lock_guard<std::mutex> lock(stagedMutex_);
    staged_.push_back(std::move(object));
}

bool RoomManager::IsDuplicate(const Object& object) {
    const bool anyName = object.persist != -1;
    auto same = [&](const Object& other) {
        return other.name == object.name && (anyName || other.permanent);
    };
    // Staged first: an object leaves the staged list only by moving to the live list, which
    // happens under the staged lock, so it cannot slip between the two searches.
    {
        std::lock_guard<std::mutex> lock(stagedMutex_);
        for (const auto& staged : staged_)
            if (same(*staged)) return true;
    }
    if (gObjectManager) {
        std::lock_guard<std::mutex> lock(gObjectManager->ListMutex());
        for (const auto& live : gObjectManager->live)
            if (same(*live)) return true;
    }
    return false;
}

bool RequestRoomJump(int target) {
    if (!gRoomManager) return false;
    if (target < 0 || target >= static_cast<int>(gRoomManager->rooms.size())) return false;
    gRoomManager->jumpRequest = target;
    return true;
}

int CurrentRoomIndex() {
    return gRoomManager ? gRoomManager->currentRoom : -1;
}

}  // namespace Orvane
