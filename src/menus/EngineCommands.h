#pragma once
// The engine commands that act on rooms and sound, as menu buttons and the debug keys issue them.

#include "core/Commands.h"

namespace Orvane {

class ToggleMuteMusicCommand : public ICommand {
public:
    void Execute() override;
};

class ToggleMuteSFXCommand : public ICommand {
public:
    void Execute() override;
};

class RestartRoomCommand : public ICommand {
public:
    void Execute() override;
};

class PreviousRoomCommand : public ICommand {
public:
    void Execute() override;
};

class NextRoomCommand : public ICommand {
public:
    void Execute() override;
};

class ChangeRoomCommand : public ICommand {
public:
    explicit ChangeRoomCommand(int room = 0) : roomIndex(room) {}
    void Execute() override;
    int roomIndex;
};

}  // namespace Orvane
