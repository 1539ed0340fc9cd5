#pragma once
// Commands named in menu data by their class names, and the one the menu layer adds: opening
// or closing the menu on a named object.

#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "core/Commands.h"
#include "menus/EngineCommands.h"

namespace Orvane {

class Object;

// Toggles the Menu on the target object, or else its ResolutionMenu. The target is kept as an
// object id and looked up by name again whenever that id no longer names it.
class ToggleMenuCommand : public ICommand {
public:
    explicit ToggleMenuCommand(std::string targetName) : targetName_(std::move(targetName)) {}
    void Execute() override;

    // The live target, or null when no live object has the name (looked up again next time).
    Object* Target();
    const std::string& TargetName() const { return targetName_; }
    int TargetId() const { return targetId_; }

private:
    std::string targetName_;
    int targetId_ = 0;
};

// What a "Command" element of menu data names: keys "type", "data" (the first and then the
// second number; -1 when absent) and "obj" (an object name; "INVALID" or none reads as empty).
struct CommandData {
    std::string type;
    int first = -1;
    int second = -1;
    std::string object;
};
CommandData ReadCommandData(const rapidxml::xml_node<>* command);

// A new command for an exact class name, or null for a name it does not know. The numbers are
// -1 and the object name empty when the data gave none. A resolution change needs a positive
// width and height; without them no command is made.
std::unique_ptr<ICommand> MakeCommand(const std::string& type, int first, const std::string& object,
                                      int second);
// The same without "ToggleDebugCommand" (menus that players reach never switch debug mode).
std::unique_ptr<ICommand> MakeMenuCommand(const std::string& type, int first,
                                          const std::string& object, int second);

}  // namespace Orvane
