#pragma once
// Engine commands: one operation that changes engine state. Key slots hold them (all null
// commands unless something binds another) and menu buttons carry the ones that act.

#include <string>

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

class ChangeResolutionCommand : public ICommand {
public:
    ChangeResolutionCommand(unsigned w = 0, unsigned h = 0) : width(w), height(h) {}
    void Execute() override;
    unsigned width;
    unsigned height;
};

// Shared by the commands and the debug keys.

// Sets the room manager's jump request when 0 <= target < room count; false otherwise.
bool RequestRoomJump(int target);
// The current room index, or -1 without a room manager.
int CurrentRoomIndex();

extern const char* const kMusicGroup;  // "music"
extern const char* const kSfxGroup;    // "sfx"
bool GroupMuted(const std::string& group);
void SetGroupMute(const std::string& group, bool mute);
void ToggleGroupMute(const std::string& group);

}  // namespace Orvane
