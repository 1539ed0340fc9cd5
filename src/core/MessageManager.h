#pragma once
// Numbered messages between components: targeted at one object, or broadcast to subscribers.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane {

class Component;
class Object;

enum class MessageType : int {
    ContactBegin = 0,
    ContactStay = 1,
    ContactEnd = 2,
    CapturedBy = 3,
    CaptureMade = 4,
    Released = 5,
    GlimmetAttached = 6,
    GlimmetLaunched = 7,
    Trigger = 8,
    Activate = 9,
    Deactivate = 10,
    WindChanged = 11,
    TransformChanged = 12,
    ObjectRemoved = 13,
    Respawn = 14,
    RoomAdvance = 15,
    CompanionArrived = 16,
    PathFinished = 17,
    Show = 18,
    ButtonSelected = 19,
    ButtonDeselected = 20,
    LeftRoomBounds = 21,
    EnteredRoomBounds = 22,
    CheckpointReached = 23,
    OpenMainMenu = 24,
    StartAtRoom = 25,
    CheckpointTime = 26,
};
constexpr int kMessageTypeCount = 27;
// "ContactBegin" ...; "" for a number outside the table.
const char* MessageTypeName(MessageType type);

struct Message {
    MessageType type = MessageType::ContactBegin;
    int senderId = 0;  // posting object, 0 for none
    int targetId = 0;  // 0: a broadcast to the subscribers of the type
    // Null when an object posted it, or once that component has been destroyed.
    Component* senderComponent = nullptr;
    std::string text;
    // Looked up again for each delivery; valid only inside HandleMessage.
    Object* sender = nullptr;
    Object* target = nullptr;

    bool IsBroadcast() const { return targetId == 0; }
};

struct Subscription {
    Component* component = nullptr;  // null once the component has been destroyed
    MessageType type = MessageType::ContactBegin;
    uint64_t serial = 0;
};

class MessageManager {
public:
    MessageManager() = default;
    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;
    ~MessageManager();

    void Subscribe(Component* component, MessageType type);
    // Queues the removal of the component's subscriptions for the next dispatch.
    void UnsubscribeAll(Component* component);
    // The component is being destroyed: nothing reaches it from now on, and its queued
    // removals cannot touch a later component at the same address.
    void ComponentDestroyed(Component* component);

    // Queued only when the poster's object is not held by the pause level. A target that is
    // not live (id 0) is skipped; a null target makes a broadcast.
    void Post(Component* component, MessageType type, const std::string& text,
              Object* target = nullptr);
    void PostFromObject(Object* object, MessageType type, const std::string& text,
                        Object* target = nullptr);
    // To the live object of that name; a broadcast when there is none.
    void PostToName(Component* component, MessageType type, const std::string& text,
                    const std::string& targetName);

    // Delivers everything queued, including what is posted during delivery.
    void Dispatch();
    // Frees every queued message and subscription and drops queued removals.
    void Clear();
    // As Clear, and clears gMessageManager when it points here.
    void Shutdown();

    size_t SubscriptionCount() const;  // live subscriptions
    size_t QueuedCount() const { return queue_.size(); }

private:
    void Enqueue(Object* sender, Component* senderComponent, MessageType type,
                 const std::string& text, Object* target);
    void ApplyRemovals();
    Subscription* FindSubscription(uint64_t serial);
    // Drops a removed subscription from its component's serials.
    void ForgetSerial(Component* component, uint64_t serial);
    void DeliverTargeted(std::vector<Message>& batch, uint64_t clears);
    void DeliverBroadcasts(std::vector<Message>& batch, size_t subscriptionCount, uint64_t clears);
    bool Resolve(Message& message) const;

    // Where each sender component's messages stand in a list of messages, indexed as far as
    // a destruction needed it: forgetting a sender touches only its own messages.
    class SenderIndex {
    public:
        void Forget(std::vector<Message>& messages, Component* sender);
        void Reset();

    private:
        std::unordered_map<Component*, std::vector<size_t>> positions_;
        size_t indexed_ = 0;  // messages[0, indexed_) are in positions_
    };

    // In the order made, which is the order of delivery; serials rise along it.
    std::vector<Subscription> subscriptions_;
    // The serials of each component's subscriptions, so that unsubscribing or destroying one
    // component costs only its own subscriptions.
    std::unordered_map<Component*, std::vector<uint64_t>> bySubscriber_;
    size_t destroyedSubscriptions_ = 0;  // entries of subscriptions_ with no component
    std::vector<Message> queue_;
    SenderIndex queueSenders_;
    std::vector<uint64_t> removals_;         // serials of subscriptions to remove
    std::vector<Message>* batch_ = nullptr;  // the batch being delivered
    SenderIndex batchSenders_;
    uint64_t nextSerial_ = 1;
    uint64_t clearCount_ = 0;  // lets a dispatch notice a Clear made by a handler
};

extern MessageManager* gMessageManager;

}  // namespace Orvane
