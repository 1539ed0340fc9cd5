/*
 * Checks how the message manager queues posts and hands them out: in what order, to whom, and what
 * becomes of messages when subscribers or senders disappear. Posts and subscriptions are made
 * first and Dispatch delivers them, batch after batch, until the queue is empty. Recorder
 * components write each delivery to the shared log as label, type number and text, and also keep
 * the message in received. Tests clear the log after their setup when they compare it whole.
 */
#include "EngineTestSupport.h"

using Orvane::MessageType;
using OrvaneTest::EngineCoreTest;
using OrvaneTest::Recorder;
using ::testing::ElementsAre;

using MessageManagerTest = EngineCoreTest;

// Values run from 0 to 26, so 27 is the first one outside the table and gives an empty string
// instead of a read past its end.
TEST_F(MessageManagerTest, TypeNamesFollowTheTable) {
    EXPECT_EQ(Orvane::kMessageTypeCount, 27);
    EXPECT_STREQ(Orvane::MessageTypeName(MessageType::ContactBegin), "ContactBegin");
    EXPECT_STREQ(Orvane::MessageTypeName(MessageType::TransformChanged), "TransformChanged");
    EXPECT_STREQ(Orvane::MessageTypeName(MessageType::LeftRoomBounds), "LeftRoomBounds");
    EXPECT_STREQ(Orvane::MessageTypeName(MessageType::CheckpointTime), "CheckpointTime");
    EXPECT_EQ(static_cast<int>(MessageType::CheckpointTime), 26);
    EXPECT_STREQ(Orvane::MessageTypeName(static_cast<MessageType>(27)), "");
}

// Within a batch the outer loop runs over subscriptions and the inner one over messages: A gets m1
// and m2 before B gets anything. The 14 in the log is the number of Respawn. The poster has not
// subscribed, so it hears nothing of its own posts.
TEST_F(MessageManagerTest, BroadcastsGoSubscriberBySubscriber) {
    Recorder* a = AddRecorder(AddObject("a"), "A");
    Recorder* b = AddRecorder(AddObject("b"), "B");
    Recorder* poster = AddRecorder(AddObject("poster"), "P");
    messages.Subscribe(a, MessageType::Respawn);
    messages.Subscribe(b, MessageType::Respawn);
    log.clear();
    messages.Post(poster, MessageType::Respawn, "m1");
    messages.Post(poster, MessageType::Respawn, "m2");
    messages.Dispatch();
    EXPECT_THAT(
        log, ElementsAre("A.Message14:m1", "A.Message14:m2", "B.Message14:m1", "B.Message14:m2"));
    EXPECT_EQ(a->received[0].sender, poster->owner);
    EXPECT_EQ(a->received[0].senderComponent, poster);
    EXPECT_EQ(a->received[0].target, nullptr);
}

// The aimed message is posted last yet delivered first. It goes to every component of the target,
// so T2 gets it without a subscription, and T1 gets it just once although it has one. The
// broadcast then follows the order of subscription, and reaches the listener even though the
// listener posted it.
TEST_F(MessageManagerTest, TargetedBeforeBroadcastAndOnlyToTheTarget) {
    Orvane::Object* target = AddObject("target");
    Recorder* t1 = AddRecorder(target, "T1");
    AddRecorder(target, "T2");
    Recorder* listener = AddRecorder(AddObject("listener"), "L");
    messages.Subscribe(listener, MessageType::Trigger);
    messages.Subscribe(t1, MessageType::Trigger);
    log.clear();
    messages.Post(listener, MessageType::Trigger, "wide");
    messages.Post(listener, MessageType::Trigger, "aimed", target);
    messages.Dispatch();
    EXPECT_THAT(log, ElementsAre("T1.Message8:aimed", "T2.Message8:aimed", "L.Message8:wide",
                                 "T1.Message8:wide"));
}

TEST_F(MessageManagerTest, MessagesPostedDuringDeliveryArriveInTheSameDispatch) {
    Recorder* a = AddRecorder(AddObject("a"), "A");
    Recorder* b = AddRecorder(AddObject("b"), "B");
    messages.Subscribe(a, MessageType::Activate);
    messages.Subscribe(b, MessageType::Deactivate);
    // The handler posts while its own batch is being delivered. That message goes into a following
    // batch, which the same Dispatch still handles, so a chain of replies is finished before
    // Dispatch returns.
    a->onMessage = [&](Recorder& self, const Orvane::Message&) {
        messages.Post(&self, MessageType::Deactivate, "chained");
    };
    log.clear();
    messages.PostFromObject(a->owner, MessageType::Activate, "");
    messages.Dispatch();
    EXPECT_THAT(log, ElementsAre("A.Message9", "B.Message10:chained"));
    EXPECT_EQ(messages.QueuedCount(), 0u);
}

// "first" and "second" are in one batch, and late subscribes while "first" is being delivered. It
// gets neither of them, so the set of subscribers doesn't change under a running batch; "third" is
// the first message it sees.
TEST_F(MessageManagerTest, SubscriptionsMadeDuringABatchWaitForTheNextBatch) {
    Recorder* a = AddRecorder(AddObject("a"), "A");
    Recorder* late = AddRecorder(AddObject("late"), "Late");
    messages.Subscribe(a, MessageType::Show);
    a->onMessage = [&](Recorder&, const Orvane::Message& m) {
        if (m.text == "first") messages.Subscribe(late, MessageType::Show);
    };
    messages.PostFromObject(a->owner, MessageType::Show, "first");
    messages.PostFromObject(a->owner, MessageType::Show, "second");
    messages.Dispatch();
    EXPECT_TRUE(late->received.empty());
    messages.PostFromObject(a->owner, MessageType::Show, "third");
    messages.Dispatch();
    ASSERT_EQ(late->received.size(), 1u);
    EXPECT_EQ(late->received[0].text, "third");
}

// Removal waits just as a subscription does. Code that unsubscribes in a handler must still expect
// the rest of the batch, here "2" after "1". ComponentDestroyed is the call that works at once.
TEST_F(MessageManagerTest, UnsubscribingDuringDeliveryTakesEffectAfterTheBatch) {
    Recorder* a = AddRecorder(AddObject("a"), "A");
    messages.Subscribe(a, MessageType::Respawn);
    a->onMessage = [&](Recorder& self, const Orvane::Message&) { messages.UnsubscribeAll(&self); };
    messages.PostFromObject(a->owner, MessageType::Respawn, "1");
    messages.PostFromObject(a->owner, MessageType::Respawn, "2");
    messages.Dispatch();
    EXPECT_EQ(a->received.size(), 2u);  // both in the batch it unsubscribed in
    messages.PostFromObject(a->owner, MessageType::Respawn, "3");
    messages.Dispatch();
    EXPECT_EQ(a->received.size(), 2u);
    EXPECT_EQ(messages.SubscriptionCount(), 0u);
}

// Subscriptions are not merged: each one delivers on its own, so a component that subscribes again
// without unsubscribing handles every message twice.
TEST_F(MessageManagerTest, SubscribingTwiceDeliversTwice) {
    Recorder* a = AddRecorder(AddObject("a"), "A");
    messages.Subscribe(a, MessageType::Respawn);
    messages.Subscribe(a, MessageType::Respawn);
    messages.PostFromObject(a->owner, MessageType::Respawn, "");
    messages.Dispatch();
    EXPECT_EQ(a->received.size(), 2u);
}

// With the engine at pause level 1, an object of level 0 is paused. Its posts are dropped before
// they reach the queue, and messages from others don't reach it, whether by subscription or aimed
// at it. Dropped messages are not kept for later.
TEST_F(MessageManagerTest, PauseLevelFiltersPostsAndDelivery) {
    Recorder* world = AddRecorder(AddObject("world", 0), "World");
    Recorder* menu = AddRecorder(AddObject("menu", 1), "Menu");
    messages.Subscribe(world, MessageType::Respawn);
    messages.Subscribe(menu, MessageType::Respawn);
    engine.pauseLevel = 1;
    messages.Post(world, MessageType::Respawn, "from world");
    EXPECT_EQ(messages.QueuedCount(), 0u);
    messages.Post(menu, MessageType::Respawn, "from menu");
    messages.Post(menu, MessageType::Trigger, "aimed", world->owner);
    messages.Dispatch();
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("World.Message14:from menu")));
    EXPECT_THAT(log, ::testing::Contains("Menu.Message14:from menu"));
    EXPECT_TRUE(world->received.empty());  // the targeted one too
}

// One message has lost its sender's object and the other its target; both are dropped at delivery.
// The listener is alive and subscribed, so only the dead sender can be what keeps the first
// message from it.
TEST_F(MessageManagerTest, MessagesOfDestroyedObjectsAreDropped) {
    Orvane::Object* sender = AddObject("sender");
    Recorder* senderComponent = AddRecorder(sender, "S");
    Orvane::Object* target = AddObject("target");
    AddRecorder(target, "T");
    Recorder* listener = AddRecorder(AddObject("listener"), "L");
    messages.Subscribe(listener, MessageType::Respawn);
    messages.Post(senderComponent, MessageType::Respawn, "from the dead");
    messages.PostFromObject(listener->owner, MessageType::Trigger, "to the dead", target);
    sender->markedForDeletion = true;
    target->markedForDeletion = true;
    objects.Purge();
    log.clear();
    messages.Dispatch();
    // The streamed part runs only when the check fails, so front() is never called on an empty
    // log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(MessageManagerTest, RemovalsQueuedTwiceDoNotTakeALaterSubscriptionAtTheSameAddress) {
    // A component that unsubscribes in its own Shutdown is unsubscribed again by its object;
    // a component made later at the same address (here: the same pointer subscribing again)
    // must keep its new subscription.
    Orvane::Object* poster = AddObject("poster");
    Recorder* a = AddRecorder(AddObject("a"), "A");
    messages.Subscribe(a, MessageType::Respawn);
    messages.UnsubscribeAll(a);
    messages.UnsubscribeAll(a);
    // The queue now holds add, remove, remove, add. Each removal may touch only what was
    // subscribed before it; if the second one were applied to the list as it stands at the end, it
    // would take this new subscription too.
    messages.Subscribe(a, MessageType::Respawn);
    messages.PostFromObject(poster, MessageType::Respawn, "");
    messages.Dispatch();
    messages.PostFromObject(poster, MessageType::Respawn, "");
    messages.Dispatch();
    EXPECT_EQ(a->received.size(), 2u);  // the new subscription, once per dispatch
    EXPECT_EQ(messages.SubscriptionCount(), 1u);
}

// The removal is requested during Purge but not yet carried out when the object is gone, so
// Dispatch starts with a subscription whose component no longer exists and has to pass over it.
TEST_F(MessageManagerTest, DestroyedComponentGetsNothingFromTheQueue) {
    Orvane::Object* poster = AddObject("poster");
    Orvane::Object* doomed = AddObject("doomed");
    Recorder* a = AddRecorder(doomed, "A");
    Recorder* b = AddRecorder(AddObject("b"), "B");
    a->onShutdown = [&](Recorder& self) { messages.UnsubscribeAll(&self); };
    messages.Subscribe(a, MessageType::Respawn);
    messages.Subscribe(b, MessageType::Respawn);
    messages.PostFromObject(poster, MessageType::Respawn, "");
    // Aimed at b, which is alive; it is dropped because its sender's object is destroyed before
    // delivery.
    messages.Post(a, MessageType::Trigger, "", b->owner);
    doomed->markedForDeletion = true;
    objects.Purge();  // the removals are still queued: nothing may reach the freed component
    log.clear();
    messages.Dispatch();
    EXPECT_THAT(log, ElementsAre("B.Message14"));  // the message from the destroyed object is gone
    EXPECT_EQ(messages.SubscriptionCount(), 1u);
}

// ComponentDestroyed acts at once, on a message already queued. The Recorder itself stays alive
// here, so the test can still look into received.
TEST_F(MessageManagerTest, DestroyedSubscriberIsSkippedWithinTheDispatch) {
    Orvane::Object* poster = AddObject("poster");
    Recorder* a = AddRecorder(AddObject("a"), "A");
    messages.Subscribe(a, MessageType::Respawn);
    messages.PostFromObject(poster, MessageType::Respawn, "");
    messages.ComponentDestroyed(a);
    messages.Dispatch();
    EXPECT_TRUE(a->received.empty());
}

// The subscriptions start as A14, B8, C14, D8, E14, A8. Taking out C and D leaves A14, B8, E14,
// A8, and the late one is added at the end, which makes five. Filling a gap with the last entry
// would change the delivery order, and the expected log would show it.
TEST_F(MessageManagerTest, RemovalsAndDestructionsKeepTheOrderOfTheRest) {
    Orvane::Object* poster = AddObject("poster");
    std::vector<Recorder*> r;
    for (const char* label : {"A", "B", "C", "D", "E"})
        r.push_back(AddRecorder(AddObject(label), label));
    // A on both types, then B, C, D, E alternating, A once more at the end.
    messages.Subscribe(r[0], MessageType::Respawn);
    messages.Subscribe(r[1], MessageType::Trigger);
    messages.Subscribe(r[2], MessageType::Respawn);
    messages.Subscribe(r[3], MessageType::Trigger);
    messages.Subscribe(r[4], MessageType::Respawn);
    messages.Subscribe(r[0], MessageType::Trigger);
    messages.UnsubscribeAll(r[2]);
    messages.ComponentDestroyed(r[3]);
    // Nothing has been posted by this test yet; this call lets the pending changes settle before
    // the late subscriber joins.
    messages.Dispatch();
    Recorder* late = AddRecorder(AddObject("late"), "L");
    messages.Subscribe(late, MessageType::Respawn);
    log.clear();
    messages.PostFromObject(poster, MessageType::Trigger, "t");
    messages.PostFromObject(poster, MessageType::Respawn, "r");
    messages.Dispatch();
    // Order comes from the subscriptions, not from the posts: "t" was posted first, yet A's
    // Respawn entry leads, and A's Trigger entry keeps its later place.
    EXPECT_THAT(log, ElementsAre("A.Message14:r", "B.Message8:t", "E.Message14:r", "A.Message8:t",
                                 "L.Message14:r"));
    EXPECT_EQ(messages.SubscriptionCount(), 5u);
}

// A destroyed component's messages, in the batch being delivered and in the queue, lose their
// sender component; a component later made at its address posts under its own name.
TEST_F(MessageManagerTest, ADestroyedSenderIsForgottenInTheBatchAndTheQueue) {
    Recorder* doomed = AddRecorder(AddObject("doomed"), "D");
    Recorder* listener = AddRecorder(AddObject("listener"), "L");
    messages.Subscribe(listener, MessageType::Respawn);
    messages.Subscribe(listener, MessageType::Trigger);
    // When "first" arrives, "second" is waiting in the same batch and "queued" goes to the queue.
    // ComponentDestroyed clears the sender in both, but the messages are still delivered, unlike
    // those of a destroyed object. "reborn" is posted afterwards from the same address and keeps
    // its sender, so the clearing must happen at the call and not by comparing addresses at
    // delivery.
    listener->onMessage = [&](Recorder&, const Orvane::Message& m) {
        if (m.text != "first") return;
        messages.Post(doomed, MessageType::Trigger, "queued");
        messages.ComponentDestroyed(doomed);
        messages.Post(doomed, MessageType::Trigger, "reborn");  // the same address, made again
    };
    messages.Post(doomed, MessageType::Respawn, "first");
    messages.Post(doomed, MessageType::Respawn, "second");
    messages.Dispatch();
    std::vector<std::pair<std::string, Orvane::Component*>> seen;
    for (const Orvane::Message& m : listener->received)
        seen.emplace_back(m.text, m.senderComponent);
    EXPECT_THAT(seen,
                ElementsAre(std::make_pair("first", doomed), std::make_pair("second", nullptr),
                            std::make_pair("queued", nullptr), std::make_pair("reborn", doomed)));
}

// "nobody" names no object, so the message goes to all subscribers of its type instead of being
// lost. "named" is found, so its message reaches only that object, and the subscribed listener
// doesn't get it.
TEST_F(MessageManagerTest, PostToANameThatIsNotLiveBecomesABroadcast) {
    Recorder* listener = AddRecorder(AddObject("listener"), "L");
    Recorder* named = AddRecorder(AddObject("named"), "N");
    messages.Subscribe(listener, MessageType::Trigger);
    messages.PostToName(named, MessageType::Trigger, "lost", "nobody");
    messages.PostToName(listener, MessageType::Trigger, "found", "named");
    messages.Dispatch();
    EXPECT_THAT(log, ::testing::Contains("L.Message8:lost"));
    EXPECT_THAT(log, ::testing::Contains("N.Message8:found"));
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("L.Message8:found")));
}

// Clear drops the subscription as well as the message, so whoever is to go on listening has to
// subscribe again afterwards.
TEST_F(MessageManagerTest, ClearDropsEverything) {
    Recorder* a = AddRecorder(AddObject("a"), "A");
    messages.Subscribe(a, MessageType::Respawn);
    messages.PostFromObject(a->owner, MessageType::Respawn, "");
    messages.Clear();
    messages.Dispatch();
    EXPECT_TRUE(a->received.empty());
    EXPECT_EQ(messages.SubscriptionCount(), 0u);
}

TEST_F(MessageManagerTest, ClearDuringDeliveryDropsTheRestOfTheBatch) {
    // A room jump made by a handler clears everything; the new room's components subscribe
    // at once and must not be handed the old room's messages.
    Orvane::Object* door = AddObject("door");
    Recorder* jumper = AddRecorder(door, "J");
    Recorder* old = AddRecorder(AddObject("old"), "O");
    Recorder* newcomer = AddRecorder(AddObject("newcomer"), "N");
    messages.Subscribe(old, MessageType::Respawn);
    // Clearing here empties the list of subscriptions and the batch while Dispatch is still
    // working through them, and the new subscription follows at once.
    jumper->onMessage = [&](Recorder&, const Orvane::Message&) {
        messages.Clear();
        messages.Subscribe(newcomer, MessageType::Respawn);
    };
    // Posted before the jump but delivered after it, because targeted messages go first. So "old
    // room" is still undelivered when the handler clears everything. A null sender is allowed and
    // doesn't count as a destroyed one.
    messages.PostFromObject(nullptr, MessageType::Respawn, "old room");
    messages.PostFromObject(nullptr, MessageType::Trigger, "jump", door);
    messages.Dispatch();
    EXPECT_TRUE(old->received.empty());
    EXPECT_TRUE(newcomer->received.empty());
    messages.PostFromObject(nullptr, MessageType::Respawn, "new room");
    messages.Dispatch();
    ASSERT_EQ(newcomer->received.size(), 1u);
    EXPECT_EQ(newcomer->received[0].text, "new room");
}

// The global is reset to null, so code that runs after Shutdown can tell that the manager is gone.
TEST_F(MessageManagerTest, ShutdownClearsTheGlobal) {
    messages.Shutdown();
    EXPECT_EQ(Orvane::gMessageManager, nullptr);
}
