#pragma once
// The component through which an object plays its sound effects. Its XML lists the sounds;
// reading it defines each one and registers the matching groups with the sound bank. A sound
// defined per musical key exists once per key, and playing it picks the set matching the
// current room's song key.

#include <map>
#include <string>
#include <vector>

#include "core/Component.h"

namespace Orvane {

struct SoundDef {
    std::string file;  // base of the file names (the sound's name)
    int count = 1;
    int loopStart = 0;  // ms
    int loopEnd = 0;    // ms; 0 = the end of the sound
    bool loop = false;
    bool newInst = true;    // a play starts another instance over a playing one
    float fadeRate = 0.0f;  // volume per second when stopped; 0 = at the next fixed step
    std::string extension = "mp3";
    std::vector<std::string> keys;  // musical keys the sound exists in
};

class SfxManager : public Component {
public:
    std::map<std::string, SoundDef> sounds;

    std::string Name() const override { return "SfxManager"; }
    void Read(rapidxml::xml_node<>* element) override;

    void Play(const std::string& name);
    void Stop(const std::string& name);

    static void ParseSound(rapidxml::xml_node<>* element, SoundDef& sound);
    // The sound-bank group a play of the definition uses in the current room.
    static std::string GroupName(const SoundDef& sound);
    // The groups a definition registers: one per key, or the bare file name.
    static std::vector<std::string> GroupNames(const SoundDef& sound);
};

}  // namespace Orvane
