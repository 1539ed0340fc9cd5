#pragma once
// Walks the chain of rooms: loads ahead on the loader thread, starts and retires rooms.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "audio/SoundSource.h"
#include "core/RoomView.h"
#include "core/StopSignal.h"
#include "graphics/TextureUploads.h"
#include "platform/audio/Handles.h"
#include "world/ResourceStore.h"
#include "world/RoomLoader.h"
#include "world/RoomRecord.h"

struct SDL_Surface;

namespace Orvane {

class Object;

class RoomManager : public RoomView, public TextureUploadQueue {
public:
    std::vector<RoomRecord> rooms;  // written on the main thread only
    int currentRoom = 0;
    int currentGeneration = 0;
    int preloadCursor = 0;
    int preloadAhead = 1;
    int keepBehind = 1;
    std::atomic<int> loadGeneration{0};    // raised by every room-file load (loader thread)
    RoomProperties loadingRoomProperties;  // properties of the room file being loaded
    int pendingAdvances = 0;
    int jumpRequest = -1;
    bool unloadRequest = false;
    int objectIdCounter = 0;  // last object id given out by the loader

    RoomManager();
    ~RoomManager() override;
    RoomManager(const RoomManager&) = delete;
    RoomManager& operator=(const RoomManager&) = delete;

    std::string CurrentRoomName() const override { return RoomName(currentRoom); }
    std::string RoomName(int index) const {
        return index >= 0 && index < static_cast<int>(rooms.size()) ? rooms[index].name
                                                                    : std::string();
    }
    // Properties of the current room (defaults when no room is entered).
    const RoomProperties& CurrentRoomProperties() const override {
        static const RoomProperties none;
        return currentRoom >= 0 && currentRoom < static_cast<int>(rooms.size())
                   ? rooms[currentRoom].properties
                   : none;
    }
    const RoomProperties& LoadingRoomProperties() const override { return loadingRoomProperties; }
    int CurrentRoomIndex() const override { return currentRoom; }
    int LoadGeneration() const override { return loadGeneration.load(); }
    // The room after the current one; none in the last room.
    const RoomProperties* NextRoomProperties() const;

    // Starts the loader thread and publishes gRoomManager.
    void Init();
    // Reads the world file (relative to the XML folder) and jumps to `start`; -1 lays out the
    // rooms and starts in the world file's starting room. False, with the reason in error,
    // when a world file is named but cannot be read or used; no world named is not an error.
    bool LoadWorld(const std::string& file, int start, std::string* error = nullptr);
    // Once per frame on the main thread: pending advances, jumps, retirements, releases.
    void PerFrame();
    // Reloads the chain from room `index`; returns once its objects are live and started.
    void JumpTo(int index);
    // Makes the next room current; returns once its objects are live and started, or at once
    // when the program is asked to end meanwhile (the room is then left unstarted).
    void Advance();
    // Queues the room at the preload cursor for the loader and moves the cursor on.
    void QueueNextRoom();
    // Appends a room file (relative to the XML folder) to the loader's queue.
    void QueueFile(const std::string& file) { loader_.Queue(file); }
    // Empties everything that belongs to rooms (textures and sounds go later, by generation).
    void Clear();
    // Stops the loader thread and releases everything; clears gRoomManager. Never throws: a
    // loader error no earlier call handed over is written to stderr.
    void Shutdown();
    // Jump request = the first room of that name; an unknown name does nothing.
    void RequestJumpByName(const std::string& name);

    // Resources by name; the same name gives the same id. Palettes are 3-D lookup tables.
    unsigned LoadTexture(const std::string& name) { return store_.LoadTexture(name); }
    unsigned LoadPalette(const std::string& name) { return store_.LoadPalette(name); }
    unsigned LoadSound(const std::string& name, bool stream, bool loop) {
        return store_.LoadSound(name, stream, loop);
    }
    unsigned GetGLTexture(unsigned id) { return store_.GetGLTexture(id); }
    SoundHandle GetSound(unsigned id) { return store_.GetSound(id); }
    // Main thread: the image waiting for its upload, if any, and the end of its upload.
    bool PeekUpload(SDL_Surface*& surface, bool& is3D) override {
        return store_.PeekUpload(surface, is3D);
    }
    void CompleteUpload(unsigned glName) override { store_.CompleteUpload(glName); }
    // Re-creates every texture after a video-mode change (same ids, new GL names).
    void ReloadTextures();
    // Releases the textures and sounds of generations up to g.
    void UnloadResources(int generation) { store_.UnloadResources(generation); }

    // How an object element is applied to a new object; the object manager's LoadObject unless
    // replaced (tests put probes in).
    using ObjectReader = std::function<void(Object&, rapidxml::xml_node<>*)>;
    void SetObjectReader(ObjectReader reader) { objectReader_ = std::move(reader); }

    ResourceStore& Resources() { return store_; }
    // The store's sounds, as the sound bank and the music player load them.
    SoundSource& Sounds() { return sounds_; }
    RoomLoader& Loader() { return loader_; }
    size_t StagedCount();
    // Loads one room file as room `index` into staged objects (loader thread; public for tests).
    void LoadRoomFile(const std::string& file, int index);

private:
    void ServeUploads();
    bool WaitForRoom(int index);
    void StartStagedObjects();
    void RetireUpTo(int generation);
    void ApplyLoadedProperties();
    void LoadHeatmapsOnce();
    void StageObject(rapidxml::xml_node<>* element);
    bool IsDuplicate(const Object& object);
    void DestroyStaged();
    void DestroyDiscarded();
    // Empties a list guarded by the staged lock and destroys its objects outside the lock.
    void DestroyAll(std::vector<std::unique_ptr<Object>>& list);
    void Discard(std::unique_ptr<Object> object);
    std::string XmlFolder() const;

    RoomLoader loader_;
    ResourceStore store_;
    StoreSounds sounds_{store_};
    ObjectReader objectReader_;
    // Wakes the waits for the loader when the program is asked to end.
    std::unique_ptr<StopListener> stopListener_;

    std::mutex stagedMutex_;
    std::vector<std::unique_ptr<Object>> staged_;  // loaded, not live yet, in load order
    // Objects the loader dropped (duplicates, failed loads): destroyed on the main thread, where
    // their components' shutdowns may reach the message manager.
    std::vector<std::unique_ptr<Object>> discarded_;

    // Properties the loader read, waiting to be copied into their room's record by the main
    // thread (the only writer of the room list).
    std::mutex propertiesMutex_;
    std::map<int, RoomProperties> loadedProperties_;
};

extern RoomManager* gRoomManager;

// Shared by the room commands, the debug keys and the editor.
// Sets the room manager's jump request when 0 <= target < room count; false otherwise.
bool RequestRoomJump(int target);
// The current room index, or -1 without a room manager.
int CurrentRoomIndex();

}  // namespace Orvane
