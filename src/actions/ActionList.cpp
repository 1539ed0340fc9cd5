/*
 * Builds actions from XML through a table of kind words and steps them in list order. Each pass
 * starts with an empty lane mask; an unfinished action adds the lanes it blocks, which holds up
 * only the actions after it. Finished actions are destroyed once the pass is over, while those
 * still present at Shutdown are stopped first.
 */
#include "actions/ActionList.h"

#include <algorithm>
#include <cstdio>

#include "actions/ActionsComponents.h"
#include "actions/CameraActions.h"
#include "actions/MotionActions.h"
#include "actions/ObjectActions.h"
#include "actions/RoomActions.h"
#include "actions/WaitActions.h"
#include "core/XmlProperties.h"

namespace {

// Gives each kind a plain function of one signature, so the table can hold pointers to them.
template <class T>
std::unique_ptr<Action> Make() {
    return std::make_unique<T>();
}

struct ActionKind {
    const char* word;
    std::unique_ptr<Action> (*make)();
};

// The thirty kind words, compared exactly.
const ActionKind kActionKinds[] = {
    {"Tween", Make<Tween>},
    {"Rotate", Make<Rotate>},
    {"Wait", Make<Wait>},
    {"DetectCollision", Make<DetectCollision>},
    {"LoadNextRoom", Make<LoadNextRoom>},
    {"RemoveThis", Make<RemoveThis>},
    {"PlayMusic", Make<PlayMusic>},
    {"SetAnimation", Make<SetAnimation>},
    {"DetectKey", Make<DetectKey>},
    {"Scale", Make<Scale>},
    {"DetectPlayerLaunch", Make<DetectPlayerLaunch>},
    {"FadeToBlack", Make<FadeToBlack>},
    {"FreePlayer", Make<FreePlayer>},
    {"FreeCamera", Make<FreeCamera>},
    {"SetDampingEnabled", Make<SetDampingEnabled>},
    {"Zoom", Make<Zoom>},
    {"ChangePlayerMode", Make<ChangePlayerMode>},
    {"FadeObject", Make<FadeObject>},
    {"ActivateObject", Make<ActivateObject>},
    {"ChangeCameraTarget", Make<ChangeCameraTarget>},
    {"DetectPathFinish", Make<DetectPathFinish>},
    {"TugPlayer", Make<TugPlayer>},
    {"WaitForFlower", Make<WaitForFlower>},
    {"DisableInput", Make<DisableInput>},
    {"PreloadRooms", Make<PreloadRooms>},
    {"JumpToRoom", Make<JumpToRoom>},
    {"TimeShift", Make<TimeShift>},
    {"PlaySound", Make<PlaySound>},
    {"SetRotate", Make<SetRotate>},
    {"EnableParticles", Make<EnableParticles>},
};

}  // namespace

std::unique_ptr<Action> CreateAction(const std::string& kind) {
    for (const ActionKind& k : kActionKinds)
        if (kind == k.word) return k.make();
    return nullptr;
}

void ActionList::Read(rapidxml::xml_node<>* element) {
    for (auto* child = Orvane::FirstElement(element); child; child = Orvane::NextElement(child)) {
        std::unique_ptr<Action> action = CreateAction(Orvane::PropertyKey(child));
        // An unknown kind word is skipped without a message, and so is an element marked as
        // skippable.
        if (!action || Orvane::IsSkippable(child)) continue;
        action->list = this;
        action->Reset();
        // The masks start from zero whatever Reset did, because ReadLaneList only adds bits.
        action->lanes = action->blocks = 0;
        action->done = false;
        action->Read(child);
        if (!action->Usable()) continue;  // the action has said why
        actions.push_back(std::move(action));
    }
}

void ActionList::Update() {
    blockedLanes = 0;
    // Index-based: nothing an action does in its step adds to or removes from the list.
    for (size_t i = 0; i < actions.size(); ++i) {
        Action& action = *actions[i];
        // If the first action blocks lane 1 (mask 2), a second waiting on lane 1 is passed over
        // and a third waiting on lane 2 (mask 4) still runs. An action with no lanes is never held
        // up. One that is passed over does not reach Block, so its own lanes stay open.
        if ((action.lanes & blockedLanes) == 0) action.Update();
    }
    // Erasing waits until the loop has ended, so its indexes and references hold throughout the
    // pass.
    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [](const std::unique_ptr<Action>& a) { return a->done; }),
                  actions.end());
}

void ActionList::Shutdown() {
    for (auto& action : actions) {
        // Shutdown comes before the destruction because a running sequence holds pointers into the
        // action's fields.
        action->Shutdown();
        action.reset();
    }
    actions.clear();
}

void ActionList::HandleMessage(const Orvane::Message& message) {
    for (size_t i = 0; i < actions.size(); ++i)
        actions[i]->HandleMessage(message);
}

void ActionList::SubscribeTo(Orvane::MessageType type) {
    // Without a message manager the type is not recorded, so a later call can still subscribe.
    if (!Orvane::gMessageManager) return;
    if (std::find(subscribed_.begin(), subscribed_.end(), type) != subscribed_.end()) return;
    subscribed_.push_back(type);
    Orvane::gMessageManager->Subscribe(this, type);
}

namespace Orvane {

Component* MakeActionList() {
    return new ActionList;
}

}  // namespace Orvane
