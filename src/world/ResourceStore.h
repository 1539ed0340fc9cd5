#pragma once
// Images, palettes and sounds known by integer id, each tagged with the room generation that
// last asked for it. Images are decoded on the thread that asks (the loader, normally) and reach
// GL on the main thread through a one-slot hand-off.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "audio/SoundSource.h"
#include "platform/audio/Handles.h"

struct SDL_Surface;

namespace Orvane {

class WakeSignal;

struct ResourceRecord {
    std::string name;      // as requested, without the folder; the key for reuse
    unsigned id = 0;       // from 1; 0 means none
    unsigned glName = 0;   // textures: 0 until uploaded
    SoundHandle sound;     // sounds: none when the file could not be made into a sound
    int generation = 0;    // load generation of the last room load that asked for it
    bool palette = false;  // a 3-D lookup table rather than an ordinary texture
};

// Where textures and sounds are made and released. The default goes to the renderer and the
// audio system; tests put in their own.
// Records by id (which is also their order of creation) and by name, with the id counter.
// Not locked itself: its owner's mutex guards it.
class ResourceList {
public:
    // The record of that name with its generation refreshed, or a new one. `added` says which.
    ResourceRecord& FindOrAdd(const std::string& name, int generation, bool& added);
    ResourceRecord* Find(unsigned id);
    void Erase(unsigned id);
    // Removes and returns the records of generations up to g, in id order.
    std::vector<ResourceRecord> TakeExpired(int generation);
    std::vector<ResourceRecord> All() const;
    size_t size() const { return byId_.size(); }

private:
    std::map<unsigned, ResourceRecord> byId_;
    std::unordered_map<std::string, unsigned> byName_;
    unsigned idCounter_ = 0;  // ids are never given out twice
};

class ResourceStore;

class ResourceBackend {
public:
    virtual ~ResourceBackend() = default;
    // Main thread: serves the hand-off once (peek, create, complete).
    virtual void UploadPending(ResourceStore& store);
    virtual unsigned CreateTexture(SDL_Surface* rgba, bool is3D);
    virtual void DeleteTexture(unsigned glName);
    virtual SoundHandle CreateSound(const std::string& fullPath, bool stream, bool loop);
    virtual void ReleaseSound(SoundHandle sound);
    virtual std::string ImageFolder();
    virtual std::string AudioFolder();
};

class ResourceStore {
public:
    ResourceStore(std::atomic<int>& loadGeneration, std::atomic<bool>& abort, WakeSignal& wake);
    ~ResourceStore();
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    void SetBackend(ResourceBackend* backend);  // none: the default backend
    ResourceBackend& Backend() { return *backend_; }
    // Requests made on this thread create their textures directly instead of waiting for a
    // hand-off only this thread could serve.
    void SetMainThread(std::thread::id id) { mainThread_ = id; }

    unsigned LoadTexture(const std::string& name) { return LoadImage(name, false); }
    unsigned LoadPalette(const std::string& name) { return LoadImage(name, true); }
    unsigned LoadSound(const std::string& name, bool stream, bool loop);
    unsigned GetGLTexture(unsigned id);
    SoundHandle GetSound(unsigned id);
    // Where a sound of that name is read from.
    std::string SoundPath(const std::string& name);

    // Main thread side of the hand-off.
    bool PeekUpload(SDL_Surface*& surface, bool& is3D);
    void CompleteUpload(unsigned glName);
    // Peek, create through the backend, complete. True when an image was uploaded.
    bool ServeUpload();
    // Wakes a loader waiting for its upload so that it can see the abort flag.
    void WakeAbortedUpload();

    void UnloadResources(int generation);
    // Re-creates every texture (a new GL context): same ids, new GL names.
    void ReloadTextures();
    // The two halves of a reload, for an owner that lets uploads in between: every GL name is
    // dropped without deleting it (it belonged to the old context, and deleting it could hit a
    // texture of the new one), then every record without a name gets its image decoded and
    // created again; a record that was uploaded in between keeps that texture.
    void ForgetTextureNames();
    void RecreateUnnamedTextures();

    size_t TextureCount();
    size_t SoundCount();
    unsigned DecodeCount() const { return decodes_.load(); }

private:
    unsigned LoadImage(const std::string& name, bool palette);
    unsigned CreateOnThisThread(unsigned id, SDL_Surface* image, bool palette);
    unsigned HandOver(unsigned id, SDL_Surface* image, bool palette);
    void SetGLName(unsigned id, unsigned glName);
    SDL_Surface* Decode(const std::string& name, bool palette);

    std::atomic<int>& loadGeneration_;
    std::atomic<bool>& abort_;
    WakeSignal& wake_;
    ResourceBackend defaultBackend_;
    ResourceBackend* backend_ = &defaultBackend_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    std::atomic<unsigned> decodes_{0};

    std::mutex textureMutex_;
    ResourceList textures_;  // palettes included

    std::mutex soundMutex_;
    ResourceList sounds_;

    // The hand-off slot. The loader fills it and waits; the main thread uploads and empties it.
    std::mutex handoffMutex_;
    std::condition_variable handoffCv_;
    SDL_Surface* uploadSurface_ = nullptr;
    unsigned uploadTextureId_ = 0;
    bool uploadIs3D_ = false;
};

// The store's sounds as the audio layer asks for them.
class StoreSounds : public SoundSource {
public:
    explicit StoreSounds(ResourceStore& store) : store_(store) {}
    unsigned Load(const std::string& name, bool stream, bool loop) override {
        return store_.LoadSound(name, stream, loop);
    }
    SoundHandle Get(unsigned id) override { return store_.GetSound(id); }
    bool Exists(const std::string& name) override { return IsSoundFile(store_.SoundPath(name)); }

private:
    ResourceStore& store_;
};

}  // namespace Orvane
