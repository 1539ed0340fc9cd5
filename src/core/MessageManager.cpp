/*
 * Queues messages and delivers them later, either to one target object or to the components
 * subscribed to their type. Posting stores object ids and not pointers; Dispatch swaps the queue
 * out as a batch, looks the ids up again and delivers targeted messages before broadcasts. What
 * handlers post lands in the emptied queue and forms the next batch, until none is left.
 * Subscriptions are never erased while a batch is being delivered, except by Clear: destroyed ones
 * are nulled and unsubscribed ones noted, and ApplyRemovals compacts the list between batches. A
 * Clear during delivery is noticed through clearCount_.
 */
#include "core/MessageManager.h"

#include <algorithm>

#include "core/Component.h"
#include "core/EngineState.h"
#include "core/Object.h"
#include "core/ObjectManager.h"

namespace Orvane {

MessageManager* gMessageManager = nullptr;

namespace {

// Indexed by the enum's value, so the order must match MessageType exactly, from ContactBegin at 0
// to CheckpointTime at 26. A new type needs its name here and a higher kMessageTypeCount.
const char* const kTypeNames[kMessageTypeCount] = {
    "ContactBegin",
    "ContactStay",
    "ContactEnd",
    "CapturedBy",
    "CaptureMade",
    "Released",
    "GlimmetAttached",
    "GlimmetLaunched",
    "Trigger",
    "Activate",
    "Deactivate",
    "WindChanged",
    "TransformChanged",
    "ObjectRemoved",
    "Respawn",
    "RoomAdvance",
    "CompanionArrived",
    "PathFinished",
    "Show",
    "ButtonSelected",
    "ButtonDeselected",
    "LeftRoomBounds",
    "EnteredRoomBounds",
    "CheckpointReached",
    "OpenMainMenu",
    "StartAtRoom",
    "CheckpointTime",
};

}  // namespace

const char* MessageTypeName(MessageType type) {
    int index = static_cast<int>(type);
    return index >= 0 && index < kMessageTypeCount ? kTypeNames[index] : "";
}

MessageManager::~MessageManager() {
    if (gMessageManager == this) gMessageManager = nullptr;
}

// Indexing is put off until a component is destroyed and then resumes where it stopped: with 5
// messages indexed and 2 posted since, only positions 5 and 6 are added. This relies on the list
// growing only at its end between resets.
void MessageManager::SenderIndex::Forget(std::vector<Message>& messages, Component* sender) {
    for (; indexed_ < messages.size(); ++indexed_) {
        if (Component* from = messages[indexed_].senderComponent)
            positions_[from].push_back(indexed_);
    }
    auto found = positions_.find(sender);
    if (found == positions_.end()) return;
    for (size_t position : found->second)
        messages[position].senderComponent = nullptr;
    // A later component at the same address indexes its own messages afresh.
    positions_.erase(found);
}

// Has to accompany every emptying or swapping of the list, or old positions would point at other
// messages.
void MessageManager::SenderIndex::Reset() {
    positions_.clear();
    indexed_ = 0;
}

// Serials rise with each append, which keeps the list sorted for FindSubscription. Duplicates are
// not filtered: subscribing twice to a type delivers each of its messages twice.
void MessageManager::Subscribe(Component* component, MessageType type) {
    if (!component) return;
    subscriptions_.push_back({component, type, nextSerial_});
    bySubscriber_[component].push_back(nextSerial_);
    ++nextSerial_;
}

void MessageManager::UnsubscribeAll(Component* component) {
    auto found = bySubscriber_.find(component);
    if (found == bySubscriber_.end()) return;
    // Only the serials existing now are noted, so a subscription made after this call survives.
    // Until the removals are applied the component still receives messages, and its bySubscriber_
    // entry stays so that ComponentDestroyed can find them.
    removals_.insert(removals_.end(), found->second.begin(), found->second.end());
}

void MessageManager::ComponentDestroyed(Component* component) {
    if (!component) return;
    auto found = bySubscriber_.find(component);
    if (found != bySubscriber_.end()) {
        for (uint64_t serial : found->second) {
            if (Subscription* subscription = FindSubscription(serial)) {
                // Nulled and not erased, because DeliverBroadcasts may be walking the list by
                // index at this moment.
                subscription->component = nullptr;
                ++destroyedSubscriptions_;
            }
        }
        bySubscriber_.erase(found);
    }
    // Messages the component posted are still delivered, but without a sender component. Both
    // lists are treated, as it may have posted to the waiting queue and to the running batch.
    queueSenders_.Forget(queue_, component);
    if (batch_) batchSenders_.Forget(*batch_, component);
}

Subscription* MessageManager::FindSubscription(uint64_t serial) {
    auto found =
        std::lower_bound(subscriptions_.begin(), subscriptions_.end(), serial,
                         [](const Subscription& s, uint64_t wanted) { return s.serial < wanted; });
    return found != subscriptions_.end() && found->serial == serial ? &*found : nullptr;
}

void MessageManager::Post(Component* component, MessageType type, const std::string& text,
                          Object* target) {
    Object* owner = component ? component->owner : nullptr;
    // A post from below the current pause level is dropped, not kept for later: an owner at level
    // 1 posts nothing while the level is 2. A component without an owner counts as level 0.
    if ((owner ? owner->pauseLevel : 0) < CurrentPauseLevel()) return;
    Enqueue(owner, component, type, text, target);
}

void MessageManager::PostFromObject(Object* object, MessageType type, const std::string& text,
                                    Object* target) {
    if ((object ? object->pauseLevel : 0) < CurrentPauseLevel()) return;
    Enqueue(object, nullptr, type, text, target);
}

void MessageManager::PostToName(Component* component, MessageType type, const std::string& text,
                                const std::string& targetName) {
    // The name is looked up now and not at delivery; an object that takes the name later does not
    // get the message.
    Object* target = gObjectManager ? gObjectManager->FindByName(targetName) : nullptr;
    Post(component, type, text, target);
}

void MessageManager::Enqueue(Object* sender, Component* senderComponent, MessageType type,
                             const std::string& text, Object* target) {
    // Storing id 0 would also turn the message into a broadcast, since that is how IsBroadcast
    // tells them apart.
    if (target && target->id == 0) return;  // not a live object: nothing could deliver it
    Message message;
    message.type = type;
    message.senderId = sender ? sender->id : 0;
    message.targetId = target ? target->id : 0;
    message.senderComponent = senderComponent;
    message.text = text;
    queue_.push_back(std::move(message));
}

// One pass over the subscriptions, keeping their order: the removed ones and those of
// destroyed components go.
void MessageManager::ApplyRemovals() {
    if (removals_.empty() && destroyedSubscriptions_ == 0) return;
    // Serials arrive grouped by component, for example 1, 5, 3, while binary_search needs them
    // ascending. A serial noted twice does no harm.
    std::sort(removals_.begin(), removals_.end());
    auto kept = subscriptions_.begin();
    for (Subscription& subscription : subscriptions_) {
        if (!subscription.component) continue;
        if (std::binary_search(removals_.begin(), removals_.end(), subscription.serial)) {
            ForgetSerial(subscription.component, subscription.serial);
            continue;
        }
        *kept++ = subscription;
    }
    subscriptions_.erase(kept, subscriptions_.end());
    removals_.clear();
    destroyedSubscriptions_ = 0;
}

// Drops the map entry along with its last serial, so that components without subscriptions leave
// no key behind.
void MessageManager::ForgetSerial(Component* component, uint64_t serial) {
    auto found = bySubscriber_.find(component);
    if (found == bySubscriber_.end()) return;
    std::vector<uint64_t>& serials = found->second;
    auto at = std::find(serials.begin(), serials.end(), serial);
    if (at != serials.end()) serials.erase(at);
    if (serials.empty()) bySubscriber_.erase(found);
}

// Looks the sender and target up again; false when either has gone.
bool MessageManager::Resolve(Message& message) const {
    message.sender = nullptr;
    message.target = nullptr;
    if (message.senderId != 0 || message.targetId != 0) {
        if (!gObjectManager) return false;
    }
    if (message.senderId != 0) {
        message.sender = gObjectManager->FindById(message.senderId);
        if (!message.sender) return false;
    }
    if (message.targetId != 0) {
        message.target = gObjectManager->FindById(message.targetId);
        if (!message.target) return false;
    }
    return true;
}

void MessageManager::DeliverTargeted(std::vector<Message>& batch, uint64_t clears) {
    for (Message& message : batch) {
        // Tested before each message, because the handler just called may have cleared everything.
        if (clearCount_ != clears) return;
        if (message.IsBroadcast() || !Resolve(message)) continue;
        // The pause level is compared again here, as it may have changed since the post; a message
        // to a target below it is lost.
        if (message.target->pauseLevel >= CurrentPauseLevel())
            message.target->HandleMessage(message);
    }
}

void MessageManager::DeliverBroadcasts(std::vector<Message>& batch, size_t subscriptionCount,
                                       uint64_t clears) {
    // Goes by subscriber first, so one listener gets all its matching messages of the batch before
    // the next listener gets any. It uses an index and no reference because a handler that
    // subscribes may reallocate the list.
    for (size_t i = 0; clearCount_ == clears && i < subscriptionCount && i < subscriptions_.size();
         ++i) {
        MessageType type = subscriptions_[i].type;
        for (Message& message : batch) {
            if (clearCount_ != clears) return;
            if (!message.IsBroadcast() || message.type != type) continue;
            // Read again for every message: a handler may have destroyed it.
            Component* listener = subscriptions_[i].component;
            if (!listener) break;
            int level = listener->owner ? listener->owner->pauseLevel : 0;
            if (level < CurrentPauseLevel() || !Resolve(message)) continue;
            listener->HandleMessage(message);
        }
    }
}

void MessageManager::Dispatch() {
    if (batch_) return;  // a handler asked for a dispatch: the running one delivers everything
    ApplyRemovals();
    while (!queue_.empty()) {
        std::vector<Message> batch;
        batch.swap(queue_);
        // The sender index must travel with its messages, so that a component destroyed during
        // delivery is found at the right positions in the batch.
        std::swap(batchSenders_, queueSenders_);
        queueSenders_.Reset();
        batch_ = &batch;
        // Taken before any handler runs: subscriptions made during this batch first receive
        // messages from the next one.
        size_t subscriptionCount = subscriptions_.size();
        // A Clear by a handler (a room jump) drops the rest of the batch as well: its senders
        // and targets are gone, and new objects may already carry their ids.
        uint64_t clears = clearCount_;
        DeliverTargeted(batch, clears);
        DeliverBroadcasts(batch, subscriptionCount, clears);
        batch_ = nullptr;
        batchSenders_.Reset();
        ApplyRemovals();
    }
}

// The running batch and its sender index are left to Dispatch, which still uses them; the raised
// count tells it to stop. nextSerial_ carries on, so serials are not reused.
void MessageManager::Clear() {
    queue_.clear();
    queueSenders_.Reset();
    subscriptions_.clear();
    bySubscriber_.clear();
    destroyedSubscriptions_ = 0;
    removals_.clear();
    ++clearCount_;
}

void MessageManager::Shutdown() {
    Clear();
    if (gMessageManager == this) gMessageManager = nullptr;
}

// Subscriptions waiting in removals_ still count until they are applied; with 5 entries, 2 of them
// destroyed, the result is 3.
size_t MessageManager::SubscriptionCount() const {
    return subscriptions_.size() - destroyedSubscriptions_;
}

}  // namespace Orvane
