#pragma once
// Engine commands: one operation that changes engine state. Key slots hold them (all null
// commands unless something binds another) and menu buttons carry the ones that act. The
// commands on rooms and sound belong to the menus (menus/EngineCommands.h).

namespace Orvane {

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
};

class NullCommand : public ICommand {
public:
    void Execute() override {}
};

// Ends the main loop before its next frame.
class ExitCommand : public ICommand {
public:
    void Execute() override;
};

class ToggleDebugCommand : public ICommand {
public:
    void Execute() override;
};

// Applied by the window after this frame's drawing; two in one frame still mean one toggle.
class ToggleFullscreenCommand : public ICommand {
public:
    void Execute() override;
};

class ChangeResolutionCommand : public ICommand {
public:
    ChangeResolutionCommand(unsigned w = 0, unsigned h = 0) : width(w), height(h) {}
    void Execute() override;
    unsigned width;
    unsigned height;
};

}  // namespace Orvane
