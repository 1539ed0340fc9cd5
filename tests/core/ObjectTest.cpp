/*
 * Checks how an object treats its components: attaching sets the owner and calls Reset, look-up
 * goes by exact name, calls run first to last and teardown last to first. Recorders write their
 * calls to a shared log, from which the order is read. The last test adds the message queue, where
 * deletion only flags the object and posts a further message.
 */
#include "EngineTestSupport.h"

using OrvaneTest::EngineCoreTest;
using OrvaneTest::Recorder;
using ::testing::ElementsAre;

using ObjectTest = EngineCoreTest;

TEST_F(ObjectTest, AddComponentSetsOwnerAndResetsOnce) {
    Orvane::Object object;
    Recorder* a = AddRecorder(&object, "a", "A");
    EXPECT_EQ(a->owner, &object);
    EXPECT_THAT(log, ElementsAre("a.Reset"));
}

TEST_F(ObjectTest, GetComponentMatchesTheWholeNameExactly) {
    Orvane::Object object;
    // The first string prefixes the log entries; the second is the name GetComponent looks for.
    Recorder* spacial = AddRecorder(&object, "s", "Spacial");
    AddRecorder(&object, "v", "Visual");
    EXPECT_EQ(object.GetComponent("Spacial"), spacial);
    EXPECT_EQ(object.GetComponentAs<Recorder>("Spacial"), spacial);
    for (const char* miss : {"spacial", "SPACIAL", "Spacia", "Spacial ", ""}) {
        EXPECT_EQ(object.GetComponent(miss), nullptr) << miss;
    }
}

TEST_F(ObjectTest, CallsRunInListOrder) {
    Orvane::Object object;
    AddRecorder(&object, "a", "A");
    AddRecorder(&object, "b", "B");
    log.clear();
    object.Start();
    object.Update();
    object.Draw();
    EXPECT_THAT(log, ElementsAre("a.Start", "b.Start", "a.Update", "b.Update", "a.Draw", "b.Draw"));
}

TEST_F(ObjectTest, DestroyComponentsShutsDownInReverseAndEmptiesTheList) {
    Orvane::Object object;
    AddRecorder(&object, "a", "A");
    AddRecorder(&object, "b", "B");
    AddRecorder(&object, "c", "C");
    log.clear();
    object.DestroyComponents();
    EXPECT_THAT(log, ElementsAre("c.Shutdown", "b.Shutdown", "a.Shutdown"));
    EXPECT_TRUE(object.components.empty());
}

TEST_F(ObjectTest, ShutdownStillFindsEarlierSiblings) {
    Orvane::Object object;
    Recorder* spacial = AddRecorder(&object, "s", "Spacial");
    Recorder* visual = AddRecorder(&object, "v", "Visual");
    Orvane::Component* seen = nullptr;
    // This rests on the reverse order: Visual was added later, so it shuts down while Spacial is
    // still in the list.
    visual->onShutdown = [&](Recorder& self) { seen = self.owner->GetComponent("Spacial"); };
    object.DestroyComponents();
    EXPECT_EQ(seen, spacial);
}

TEST_F(ObjectTest, DeletingDuringAMessageStillReachesLaterComponents) {
    Orvane::Object* object = AddObject("target");
    Recorder* first = AddRecorder(object, "a", "A");
    Recorder* second = AddRecorder(object, "b", "B");
    first->onMessage = [&](Recorder& self, const Orvane::Message& message) {
        // The type check matters because ObjectRemoved comes back to this same handler.
        if (message.type == Orvane::MessageType::Trigger) objects.DeleteObject(self.owner);
    };
    messages.Post(first, Orvane::MessageType::Trigger, "go", object);
    messages.Dispatch();
    EXPECT_TRUE(object->markedForDeletion);
    // One Dispatch delivers both messages, including the ObjectRemoved posted while it was
    // running.
    ASSERT_EQ(second->received.size(), 2u);
    EXPECT_EQ(second->received[0].text, "go");
    EXPECT_EQ(second->received[1].type, Orvane::MessageType::ObjectRemoved);
}
