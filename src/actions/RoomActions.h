#pragma once
// Instant actions that drive the chain of rooms and the sound: LoadNextRoom, JumpToRoom and
// PreloadRooms ask the room manager (it acts on the next frame), PlayMusic fades a music track
// and PlaySound plays a sound of the list's own object.

#include <string>

#include "actions/Action.h"

// Advances to the next room, or starts the world over at its first room after the last one.
class LoadNextRoom : public Action {
public:
    std::string Name() const override { return "LoadNextRoom"; }
    void Update() override;
};

// Key "roomName". Jumps to the first room of that name; an unknown name does nothing.
class JumpToRoom : public Action {
public:
    std::string roomName;

    std::string Name() const override { return "JumpToRoom"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "rooms". Queues up to that many more room files for the loader; 0 or less queues none.
class PreloadRooms : public Action {
public:
    int rooms = 1;

    std::string Name() const override { return "PreloadRooms"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Keys "song" (a track alias), "fadeTo" (volume), "fadeRate" (volume per second).
class PlayMusic : public Action {
public:
    std::string song;
    float fadeTo = 1;
    float fadeRate = 1;

    std::string Name() const override { return "PlayMusic"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};

// Key "soundName". Plays that sound through the SfxManager of the list's object.
class PlaySound : public Action {
public:
    std::string soundName;

    std::string Name() const override { return "PlaySound"; }
    void Update() override;

protected:
    void ReadProperty(const std::string& key, rapidxml::xml_node<>* property) override;
};
