// The resource store: ids by name, generations, the one-slot upload hand-off and releases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "WorldTestSupport.h"
#include "world/ResourceStore.h"
#include "world/WakeSignal.h"

using namespace worldtest;
using Orvane::ResourceStore;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Checks the store with a second thread in the loader's role, while the test thread plays the main
// thread that serves the upload hand-off. The fixture writes small real images to a scratch
// folder, and a recording backend notes what is created, deleted and released. The tests change
// the generation and the abort flag directly, since the store reads both from the fixture, and the
// wake signal tells the waiting thread to look again.
class StoreTest : public testing::Test {
protected:
    StoreTest() : backend(folder.path(), folder.path()), store(generation, abort, wake) {
        store.SetBackend(&backend);
        WriteFile(folder.path() + "a.png", EncodePng(SmallRGBA()));
        WriteFile(folder.path() + "b.png", EncodePng(SmallRGBA()));
        PngSpec palette;
        palette.width = 1;
        palette.height = 1;
        palette.pixels = {1, 2, 3, 4};
        WriteFile(folder.path() + "Palette_p.png", EncodePng(palette));
        // These four bytes are enough: the sound test needs the file to exist, not to play.
        WriteFile(folder.path() + "ding.wav", "RIFF");
    }

    // Runs `work` on a second thread, as the loader does, while this thread serves the
    // hand-off whenever the other posts an image. `onPosted` may act on a posted image instead.
    void OnLoader(const std::function<void()>& work,
                  const std::function<bool()>& onPosted = nullptr) {
        std::atomic<bool> done{false};
        std::thread loader([&] {
            work();
            // Set before Notify, so the wake it causes finds the flag up. The other way round, the
            // serving loop could look too early and then wait for a signal that has already
            // passed.
            done = true;
            wake.Notify();
        });
        for (;;) {
            // The count is read before anything is checked. An image posted or a finish signalled
            // after this point moves the count past `seen`, so WaitPast returns at once and no
            // wake is lost.
            const uint64_t seen = wake.Count();
            if (onPosted) {
                SDL_Surface* s = nullptr;
                bool is3D = false;
                // With `onPosted` the image is never served here. True means look again at once;
                // false goes on to the done check and the wait, leaving the loader to take its
                // image back.
                if (store.PeekUpload(s, is3D) && onPosted()) continue;
            } else {
                store.ServeUpload();
            }
            if (done) break;
            wake.WaitPast(seen);
        }
        loader.join();
    }

    // Declaration order matters: the backend is built from the folder's path, and the store from
    // the generation, abort flag and wake signal, so each must exist first and outlive its user.
    ScratchFolder folder;
    std::atomic<int> generation{1};
    std::atomic<bool> abort{false};
    Orvane::WakeSignal wake;
    RecordingBackend backend;
    ResourceStore store;
};

TEST_F(StoreTest, SameImageTwiceGivesOneIdOneDecodeAndOneUploadOnTheMainThread) {
    unsigned first = 0, second = 0, other = 0;
    OnLoader([&] {
        first = store.LoadTexture("a.png");
        second = store.LoadTexture("a.png");
        other = store.LoadTexture("b.png");
    });
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(other, 2u);
    EXPECT_EQ(store.DecodeCount(), 2u);
    ASSERT_EQ(backend.CreatedCount(), 2u);
    EXPECT_EQ(backend.createThreads[0], std::this_thread::get_id());
    EXPECT_EQ(backend.createThreads[1], std::this_thread::get_id());
    EXPECT_EQ(store.GetGLTexture(first), 100u);
    EXPECT_EQ(store.GetGLTexture(other), 101u);
    // Id 0 and an id never given out both yield texture 0 rather than an error.
    EXPECT_EQ(store.GetGLTexture(0), 0u);
    EXPECT_EQ(store.GetGLTexture(99), 0u);
}

TEST_F(StoreTest, MissingImageKeepsItsIdWithoutATexture) {
    unsigned id = 0;
    testing::internal::CaptureStderr();
    OnLoader([&] { id = store.LoadTexture("gone.png"); });
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("gone.png"));
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(store.GetGLTexture(id), 0u);
    EXPECT_EQ(backend.CreatedCount(), 0u);
    EXPECT_EQ(store.LoadTexture("gone.png"), id);  // no second decode
    // The failed attempt counts as the one decode; the repeat found the record by name.
    EXPECT_EQ(store.DecodeCount(), 1u);
}

TEST_F(StoreTest, ImageAskedForAgainByALaterRoomSurvivesTheOldRoomsRelease) {
    unsigned a = 0, b = 0;
    OnLoader([&] {
        a = store.LoadTexture("a.png");
        b = store.LoadTexture("b.png");
    });
    // Both images carry generation 1. Asking for a.png again restamps it with 2, so releasing
    // generation 1 takes only b.png, whose texture is 101.
    generation = 2;
    OnLoader([&] { EXPECT_EQ(store.LoadTexture("a.png"), a); });
    store.UnloadResources(1);
    EXPECT_EQ(store.GetGLTexture(a), 100u);
    EXPECT_EQ(store.GetGLTexture(b), 0u);
    EXPECT_THAT(backend.deleted, ElementsAre(101u));
    EXPECT_EQ(store.TextureCount(), 1u);
    // Ids are never given out again.
    OnLoader([&] { EXPECT_EQ(store.LoadTexture("b.png"), 3u); });
}

TEST_F(StoreTest, AbortWhileWaitingForTheUploadWithdrawsTheRecord) {
    // Starts at a value the store would not return here, so the 0 below must come from
    // LoadTexture.
    unsigned id = 99;
    OnLoader([&] { id = store.LoadTexture("a.png"); },
             [&] {
                 // The flag goes up before the wake, so the loader finds it set when it stops
                 // waiting.
                 abort = true;
                 store.WakeAbortedUpload();
                 return false;
             });
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(store.TextureCount(), 0u);
    EXPECT_EQ(backend.CreatedCount(), 0u);
    SDL_Surface* s = nullptr;
    bool is3D = false;
    EXPECT_FALSE(store.PeekUpload(s, is3D));
    EXPECT_EQ(store.LoadTexture("b.png"), 0u);  // nothing new while aborted
}

TEST_F(StoreTest, AnImageTheLoaderIsWithdrawingIsNeverUploaded) {
    // A clear raises the abort flag and then serves the hand-off while it waits for the loader;
    // the loader may free its image at any moment from then on.
    unsigned id = 99;
    // A bare thread instead of OnLoader, because the test must stop with the image posted and the
    // loader still waiting.
    std::thread loader([&] { id = store.LoadTexture("a.png"); });
    for (;;) {
        const uint64_t seen = wake.Count();
        SDL_Surface* s = nullptr;
        bool is3D = false;
        if (store.PeekUpload(s, is3D)) break;
        wake.WaitPast(seen);
    }
    abort = true;
    // Runs only if the store gets as far as creating a texture, the moment when the image would
    // already be freed.
    backend.beforeCreate = [&] {  // the loader withdraws and frees its image right now
        store.WakeAbortedUpload();
        loader.join();
    };
    EXPECT_FALSE(store.ServeUpload());
    // When ServeUpload declines, the hook has not run and the loader still waits, so it is woken
    // and joined here. The join also makes `id` ready to read.
    if (loader.joinable()) {
        store.WakeAbortedUpload();
        loader.join();
    }
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(backend.CreatedCount(), 0u);
    EXPECT_EQ(store.TextureCount(), 0u);
}

TEST_F(StoreTest, PaletteIsHandedOverAsA3DTexture) {
    OnLoader([&] {
        store.LoadTexture("a.png");
        store.LoadPalette("Palette_p.png");
    });
    EXPECT_THAT(backend.created3D, ElementsAre(false, true));
}

TEST_F(StoreTest, ReloadKeepsIdsAndGivesNewNamesInTheSameKinds) {
    unsigned a = 0, p = 0;
    OnLoader([&] {
        a = store.LoadTexture("a.png");
        p = store.LoadPalette("Palette_p.png");
    });
    store.ReloadTextures();
    // The first uploads took names 100 and 101, so the reload, going in id order, gives 102 and
    // 103.
    EXPECT_EQ(store.GetGLTexture(a), 102u);
    EXPECT_EQ(store.GetGLTexture(p), 103u);
    EXPECT_THAT(backend.created3D, ElementsAre(false, true, false, true));
    EXPECT_TRUE(backend.deleted.empty());  // the old names died with the old context
}

TEST_F(StoreTest, MainThreadRequestCreatesDirectlyWithoutTheHandOff) {
    // No second thread runs here: waiting in the hand-off would block the only thread that could
    // serve it.
    const unsigned id = store.LoadTexture("a.png");
    EXPECT_EQ(store.GetGLTexture(id), 100u);
    SDL_Surface* s = nullptr;
    bool is3D = false;
    EXPECT_FALSE(store.PeekUpload(s, is3D));
}

TEST_F(StoreTest, SoundsByNameWithFolderAndGenerations) {
    const unsigned ding = store.LoadSound("ding.wav", false, false);
    // Different flags do not make a second sound; the name alone decides the id.
    EXPECT_EQ(store.LoadSound("ding.wav", true, true), ding);
    const unsigned gone = store.LoadSound("sub\\gone.ogg", true, true);
    EXPECT_NE(gone, ding);
    // Two paths for three requests: the repeat never reached the backend, and the backslash became
    // a slash.
    EXPECT_THAT(backend.soundPaths,
                ElementsAre(folder.path() + "ding.wav", folder.path() + "sub/gone.ogg"));
    EXPECT_TRUE(static_cast<bool>(store.GetSound(ding)));
    EXPECT_FALSE(static_cast<bool>(store.GetSound(gone)));  // the id stays, the handle is none

    // Asking again moves ding.wav to generation 2, while the missing sound stays in 1 and has no
    // handle to release.
    generation = 2;
    store.LoadSound("ding.wav", false, false);
    store.UnloadResources(1);
    EXPECT_EQ(store.SoundCount(), 1u);
    EXPECT_TRUE(backend.releasedSounds.empty());  // only the missing one went
    store.UnloadResources(2);
    ASSERT_EQ(backend.releasedSounds.size(), 1u);
    EXPECT_FALSE(static_cast<bool>(store.GetSound(ding)));
}

}  // namespace
