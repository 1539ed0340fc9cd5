#include "world/ResourceStore.h"

#include <SDL/SDL.h>

#include <algorithm>

#include "audio/Audio.h"
#include "engine/EngineState.h"
#include "graphics/Graphics.h"
#include "world/Image.h"
#include "world/WakeSignal.h"

namespace Orvane {

// --- Default backend: the renderer and the audio system, when they run. ---

void ResourceBackend::UploadPending(ResourceStore& store) {
    if (gGraphics) gGraphics->UploadPendingTexture();
    // Whatever the renderer left in the slot is served here, so the loader never stalls.
    store.ServeUpload();
}

unsigned ResourceBackend::CreateTexture(SDL_Surface* rgba, bool is3D) {
    return gGraphics ? gGraphics->CreateTexture(rgba, is3D) : 0;
}

void ResourceBackend::DeleteTexture(unsigned glName) {
    if (gGraphics) gGraphics->DeleteTexture(glName);
}

SoundHandle ResourceBackend::CreateSound(const std::string& fullPath, bool stream, bool loop) {
    (void)fullPath;
    (void)stream;
    (void)loop;
    // TODO(wire): return gAudio->CreateSound(fullPath, stream, loop) once audio lands.
    return SoundHandle();
}

void ResourceBackend::ReleaseSound(SoundHandle sound) {
    (void)sound;
    // TODO(wire): gAudio->StopChannelsPlaying(sound); gAudio->ReleaseSound(sound) once audio lands.
}

std::string ResourceBackend::ImageFolder() {
    if (gGraphics) return gGraphics->graphicsFolder;
    return gEngine ? gEngine->graphicsFolder : std::string();
}

std::string ResourceBackend::AudioFolder() {
    // TODO(wire): gAudio->audioFolder once audio lands.
    return gEngine ? gEngine->audioFolder : std::string();
}

// --- The store. ---

ResourceStore::ResourceStore(std::atomic<int>& loadGeneration, std::atomic<bool>& abort,
                             WakeSignal& wake)
    : loadGeneration_(loadGeneration), abort_(abort), wake_(wake) {}

ResourceStore::~ResourceStore() {
    std::lock_guard<std::mutex> lock(handoffMutex_);
    if (uploadSurface_) SDL_FreeSurface(uploadSurface_);
    uploadSurface_ = nullptr;
}

void ResourceStore::SetBackend(ResourceBackend* backend) {
    backend_ = backend ? backend : &defaultBackend_;
}

SDL_Surface* ResourceStore::Decode(const std::string& name, bool palette) {
    ++decodes_;
    std::string file = name;
    std::replace(file.begin(), file.end(), '\\', '/');
    return DecodeImage(backend_->ImageFolder() + file, palette);
}

unsigned ResourceStore::LoadImage(const std::string& name, bool palette) {
    if (abort_) return 0;
    unsigned id = 0;
    {
        std::lock_guard<std::mutex> lock(textureMutex_);
        for (ResourceRecord& record : textures_) {
            if (record.name == name) {
                record.generation = loadGeneration_;
                return record.id;
            }
        }
        id = ++textureIdCounter_;
        ResourceRecord record;
        record.name = name;
        record.id = id;
        record.generation = loadGeneration_;
        record.palette = palette;
        textures_.push_back(record);
    }
    SDL_Surface* image = Decode(name, palette);
    if (!image) return id;  // draws untextured; the game goes on
    if (std::this_thread::get_id() == mainThread_) return CreateOnThisThread(id, image, palette);
    return HandOver(id, image, palette);
}

unsigned ResourceStore::CreateOnThisThread(unsigned id, SDL_Surface* image, bool palette) {
    const unsigned glName = backend_->CreateTexture(image, palette);
    SDL_FreeSurface(image);
    SetGLName(id, glName);
    return id;
}

unsigned ResourceStore::HandOver(unsigned id, SDL_Surface* image, bool palette) {
    std::unique_lock<std::mutex> lock(handoffMutex_);
    handoffCv_.wait(lock, [&] { return !uploadSurface_ || abort_; });
    if (!uploadSurface_) {
        uploadIs3D_ = palette;
        uploadTextureId_ = id;
        uploadSurface_ = image;
        wake_.Notify();
        handoffCv_.wait(lock, [&] { return uploadSurface_ != image || abort_; });
        if (uploadSurface_ != image) return id;
    }
    // Aborted: a jump is throwing this room away, so the record goes with the image.
    if (uploadSurface_ == image) {
        uploadSurface_ = nullptr;
        uploadTextureId_ = 0;
    }
    SDL_FreeSurface(image);
    std::lock_guard<std::mutex> records(textureMutex_);
    textures_.erase(std::remove_if(textures_.begin(), textures_.end(),
                                   [&](const ResourceRecord& r) { return r.id == id; }),
                    textures_.end());
    return 0;
}

void ResourceStore::SetGLName(unsigned id, unsigned glName) {
    {
        std::lock_guard<std::mutex> lock(textureMutex_);
        for (ResourceRecord& record : textures_) {
            if (record.id == id) {
                record.glName = glName;
                return;
            }
        }
    }
    if (glName) backend_->DeleteTexture(glName);  // its record went while it was uploaded
}

bool ResourceStore::PeekUpload(SDL_Surface*& surface, bool& is3D) {
    std::lock_guard<std::mutex> lock(handoffMutex_);
    if (!uploadSurface_) return false;
    surface = uploadSurface_;
    is3D = uploadIs3D_;
    return true;
}

void ResourceStore::CompleteUpload(unsigned glName) {
    std::unique_lock<std::mutex> lock(handoffMutex_);
    if (!uploadSurface_) {
        lock.unlock();
        if (glName) backend_->DeleteTexture(glName);
        return;
    }
    const unsigned id = uploadTextureId_;
    SDL_FreeSurface(uploadSurface_);
    uploadTextureId_ = 0;
    uploadSurface_ = nullptr;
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

void ResourceStore::WakeAbortedUpload() {
    { std::lock_guard<std::mutex> lock(handoffMutex_); }
    handoffCv_.notify_all();
}

unsigned ResourceStore::GetGLTexture(unsigned id) {
    if (id == 0) return 0;
    std::lock_guard<std::mutex> lock(textureMutex_);
    for (const ResourceRecord& record : textures_)
        if (record.id == id) return record.glName;
    return 0;
}

unsigned ResourceStore::LoadSound(const std::string& name, bool stream, bool loop) {
    if (abort_) return 0;
    unsigned id = 0;
    {
        std::lock_guard<std::mutex> lock(soundMutex_);
        for (ResourceRecord& record : sounds_) {
            if (record.name == name) {
                record.generation = loadGeneration_;
                return record.id;
            }
        }
        id = ++soundIdCounter_;
        ResourceRecord record;
        record.name = name;
        record.id = id;
        record.generation = loadGeneration_;
        sounds_.push_back(record);
    }
    std::string file = name;
    std::replace(file.begin(), file.end(), '\\', '/');
    const SoundHandle sound = backend_->CreateSound(backend_->AudioFolder() + file, stream, loop);
    {
        std::lock_guard<std::mutex> lock(soundMutex_);
        for (ResourceRecord& record : sounds_) {
            if (record.id == id) {
                record.sound = sound;
                return id;
            }
        }
    }
    if (sound) backend_->ReleaseSound(sound);
    return id;
}

SoundHandle ResourceStore::GetSound(unsigned id) {
    if (id == 0) return SoundHandle();
    std::lock_guard<std::mutex> lock(soundMutex_);
    for (const ResourceRecord& record : sounds_)
        if (record.id == id) return record.sound;
    return SoundHandle();
}

namespace {

// Moves the records of generations up to g out of the list, keeping the others in order.
std::vector<ResourceRecord> TakeExpired(std::vector<ResourceRecord>& records, int g) {
    std::vector<ResourceRecord> expired;
    auto keep = std::stable_partition(records.begin(), records.end(),
                                      [&](const ResourceRecord& r) { return r.generation > g; });
    expired.assign(keep, records.end());
    records.erase(keep, records.end());
    return expired;
}

}  // namespace

void ResourceStore::UnloadResources(int generation) {
    std::vector<ResourceRecord> textures, sounds;
    {
        std::lock_guard<std::mutex> lock(textureMutex_);
        textures = TakeExpired(textures_, generation);
    }
    {
        std::lock_guard<std::mutex> lock(soundMutex_);
        sounds = TakeExpired(sounds_, generation);
    }
    for (const ResourceRecord& record : textures)
        if (record.glName) backend_->DeleteTexture(record.glName);
    for (const ResourceRecord& record : sounds)
        if (record.sound) backend_->ReleaseSound(record.sound);
}

void ResourceStore::ReloadTextures() {
    std::vector<ResourceRecord> records;
    {
        std::lock_guard<std::mutex> lock(textureMutex_);
        for (ResourceRecord& record : textures_)
            record.glName = 0;
        records = textures_;
    }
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
