/*
 * Keeps textures and sounds under integer ids and moves decoded images from the loader thread to
 * the thread that owns GL. A load first adds a record under a short lock, then does the slow work
 * unlocked, then stores the result if the record still exists. Images from other threads pass
 * through a single slot: HandOver fills it and waits, PeekUpload and CompleteUpload empty it, and
 * the abort flag ends the wait. Unloading goes by generation, and backend calls are made with the
 * record mutexes released.
 */
#include "world/ResourceStore.h"

#include <SDL/SDL.h>

#include <algorithm>

#include "audio/Audio.h"
#include "core/EngineState.h"
#include "graphics/Graphics.h"
#include "world/Image.h"
#include "world/WakeSignal.h"
#include "world/WorldFile.h"

namespace Orvane {

// --- Default backend: the renderer and the audio system, when they run. ---

void ResourceBackend::UploadPending(ResourceStore& store) {
    // The renderer gets the first chance at the slot; if it has emptied it, the ServeUpload that
    // follows finds nothing and returns.
    if (gGraphics) gGraphics->UploadPendingTexture();
    // Whatever the renderer left in the slot is served here, so the loader never stalls.
    store.ServeUpload();
}

unsigned ResourceBackend::CreateTexture(SDL_Surface* rgba, bool is3D) {
    // Without a renderer the name is 0, which reads as not uploaded.
    return gGraphics ? gGraphics->CreateTexture(rgba, is3D) : 0;
}

void ResourceBackend::DeleteTexture(unsigned glName) {
    if (gGraphics) gGraphics->DeleteTexture(glName);
}

SoundHandle ResourceBackend::CreateSound(const std::string& fullPath, bool stream, bool loop) {
    return gAudio ? gAudio->CreateSound(fullPath, stream, loop) : SoundHandle();
}

void ResourceBackend::ReleaseSound(SoundHandle sound) {
    if (!gAudio) return;
    // Channels are stopped first so that none is still playing the sound when it is released.
    gAudio->StopChannelsPlaying(sound);
    gAudio->ReleaseSound(sound);
}

std::string ResourceBackend::ImageFolder() {
    if (gGraphics) return gGraphics->graphicsFolder;
    return gEngine ? gEngine->graphicsFolder : std::string();
}

std::string ResourceBackend::AudioFolder() {
    if (gAudio) return gAudio->audioFolder;
    return gEngine ? gEngine->audioFolder : std::string();
}

// --- Records. ---

ResourceRecord& ResourceList::FindOrAdd(const std::string& name, int generation, bool& added) {
    auto named = byName_.find(name);
    added = named == byName_.end();
    if (!added) {
        ResourceRecord& record = byId_.at(named->second);
        // The refresh keeps a shared resource alive: a record from generation 3 that is asked for
        // again in 5 survives the unloading of 4.
        record.generation = generation;
        return record;
    }
    ResourceRecord record;
    record.name = name;
    // Incremented before use, so the first id is 1 and 0 stays free to mean none.
    record.id = ++idCounter_;
    record.generation = generation;
    byName_[name] = record.id;
    // The reference is to the element in the map and holds until that record is erased, so callers
    // use it under the mutex.
    return byId_[record.id] = record;
}

ResourceRecord* ResourceList::Find(unsigned id) {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : &found->second;
}

void ResourceList::Erase(unsigned id) {
    auto found = byId_.find(id);
    if (found == byId_.end()) return;
    // The name index goes first, because the name is read from the record that the next line
    // destroys.
    byName_.erase(found->second.name);
    byId_.erase(found);
}

// The limit is inclusive: with 5, generations 5 and below are taken and 6 stays. The returned
// copies let the owner release the GL names and sounds after unlocking.
std::vector<ResourceRecord> ResourceList::TakeExpired(int generation) {
    std::vector<ResourceRecord> expired;
    for (auto it = byId_.begin(); it != byId_.end();) {
        if (it->second.generation > generation) {
            ++it;
            continue;
        }
        expired.push_back(it->second);
        byName_.erase(it->second.name);
        it = byId_.erase(it);
    }
    return expired;
}

std::vector<ResourceRecord> ResourceList::All() const {
    std::vector<ResourceRecord> all;
    for (const auto& entry : byId_)
        all.push_back(entry.second);
    return all;
}

// --- The store. ---

ResourceStore::ResourceStore(std::atomic<int>& loadGeneration, std::atomic<bool>& abort,
                             WakeSignal& wake)
    : loadGeneration_(loadGeneration), abort_(abort), wake_(wake) {}

ResourceStore::~ResourceStore() {
    std::lock_guard<std::mutex> lock(handoffMutex_);
    // An image still in the slot belongs to the store at this point, so it is freed here.
    if (uploadSurface_) SDL_FreeSurface(uploadSurface_);
    uploadSurface_ = nullptr;
}

// The pointer is kept without taking ownership, so the backend must outlive its use by the store.
void ResourceStore::SetBackend(ResourceBackend* backend) {
    backend_ = backend ? backend : &defaultBackend_;
}

SDL_Surface* ResourceStore::Decode(const std::string& name, bool palette) {
    // Counts attempts, so a file that fails to decode is counted too.
    ++decodes_;
    return DecodeImage(ResolvePath(backend_->ImageFolder(), name), palette);
}

unsigned ResourceStore::LoadImage(const std::string& name, bool palette) {
    if (abort_) return 0;
    unsigned id = 0;
    {
        std::lock_guard<std::mutex> lock(textureMutex_);
        bool added = false;
        ResourceRecord& record = textures_.FindOrAdd(name, loadGeneration_, added);
        // The record is found as soon as its first request has added it, so a repeat gets the id
        // at once, even while the image is still being decoded or after decoding failed.
        if (!added) return record.id;
        record.palette = palette;
        id = record.id;
    }
    SDL_Surface* image = Decode(name, palette);
    if (!image) return id;  // draws untextured; the game goes on
    // The main thread cannot wait on the slot, as it is the one that empties it.
    if (std::this_thread::get_id() == mainThread_) return CreateOnThisThread(id, image, palette);
    return HandOver(id, image, palette);
}

unsigned ResourceStore::CreateOnThisThread(unsigned id, SDL_Surface* image, bool palette) {
    const unsigned glName = backend_->CreateTexture(image, palette);
    SDL_FreeSurface(image);
    SetGLName(id, glName);
    return id;
}

// Takes ownership of the image. It waits twice: for the slot to be free, then for this image to
// leave it. Returns the id once uploaded, or 0 when aborted.
unsigned ResourceStore::HandOver(unsigned id, SDL_Surface* image, bool palette) {
    std::unique_lock<std::mutex> lock(handoffMutex_);
    handoffCv_.wait(lock, [&] { return !uploadSurface_ || abort_; });
    if (!uploadSurface_) {
        uploadIs3D_ = palette;
        uploadTextureId_ = id;
        uploadSurface_ = image;
        // All three slot fields are set before the signal, and the wait below gives up the mutex
        // that the main thread needs to read them.
        wake_.Notify();
        handoffCv_.wait(lock, [&] { return uploadSurface_ != image || abort_; });
        // The slot is tested before the abort flag counts, so an upload that finished just before
        // an abort keeps its record; its image was freed by CompleteUpload.
        if (uploadSurface_ != image) return id;
    }
    // Aborted: a jump is throwing this room away, so the record goes with the image.
    if (uploadSurface_ == image) {
        // Skipped when the abort came during the first wait, since the slot then holds another
        // request's image.
        uploadSurface_ = nullptr;
        uploadTextureId_ = 0;
    }
    SDL_FreeSurface(image);
    // Taken while the hand-off mutex is held. Code that holds the texture mutex must therefore not
    // go on to take the hand-off mutex, or the two threads could deadlock.
    std::lock_guard<std::mutex> records(textureMutex_);
    textures_.Erase(id);
    return 0;
}

void ResourceStore::SetGLName(unsigned id, unsigned glName) {
    {
        std::lock_guard<std::mutex> lock(textureMutex_);
        if (ResourceRecord* record = textures_.Find(id)) {
            record->glName = glName;
            return;
        }
    }
    if (glName) backend_->DeleteTexture(glName);  // its record went while it was uploaded
}

// The image stays in the slot and in the store's ownership; the caller must finish with
// CompleteUpload, which frees it. On false the outputs are left as they were.
bool ResourceStore::PeekUpload(SDL_Surface*& surface, bool& is3D) {
    std::lock_guard<std::mutex> lock(handoffMutex_);
    // Once the abort flag is up the loader may free the image at any moment; only this thread
    // raises the flag, so an image peeked before it was raised has already been completed.
    if (!uploadSurface_ || abort_) return false;
    surface = uploadSurface_;
    is3D = uploadIs3D_;
    return true;
}

void ResourceStore::CompleteUpload(unsigned glName) {
    std::unique_lock<std::mutex> lock(handoffMutex_);
    // The loader withdrew its image after an abort, so the texture made from it has no record to
    // go to.
    if (!uploadSurface_) {
        lock.unlock();
        if (glName) backend_->DeleteTexture(glName);
        return;
    }
    const unsigned id = uploadTextureId_;
    SDL_FreeSurface(uploadSurface_);
    uploadTextureId_ = 0;
    uploadSurface_ = nullptr;
    // Unlocked before SetGLName takes the texture mutex, so the two are not nested here. The name
    // 0 is accepted as well: the loader is released and the record stays untextured.
    lock.unlock();
    handoffCv_.notify_all();
    SetGLName(id, glName);
}

bool ResourceStore::ServeUpload() {
    SDL_Surface* surface = nullptr;
    bool is3D = false;
    if (!PeekUpload(surface, is3D)) return false;
    CompleteUpload(backend_->CreateTexture(surface, is3D));
    return true;
}

// The abort flag must be raised before this call. Passing through the mutex ensures that a loader
// which tested the flag too early is already waiting when the notification comes, so the wake-up
// is not lost.
void ResourceStore::WakeAbortedUpload() {
    { std::lock_guard<std::mutex> lock(handoffMutex_); }
    handoffCv_.notify_all();
}

unsigned ResourceStore::GetGLTexture(unsigned id) {
    std::lock_guard<std::mutex> lock(textureMutex_);
    const ResourceRecord* record = textures_.Find(id);
    return record ? record->glName : 0;
}

// Follows the steps of LoadImage but without the slot: the sound is created on the calling thread,
// with the mutex released meanwhile.
unsigned ResourceStore::LoadSound(const std::string& name, bool stream, bool loop) {
    if (abort_) return 0;
    unsigned id = 0;
    {
        std::lock_guard<std::mutex> lock(soundMutex_);
        bool added = false;
        const ResourceRecord& record = sounds_.FindOrAdd(name, loadGeneration_, added);
        if (!added) return record.id;
        id = record.id;
    }
    const SoundHandle sound = backend_->CreateSound(SoundPath(name), stream, loop);
    {
        std::lock_guard<std::mutex> lock(soundMutex_);
        if (ResourceRecord* record = sounds_.Find(id)) {
            record->sound = sound;
            return id;
        }
    }
    // The record was unloaded during creation, so nothing else would release this sound. The id
    // returned then finds no record.
    if (sound) backend_->ReleaseSound(sound);
    return id;
}

std::string ResourceStore::SoundPath(const std::string& name) {
    return ResolvePath(backend_->AudioFolder(), name);
}

SoundHandle ResourceStore::GetSound(unsigned id) {
    std::lock_guard<std::mutex> lock(soundMutex_);
    const ResourceRecord* record = sounds_.Find(id);
    return record ? record->sound : SoundHandle();
}

void ResourceStore::UnloadResources(int generation) {
    std::vector<ResourceRecord> textures, sounds;
    {
        std::lock_guard<std::mutex> lock(textureMutex_);
        textures = textures_.TakeExpired(generation);
    }
    {
        std::lock_guard<std::mutex> lock(soundMutex_);
        sounds = sounds_.TakeExpired(generation);
    }
    for (const ResourceRecord& record : textures)
        if (record.glName) backend_->DeleteTexture(record.glName);
    for (const ResourceRecord& record : sounds)
        if (record.sound) backend_->ReleaseSound(record.sound);
}

void ResourceStore::ReloadTextures() {
    ForgetTextureNames();
    RecreateUnnamedTextures();
}

void ResourceStore::ForgetTextureNames() {
    std::lock_guard<std::mutex> lock(textureMutex_);
    // All returns copies, so each record is looked up again to change the stored one.
    for (const ResourceRecord& record : textures_.All())
        textures_.Find(record.id)->glName = 0;
}

void ResourceStore::RecreateUnnamedTextures() {
    std::vector<ResourceRecord> records;
    {
        std::lock_guard<std::mutex> lock(textureMutex_);
        for (const ResourceRecord& record : textures_.All())
            if (record.glName == 0) records.push_back(record);
    }
    // Works on copies so that the mutex is free during decoding. Textures are created directly on
    // the calling thread, which must therefore be the one with the GL context. A failed decode
    // leaves the name at 0, to be tried again by the next call.
    for (const ResourceRecord& record : records) {
        SDL_Surface* image = Decode(record.name, record.palette);
        if (image) CreateOnThisThread(record.id, image, record.palette);
    }
}

size_t ResourceStore::TextureCount() {
    std::lock_guard<std::mutex> lock(textureMutex_);
    return textures_.size();
}

size_t ResourceStore::SoundCount() {
    std::lock_guard<std::mutex> lock(soundMutex_);
    return sounds_.size();
}

}  // namespace Orvane
