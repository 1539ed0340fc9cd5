/*
 * Exercises the object list: tests add objects and recording components, run one list operation,
 * and compare the logged calls, the surviving objects or the deletion flags. Deletion has two
 * stages that the tests keep apart: marking sets markedForDeletion, and a later Purge shuts the
 * object down and drops it from the list. Tests that clear the log do so after adding recorders,
 * because adding one already logs a Reset.
 */
#include "EngineTestSupport.h"
#include "FakeRenderer.h"

using OrvaneTest::EngineCoreTest;
using OrvaneTest::Recorder;
using ::testing::ElementsAre;

using ObjectManagerTest = EngineCoreTest;

TEST_F(ObjectManagerTest, FindByNameTakesTheLowestId) {
    Orvane::Object* first = AddObject("twin");
    AddObject("other");
    AddObject("twin");
    EXPECT_EQ(objects.FindIdByName("twin"), first->id);
    EXPECT_EQ(objects.FindByName("twin"), first);
}

TEST_F(ObjectManagerTest, MissingNamesAndIdsFindNothing) {
    AddObject("a");
    // Names match by case, and 0 means no object: a missed name returns it and FindById(0) finds
    // nothing.
    EXPECT_EQ(objects.FindIdByName("A"), 0);
    EXPECT_EQ(objects.FindByName("missing"), nullptr);
    EXPECT_EQ(objects.FindById(0), nullptr);
    EXPECT_EQ(objects.FindById(99), nullptr);
}

TEST_F(ObjectManagerTest, AddLiveKeepsIdOrder) {
    for (int id : {5, 2, 9, 1}) {
        auto* object = new Orvane::Object;
        object->id = id;
        objects.AddLive(object);
    }
    std::vector<int> ids;
    for (const auto& object : objects.live)
        ids.push_back(object->id);
    EXPECT_THAT(ids, ElementsAre(1, 2, 5, 9));
    EXPECT_EQ(objects.FindById(5)->id, 5);
    // 3 lies between the live ids 2 and 5, so a search of the sorted list must not settle for a
    // neighbour.
    EXPECT_EQ(objects.FindById(3), nullptr);
}

TEST_F(ObjectManagerTest, UpdateSkipsObjectsBelowThePauseLevel) {
    AddRecorder(AddObject("menu", 1), "menu");
    AddRecorder(AddObject("world", 0), "world");
    // At pause level 1 an object of level 1 still updates and one of level 0 does not.
    engine.pauseLevel = 1;
    log.clear();
    objects.Update();
    EXPECT_THAT(log, ElementsAre("menu.Update"));
    log.clear();
    objects.Draw();  // drawing has no pause filter
    EXPECT_THAT(log, ElementsAre("menu.Draw", "world.Draw"));
}

TEST_F(ObjectManagerTest, PurgeDestroysOnlyFlaggedObjectsAndKeepsOrder) {
    Orvane::Object* a = AddObject("a");
    Orvane::Object* b = AddObject("b");
    Orvane::Object* c = AddObject("c");
    AddRecorder(b, "b");
    // Set directly, without DeleteObject, because Purge goes by the flag alone.
    b->markedForDeletion = true;
    log.clear();
    objects.Purge();
    EXPECT_THAT(log, ElementsAre("b.Shutdown"));
    ASSERT_EQ(objects.live.size(), 2u);
    EXPECT_EQ(objects.live[0].get(), a);
    EXPECT_EQ(objects.live[1].get(), c);
}

TEST_F(ObjectManagerTest, ObjectDeletedDuringShutdownGoesInTheSamePurge) {
    Orvane::Object* first = AddObject("first");
    Orvane::Object* second = AddObject("second");
    AddRecorder(second, "second");
    Recorder* killer = AddRecorder(first, "first");
    // The second object is unflagged when the purge begins and is marked from inside the first
    // one's shutdown, so one pass over flags gathered beforehand would miss it.
    killer->onShutdown = [&](Recorder&) {
        // Look-ups and deletions take the list mutex: they must work during a purge.
        objects.DeleteObject(objects.FindByName("second"));
    };
    first->markedForDeletion = true;
    objects.Purge();
    EXPECT_TRUE(objects.live.empty());
    EXPECT_THAT(log, ::testing::Contains("second.Shutdown"));
}

TEST_F(ObjectManagerTest, MarkExpiredRespectsPermanentAndPersist) {
    struct Case {
        int generation, persist;
        bool permanent;
        int expiredAt;
        bool flagged;
    };
    // An object expires once expiredAt reaches generation plus persist: with 5 and 2, 6 keeps it
    // and 7 flags it. An expiredAt of -1 flags whatever is not permanent.
    const Case cases[] = {
        {5, 2, false, 7, true},  {5, 2, false, 6, false},  {5, 2, false, 8, true},
        {5, -1, false, 4, true}, {5, -1, false, 3, false}, {5, 0, true, 100, false},
        {5, 0, false, -1, true}, {5, 0, true, -1, false},
    };
    for (const Case& c : cases) {
        Orvane::Object* object = AddObject("o");
        object->roomGeneration = c.generation;
        object->persist = c.persist;
        object->permanent = c.permanent;
        objects.MarkExpired(c.expiredAt);
        EXPECT_EQ(object->markedForDeletion, c.flagged)
            << "generation " << c.generation << " persist " << c.persist << " at " << c.expiredAt;
        // Empties the list so that each case marks a single object.
        objects.DestroyAll();
    }
}

TEST_F(ObjectManagerTest, MarkPermanentAfterMarkExpiredFlagsTheRest) {
    Orvane::Object* permanent = AddObject("p");
    permanent->permanent = true;
    Orvane::Object* plain = AddObject("q");
    objects.MarkExpired(-1);
    EXPECT_FALSE(permanent->markedForDeletion);
    EXPECT_TRUE(plain->markedForDeletion);
    objects.MarkPermanent();
    EXPECT_TRUE(permanent->markedForDeletion);
}

TEST_F(ObjectManagerTest, DeleteObjectPostsObjectRemovedToItself) {
    Orvane::Object* object = AddObject("doomed");
    Recorder* recorder = AddRecorder(object, "r");
    objects.DeleteObject(object);
    EXPECT_TRUE(object->markedForDeletion);
    // No Purge has run yet, so the flagged object is still there to receive its own removal
    // message.
    messages.Dispatch();
    ASSERT_EQ(recorder->received.size(), 1u);
    EXPECT_EQ(recorder->received[0].type, Orvane::MessageType::ObjectRemoved);
    EXPECT_EQ(recorder->received[0].sender, object);
    EXPECT_EQ(recorder->received[0].senderComponent, nullptr);
}

TEST_F(ObjectManagerTest, DeleteObjectOfAnObjectNotLiveDoesNothing) {
    // Never added to the list, so neither its flag nor the message queue may change.
    Orvane::Object stranger;
    stranger.id = 42;
    objects.DeleteObject(&stranger);
    EXPECT_FALSE(stranger.markedForDeletion);
    EXPECT_EQ(messages.QueuedCount(), 0u);
}

TEST_F(ObjectManagerTest, ListMutexIsFreeBetweenOperations) {
    AddObject("a");
    objects.FindByName("a");
    objects.Purge();
    std::unique_lock<std::mutex> lock(objects.ListMutex(), std::try_to_lock);
    EXPECT_TRUE(lock.owns_lock());
}

TEST_F(ObjectManagerTest, DrawOutlinesTheRoomOnlyWhileTheEditorIsOpen) {
    // Never passed to Draw: constructing the fake is enough for it to receive the lines.
    OrvaneTest::FakeRenderer graphics;
    SetRoom(100, 50, 800, 400);
    objects.Draw();
    EXPECT_TRUE(graphics.lines.empty());
    engine.editorOpen = true;
    objects.Draw();
    ASSERT_EQ(graphics.lines.size(), 4u);
    EXPECT_EQ(graphics.lines[0].x1, 100);
    EXPECT_EQ(graphics.lines[0].y1, 50);
    EXPECT_EQ(graphics.lines[0].red, 1);
}
