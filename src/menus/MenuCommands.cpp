/*
 * Turns the Command elements of menu data into command objects and carries out the one that opens
 * or closes a menu. ReadCommandData collects the type, numbers and object name from the XML, and
 * Make compares the type with exact names, giving null where none fits. MakeCommand and
 * MakeMenuCommand differ only in whether the debug toggle can be made. A ToggleMenuCommand stores
 * a name and finds its object on execution, so it can be made before that object exists.
 */
#include "menus/MenuCommands.h"

#include <cstdio>

#include "core/ObjectManager.h"
#include "core/XmlProperties.h"
#include "menus/Menu.h"
#include "menus/ResolutionMenu.h"

namespace Orvane {

Object* ToggleMenuCommand::Target() {
    if (!gObjectManager) return nullptr;
    // Ids start again after a room jump: an id counts only while it still names the target.
    Object* target = gObjectManager->FindById(targetId_);
    // The name check catches an id that a new room has given to another object. An object marked
    // for deletion is passed over too, and the name lookup below runs instead.
    if (target && target->name == targetName_ && !target->markedForDeletion) return target;
    targetId_ = gObjectManager->FindIdByName(targetName_);
    target = gObjectManager->FindById(targetId_);
    if (!target) targetId_ = 0;
    return target;
}

void ToggleMenuCommand::Execute() {
    Object* target = Target();
    if (!target) return;
    // Components are fetched by their kind's name, so a ResolutionMenu needs its own lookup
    // although it derives from Menu.
    if (auto* menu = target->GetComponentAs<Menu>("Menu")) {
        menu->SetActive(!menu->open);
    } else if (auto* resolutions = target->GetComponentAs<ResolutionMenu>("ResolutionMenu")) {
        resolutions->SetActive(!resolutions->open);
    }
}

CommandData ReadCommandData(const rapidxml::xml_node<>* command) {
    CommandData data;
    std::string object = "INVALID";
    for (auto* p = FirstElement(command); p; p = NextElement(p)) {
        if (IsSkippable(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "type") {
            data.type = ReadText(p);
        } else if (key == "data") {
            // Numbers fill the slots in document order: 1280 then 720 gives first 1280 and second
            // 720, and a third is ignored. Since -1 marks a free slot, a -1 in the data leaves its
            // slot open to the next number.
            if (data.first == -1)
                data.first = ReadInt(p);
            else if (data.second == -1)
                data.second = ReadInt(p);
        } else if (key == "obj") {
            object = ReadText(p);
        }
    }
    if (object != "INVALID") data.object = object;
    return data;
}

namespace {

std::unique_ptr<ICommand> Make(const std::string& type, int first, const std::string& object,
                               int second, bool debugAllowed) {
    if (type == "ChangeRoomCommand") return std::make_unique<ChangeRoomCommand>(first);
    if (type == "RestartRoomCommand") return std::make_unique<RestartRoomCommand>();
    if (type == "NextRoomCommand") return std::make_unique<NextRoomCommand>();
    if (type == "PreviousRoomCommand") return std::make_unique<PreviousRoomCommand>();
    if (type == "ToggleMenuCommand") return std::make_unique<ToggleMenuCommand>(object);
    if (type == "ExitCommand") return std::make_unique<ExitCommand>();
    if (type == "ToggleMuteMusicCommand") return std::make_unique<ToggleMuteMusicCommand>();
    if (type == "ToggleMuteSFXCommand") return std::make_unique<ToggleMuteSFXCommand>();
    if (type == "ToggleFullscreenCommand") return std::make_unique<ToggleFullscreenCommand>();
    if (type == "ChangeResolutionCommand") {
        // A missing number reads as -1, which as a size would ask the window for 4294967295.
        if (first <= 0 || second <= 0) {
            std::fprintf(stderr,
                         "menu: ChangeResolutionCommand needs a positive width and height (got "
                         "%d x %d); the button does nothing\n",
                         first, second);
            return nullptr;
        }
        return std::make_unique<ChangeResolutionCommand>(static_cast<unsigned>(first),
                                                         static_cast<unsigned>(second));
    }
    // With debugAllowed false this name falls through to null, just like an unknown one.
    if (debugAllowed && type == "ToggleDebugCommand") return std::make_unique<ToggleDebugCommand>();
    return nullptr;
}

}  // namespace

std::unique_ptr<ICommand> MakeCommand(const std::string& type, int first, const std::string& object,
                                      int second) {
    return Make(type, first, object, second, true);
}

std::unique_ptr<ICommand> MakeMenuCommand(const std::string& type, int first,
                                          const std::string& object, int second) {
    return Make(type, first, object, second, false);
}

}  // namespace Orvane
